// ui/report_page.cpp
#include "ui/report_page.h"

#include "ui/format_number.h"

namespace tinta::ui {

namespace {

// The report's own coordinates: x = 0 at the horizontal centre, so the tab
// columns of the area table start there and the table stands to the right of
// the rotating view; y grows upward.
constexpr float kLeft = -375, kTop = 420, kRight = 375, kBottom = -180;

// The columns of the area table: level labels right-aligned by their start
// column, values and heading words at column 49.
constexpr int kHundredColumn = 43;
constexpr int kLevelColumn = 44;
constexpr int kZeroColumn = 45;
constexpr int kValueColumn = 49;

QString text(const char* latin1) { return QString::fromLatin1(latin1); }

void printEmptyLines(Canvas& canvas, int count) {
    for (int i = 0; i < count; ++i) canvas.printLine();
}

}  // namespace

void drawReportHeader(Canvas& canvas, const core::LightColorimetry& light, const QString& lightName,
                      const QString& runStamp) {
    // The swatch and the colour block, in twips and the entry font.
    canvas.setForeColor(light.red, light.green, light.blue);
    canvas.fillBox(10, 6000, 1250, 7000);
    canvas.setForeColor(0, 0, 191);
    canvas.setCursorX(50);
    canvas.setCursorY(6750);
    printEmptyLines(canvas, 2);
    canvas.printLine({tab(2), text("Light Color")});
    canvas.printLine({tab(2), text("x"), formatNumber(light.x, text("0.#00")), text(" y"),
                      formatNumber(light.y, text("0.#00"))});
    canvas.printLine();
    canvas.printLine({tab(2), text("Luminous Efficiency  "),
                      formatNumber(light.efficacy, text("###")), text(" lm/W")});

    // The title block, in the report coordinates.
    canvas.setForeColor(191, 0, 0);
    canvas.setScale(kLeft, kTop, kRight, kBottom);
    canvas.setFontName(text("MS Sans Serif"));
    canvas.setCursorX(0);
    canvas.setCursorY(420);
    canvas.setFontSize(14);
    canvas.printLine({text("TINTA REPORT")});

    canvas.setFontName(text("Arial"));
    canvas.setFontSize(8);
    canvas.setCursorX(220);
    canvas.setCursorY(410);
    canvas.printLine({lightName, text("_"), runStamp});

    canvas.setCursorX(0);
    canvas.setCursorY(395);
    canvas.printLine({text("L*")});

    printEmptyLines(canvas, 4);
    canvas.printLine({tab(kValueColumn), text("Maximum")});
    canvas.printLine({tab(kValueColumn), text("Color")});
    canvas.printLine({tab(kZeroColumn), text("L*"), tab(kValueColumn), text("Gamut")});
    canvas.printLine();
    canvas.printLine({tab(kHundredColumn), text("100"), tab(kValueColumn), text("0")});
    canvas.printLine();
}

void drawReportTable(Canvas& canvas, const core::SolidSummary& summary) {
    // Levels from L* = 90 down to 10, each row followed by an empty line.
    for (int level = core::kLevels; level >= 1; --level) {
        canvas.printLine(
            {tab(kLevelColumn), QString::number(10 * level), tab(kValueColumn),
             formatNumber(summary.area[static_cast<std::size_t>(level - 1)], text("######"))});
        canvas.printLine();
    }
    canvas.printLine({tab(kZeroColumn), text("0"), tab(kValueColumn), text("0")});
    canvas.printLine();
    canvas.printLine({tab(41), text("Color")});
    canvas.printLine({tab(41), text("Solid")});
    canvas.printLine({tab(39), text("Volume"), tab(kValueColumn),
                      formatNumber(summary.volume, text("#######"))});
    canvas.printLine();
    canvas.printLine({tab(20), text("Color Rendering Capacity"), tab(kValueColumn),
                      formatNumber(summary.capacity, text("0.00"))});

    canvas.setFontSize(6);
    canvas.printLine();
    canvas.printLine(
        {tab(3), text("Color Rendering Capacity is the volume reported in such a way that ")});
    canvas.printLine(
        {tab(3), text("the volume with equi-energy spectrum can be regarded as 1.00")});

    // The key legend, below the view.
    canvas.setCursorX(-125);
    canvas.setCursorY(-105);
    canvas.printLine({text("Enter Key")});
    canvas.setCursorX(-125);
    canvas.printLine({text("starting or stopping")});
    canvas.setCursorX(-125);
    canvas.printLine({text("rotation")});
}

}  // namespace tinta::ui
