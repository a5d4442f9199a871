// ui/welcome_page.cpp
#include "ui/welcome_page.h"

#include <QStringList>

namespace tinta::ui {

namespace {

// Empty strings are the empty lines; the fourth line ends with a blank.
const QStringList kIntroduction = {
    QStringLiteral("Software TINTA can be used to assess the Color Rendering Capacity"),
    QStringLiteral("of a light of a certain spectral composition."),
    QString(),
    QStringLiteral("The greater the Color Rendering Capacity, the larger the number of "),
    QStringLiteral("the colors which can be vividly rendered by that light."),
    QString(),
    QStringLiteral("To use TINTA, all needed is to enter your light's Spectral Power Data"),
    QStringLiteral("at 380nm, 390nm, ..., and 760nm."),
    QStringLiteral("(39 entries in all. Enter them one by one, please be patient ! -)"),
};

constexpr float kTextLeftTwips = 300;

}  // namespace

// The scale is reset first, since the positions below are in twips; the coordinates set for the
// report would misplace them.
void drawWelcomePage(Canvas& canvas) {
    canvas.resetScale();
    canvas.setForeColor(255, 0, 0);
    // Three rows of three 350-twip squares, 100 twips apart.
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 3; ++column) {
            // Left edges fall at 200, 650 and 1100, top edges at 750, 1200 and 1650; the step of
            // 450 is the square's 350 plus the gap of 100.
            canvas.fillBoxSized(static_cast<float>(450 * column - 250),
                                static_cast<float>(450 * row + 300), 350, 350);
        }
    }

    canvas.setCursorX(1670);
    canvas.setCursorY(1250);
    canvas.setFontSize(36);
    canvas.setFontName(QStringLiteral("Arial"));
    canvas.setFontBold(true);
    canvas.printLine({QStringLiteral("Welcome to TINTA")});

    // Only colour and size change for the introduction; Arial and bold carry over from the title.
    canvas.setForeColor(0, 0, 255);
    canvas.setFontSize(12);
    canvas.setCursorX(kTextLeftTwips);
    // The height is set once and each printLine moves it down, while x is set again for every line
    // of text, so each starts at 300 wherever the last one ended.
    canvas.setCursorY(3500);
    for (const QString& line : kIntroduction) {
        if (line.isEmpty()) {
            canvas.printLine();
            continue;
        }
        canvas.setCursorX(kTextLeftTwips);
        canvas.printLine({line});
    }
}

}  // namespace tinta::ui
