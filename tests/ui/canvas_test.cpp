// The drawing surface: coordinates, text, tab columns and the faces.
#include "ui/canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <optional>

#include "ui/fonts.h"

namespace tinta::ui {
namespace {

// The window's client area at 96 dpi: 8520 x 8268 twips.
constexpr int kWidthPx = 568, kHeightPx = 551;
constexpr double kDpi = 96;

// The report page's coordinates.
void reportScale(Canvas& canvas) { canvas.setScale(-375, 420, 375, -180); }

struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1;
};

// The smallest box around every pixel that is not the background.
std::optional<InkBox> ink(const Canvas& canvas) {
    const QImage& image = canvas.image();
    const QRgb background = canvas.backgroundColor().rgb();
    std::optional<InkBox> box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background) continue;
            if (!box) box = InkBox{x, y, x, y};
            box->left = std::min(box->left, x);
            box->right = std::max(box->right, x);
            box->top = std::min(box->top, y);
            box->bottom = std::max(box->bottom, y);
        }
    }
    return box;
}

class CanvasTest : public testing::Test {
protected:
    void SetUp() override { installFontSubstitutions(); }
    Canvas canvas{kWidthPx, kHeightPx, kDpi, kDpi};
};

TEST_F(CanvasTest, FacesResolveToAProportionalSans) {
    struct Case {
        const char* face;
        bool bold;
    };
    for (const Case& c :
         {Case{"Arial", false}, Case{"Arial Black", true}, Case{"MS Sans Serif", false}}) {
        SCOPED_TRACE(c.face);
        const QFontInfo info(faceFont(QString::fromLatin1(c.face), false));
        EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
        EXPECT_FALSE(info.fixedPitch());
        EXPECT_EQ(info.bold(), c.bold);
    }
}

TEST_F(CanvasTest, BoxesInTwipsAndInAScaleWithYUp) {
    canvas.setForeColor(0, 0, 255);
    canvas.fillBox(1440, 720, 2880, 1440);  // one inch by half an inch
    EXPECT_EQ(canvas.cursorX(), 2880);
    EXPECT_EQ(canvas.cursorY(), 1440);
    auto box = ink(canvas);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->left, 96);
    EXPECT_EQ(box->right, 192);
    EXPECT_EQ(box->top, 48);
    EXPECT_EQ(box->bottom, 96);

    // Clearing keeps the scale: the box still lands where the scale says.
    reportScale(canvas);
    canvas.clear();
    EXPECT_EQ(canvas.cursorX(), 0);
    EXPECT_EQ(canvas.cursorY(), 0);
    canvas.fillBoxSized(0, 0, 375, 420);  // the upper-right quarter
    box = ink(canvas);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->left, kWidthPx / 2);
    EXPECT_EQ(box->right, kWidthPx - 1);  // the far corner is clipped at the edge
    EXPECT_EQ(box->top, 0);
    EXPECT_EQ(box->bottom, 386);  // y = 0 is 420/600 of the height down
}

TEST_F(CanvasTest, LinesAndDotsInTheForeColour) {
    canvas.setScale(0, 0, kWidthPx, kHeightPx);  // one unit a pixel
    canvas.setForeColor(191, 0, 0);
    canvas.line(10, 10, 10, 40);
    canvas.lineTo(40, 40);
    EXPECT_EQ(canvas.cursorX(), 40);
    EXPECT_EQ(canvas.image().pixelColor(10, 25), QColor(191, 0, 0));
    EXPECT_EQ(canvas.image().pixelColor(25, 40), QColor(191, 0, 0));

    canvas.clear();
    canvas.setDrawWidth(3);
    canvas.plot(100, 100);
    auto box = ink(canvas);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->right - box->left, 2);
    EXPECT_EQ(box->bottom - box->top, 2);
    EXPECT_EQ(box->left, 99);

    canvas.clear();
    canvas.setDrawWidth(1);
    canvas.plot(100, 100);
    box = ink(canvas);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->right - box->left, 0);
}

TEST_F(CanvasTest, TextHangsBelowTheCursorAndLinesStepDownTheScreen) {
    canvas.setFontName(QStringLiteral("Arial"));
    canvas.setFontSize(12);
    canvas.setFontBold(true);
    canvas.setForeColor(0, 0, 255);

    // Twips, y downward.
    canvas.setCursorX(1440);
    canvas.setCursorY(1440);
    const double height = canvas.lineHeight();
    canvas.printLine({QStringLiteral("Hello")});
    EXPECT_EQ(canvas.cursorX(), 0);
    EXPECT_FLOAT_EQ(canvas.cursorY(), static_cast<float>(1440 + height));
    auto box = ink(canvas);
    ASSERT_TRUE(box);
    EXPECT_GE(box->left, 96);
    EXPECT_LE(box->left, 98);
    EXPECT_GE(box->top, 96);
    EXPECT_LT(box->bottom, 96 + height * kDpi / 1440);

    // A scale with y upward: the text still hangs below its point on the
    // screen, and the next line is further down the screen, lower in y.
    canvas.clear();
    reportScale(canvas);
    canvas.setCursorY(0);
    canvas.printLine({QStringLiteral("Hello")});
    EXPECT_LT(canvas.cursorY(), 0);
    box = ink(canvas);
    ASSERT_TRUE(box);
    EXPECT_GE(box->top, 386);
    EXPECT_GE(box->left, kWidthPx / 2);
}

TEST_F(CanvasTest, TabsCountFromXZeroAndBreakTheLineWhenPast) {
    reportScale(canvas);
    canvas.setFontName(QStringLiteral("Arial"));
    canvas.setFontSize(8);
    canvas.setFontBold(true);

    // From the left edge, tab(1) is the centre of the page.
    canvas.setCursorX(-375);
    canvas.setCursorY(400);
    canvas.printLine({tab(1), QStringLiteral("I")});
    auto box = ink(canvas);
    ASSERT_TRUE(box);
    EXPECT_GE(box->left, kWidthPx / 2);
    EXPECT_LE(box->left, kWidthPx / 2 + 2);

    // Past column 3 already: the piece goes to column 3 of the next line.
    canvas.clear();
    canvas.setCursorY(400);
    const float start = canvas.cursorY();
    canvas.printLine({QStringLiteral("a long piece of text"), tab(3), QStringLiteral("I")});
    EXPECT_NEAR(canvas.cursorY(), start - 2 * canvas.lineHeight(), 1e-3);
    box = ink(canvas);
    ASSERT_TRUE(box);
    EXPECT_GT(box->bottom - box->top, canvas.lineHeight() / 600 * kHeightPx);

    // tab stops in twips count from the left edge.
    canvas.resetScale();
    canvas.clear();
    canvas.printLine({tab(11), QStringLiteral("I")});
    box = ink(canvas);
    ASSERT_TRUE(box);
    const double columnPx = 10 * canvas.averageCharWidth() * kDpi / 1440;
    EXPECT_GE(box->left, columnPx - 1);
    EXPECT_LE(box->left, columnPx + 2);
}

// The area table of the report was laid out for the classic average width
// of an 8-point bold sans, about 5 pixels: column 39 just right of the view
// (x = 240) and seven digits at column 49 inside the right edge (x = 375).
TEST_F(CanvasTest, ReportColumnsFitBetweenTheViewAndTheRightEdge) {
    reportScale(canvas);
    canvas.setFontName(QStringLiteral("Arial"));
    canvas.setFontSize(8);
    canvas.setFontBold(true);
    const double c = canvas.averageCharWidth();
    const double unitsPerPx = 750.0 / kWidthPx;
    EXPECT_NEAR(c / unitsPerPx, 5, 0.5);

    EXPECT_GT(38 * c, 240);
    EXPECT_LT(38 * c, 260);

    canvas.setCursorY(300);
    canvas.printLine({tab(39), QStringLiteral("Volume")});
    auto box = ink(canvas);
    ASSERT_TRUE(box);
    EXPECT_GT(box->left, (240 + 375) / unitsPerPx);

    canvas.clear();
    canvas.setCursorY(300);
    canvas.printLine({tab(49), QStringLiteral("8888888")});
    box = ink(canvas);
    ASSERT_TRUE(box);
    EXPECT_LT(box->right, kWidthPx - 1);
}

// The table's value column leaves room for seven digits but not for the
// heading "Maximum": that word alone moves left, just far enough to end at
// the edge, and a word that fits stays at its column.
TEST_F(CanvasTest, APieceThatWouldCrossTheRightEdgeMovesInJustEnough) {
    struct Case {
        const char* text;
        bool crosses;
    };
    reportScale(canvas);
    canvas.setFontName(QStringLiteral("Arial"));
    canvas.setFontSize(8);
    canvas.setFontBold(true);
    const double columnPx = 48 * canvas.averageCharWidth() * kWidthPx / 750 + kWidthPx / 2.0;
    for (const Case c : {Case{"Maximum", true}, Case{"Color", false}, Case{"8888888", false}}) {
        SCOPED_TRACE(c.text);
        canvas.clear();
        canvas.setCursorY(300);
        const QString text = QString::fromLatin1(c.text);
        const double advancePx = QFontMetricsF(canvas.font()).horizontalAdvance(text);
        ASSERT_EQ(columnPx + advancePx > kWidthPx, c.crosses);
        canvas.printLine({tab(49), text});
        const auto box = ink(canvas);
        ASSERT_TRUE(box);
        EXPECT_LE(box->right, kWidthPx - 1);
        // The whole word is drawn, not a cut one.
        EXPECT_GE(box->right - box->left + 2,
                  QFontMetrics(canvas.font()).tightBoundingRect(text).width());
        if (c.crosses) {
            EXPECT_GE(box->right, kWidthPx - 3);  // ends at the edge, not short of it
        } else {
            EXPECT_NEAR(box->left, columnPx, 2);
        }
    }
}

// The pages' colours were chosen on a light grey; a dark desktop theme must
// not put its own background under them.
TEST_F(CanvasTest, TheBackgroundIsTheDesignedGreyUnderAnyPalette) {
    const QPalette before = QGuiApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    QGuiApplication::setPalette(dark);
    Canvas darkCanvas(kWidthPx, kHeightPx, kDpi, kDpi);
    darkCanvas.clear();
    QGuiApplication::setPalette(before);
    EXPECT_EQ(darkCanvas.backgroundColor(), QColor(240, 240, 240));
    EXPECT_EQ(darkCanvas.image().pixelColor(kWidthPx / 2, kHeightPx / 2), QColor(240, 240, 240));
}

// A light's listing, 41 lines of 6-point text from the top, stays above the
// report's swatch at y = 6000 twips, so its 760-nm line stays readable.
TEST_F(CanvasTest, ASixPointListingEndsAboveTheSwatch) {
    canvas.setFontName(QStringLiteral("Arial"));
    canvas.setFontBold(true);
    canvas.setFontSize(6);
    for (int i = 0; i < 41; ++i) canvas.printLine({tab(2), QStringLiteral("760 nm          1.0")});
    EXPECT_LE(canvas.cursorY(), 6000);
}

}  // namespace
}  // namespace tinta::ui
