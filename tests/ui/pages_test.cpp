// The welcome page, the report page and the rotating view, read back from
// the canvas image.
#include <gtest/gtest.h>

#include <QRect>

#include "ui/fonts.h"
#include "ui/report_page.h"
#include "ui/rotating_view.h"
#include "ui/welcome_page.h"

namespace tinta::ui {
namespace {

constexpr int kWidthPx = 568, kHeightPx = 551;
constexpr double kDpi = 96;

QPoint twipsToPixel(double x, double y) {
    return {static_cast<int>(x * kDpi / 1440), static_cast<int>(y * kDpi / 1440)};
}

// The report page's coordinates: x -375 ... 375, y 420 at the top to -180.
QPoint reportToPixel(double x, double y) {
    return {static_cast<int>((x + 375) / 750 * kWidthPx),
            static_cast<int>((420 - y) / 600 * kHeightPx)};
}

// Pixels inside rect for which test holds.
template <typename Test>
int countPixels(const QImage& image, const QRect& rect, Test test) {
    int count = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (test(image.pixelColor(x, y))) ++count;
        }
    }
    return count;
}

class PagesTest : public testing::Test {
protected:
    void SetUp() override { installFontSubstitutions(); }

    [[nodiscard]] bool isBackground(const QColor& c) const { return c == canvas.backgroundColor(); }

    Canvas canvas{kWidthPx, kHeightPx, kDpi, kDpi};
};

TEST_F(PagesTest, WelcomePageSquaresTitleAndIntroduction) {
    canvas.setScale(-375, 420, 375, -180);  // as the report page leaves it
    drawWelcomePage(canvas);
    const QImage& image = canvas.image();
    const QColor red(255, 0, 0), blue(0, 0, 255);

    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            SCOPED_TRACE(testing::Message() << "square " << i << ", " << j);
            const double left = 450 * j - 250, top = 450 * i + 300;
            EXPECT_EQ(image.pixelColor(twipsToPixel(left + 175, top + 175)), red);
            EXPECT_EQ(image.pixelColor(twipsToPixel(left + 20, top + 330)), red);
            // The gaps of 100 twips to the right and below stay background.
            if (j < 3) {
                EXPECT_TRUE(isBackground(image.pixelColor(twipsToPixel(left + 400, top + 175))));
            }
            if (i < 3) {
                EXPECT_TRUE(isBackground(image.pixelColor(twipsToPixel(left + 175, top + 400))));
            }
        }
    }

    // The title: red text right of the squares, on the squares' middle row.
    const auto isRed = [&](const QColor& c) { return c == red; };
    const QRect titleBand(twipsToPixel(1500, 1250), twipsToPixel(8520, 2000));
    EXPECT_GT(countPixels(image, titleBand, isRed), 500);

    // The introduction: blue from y = 3500 twips on, ending above the
    // buttons (y = 7800) and inside the right edge.
    const auto isBlue = [&](const QColor& c) { return c == blue; };
    EXPECT_EQ(countPixels(image, QRect(twipsToPixel(0, 0), twipsToPixel(8520, 3499)), isBlue), 0);
    EXPECT_GT(countPixels(image, QRect(twipsToPixel(300, 3500), twipsToPixel(8520, 7800)), isBlue),
              1000);
    EXPECT_EQ(countPixels(image, QRect(twipsToPixel(0, 7800), twipsToPixel(8520, 8268)), isBlue),
              0);
    EXPECT_EQ(countPixels(image, QRect(kWidthPx - 3, 0, 3, kHeightPx), isBlue), 0);
}

// A light and a solid whose numbers take the widest room the table gives:
// six-digit areas and a seven-digit volume.
void drawReport(Canvas& canvas) {
    // The canvas as the light entry leaves it.
    canvas.setFontName(QStringLiteral("Arial"));
    canvas.setFontBold(true);
    canvas.setFontSize(6);
    canvas.setForeColor(0, 0, 191);
    core::LightColorimetry light;
    light.x = 0.4476f;
    light.y = 0.4074f;
    light.efficacy = 16.8f;
    light.red = 255;
    light.green = 180;
    light.blue = 107;
    core::SolidSummary summary;
    for (float& area : summary.area) area = 888888;
    summary.volume = 8888888;
    summary.capacity = 32.41f;
    drawReportHeader(canvas, light, QStringLiteral("CIE-A"), QStringLiteral("86399"));
    drawReportTable(canvas, summary);
}

TEST_F(PagesTest, ReportSwatchAndTableBesideTheView) {
    drawReport(canvas);
    const QImage& image = canvas.image();

    EXPECT_EQ(image.pixelColor(twipsToPixel(630, 6500)), QColor(255, 180, 107));

    // The rotating view repaints (-240, -85) ... (240, 380): nothing of the
    // report may lie in it.
    const auto inked = [&](const QColor& c) { return !isBackground(c); };
    const QRect view(reportToPixel(-240, 380) + QPoint(1, 1), reportToPixel(240, -85));
    EXPECT_EQ(countPixels(image, view, inked), 0);
    // The table stands right of it.
    const QRect table(reportToPixel(240, 380), reportToPixel(375, -85));
    EXPECT_GT(countPixels(image, table, inked), 500);

    // Nothing is cut at the right or the bottom edge: the last column and the
    // last row stay empty, the heading "Maximum" (wider than seven digits at
    // the values' column) included.
    EXPECT_EQ(countPixels(image, QRect(kWidthPx - 1, 0, 1, kHeightPx), inked), 0);
    EXPECT_EQ(countPixels(image, QRect(0, kHeightPx - 1, kWidthPx, 1), inked), 0);
}

TEST_F(PagesTest, RotatingViewErasesItsRectangleAndDrawsEveryCountedPoint) {
    canvas.setScale(-375, 420, 375, -180);
    canvas.setForeColor(0, 0, 0);
    canvas.fillBox(-375, 420, 375, -180);  // everything black beforehand

    core::ViewSet views;
    views.UAxisX[0] = 77;
    views.UAxisY[0] = 10;
    views.VAxisX[0] = -21;
    views.VAxisY[0] = 38;
    // Level 1: a pentagon whose third point projects to (0, 0).
    const int16_t xs[] = {100, 150, 0, 150, 100}, ys[] = {100, 100, 0, 150, 150};
    for (std::size_t p = 0; p < 5; ++p) {
        views.ViewX[0][0][p] = xs[p];
        views.ViewY[0][0][p] = ys[p];
    }
    views.count[0][0] = 5;
    // Level 2: stale points, but a count of 0.
    views.ViewX[0][1][0] = -200;
    views.ViewY[0][1][0] = 300;
    views.ViewX[0][1][1] = -100;
    views.ViewY[0][1][1] = 300;

    drawRotatingView(canvas, views, 1);
    const QImage& image = canvas.image();
    const QColor white(255, 255, 255), black(0, 0, 0), outline(127, 0, 0);
    const auto pixel = [&](double x, double y) { return image.pixelColor(reportToPixel(x, y)); };
    const auto near = [&](double x, double y, const QColor& colour) {
        const QPoint p = reportToPixel(x, y);
        return countPixels(image, QRect(p - QPoint(1, 1), QSize(3, 3)),
                           [&](const QColor& c) { return c == colour; }) > 0;
    };

    EXPECT_EQ(pixel(-200, 200), white);
    EXPECT_EQ(pixel(-150, 300), white);  // the level with count 0
    EXPECT_EQ(pixel(-300, 0), black);    // outside the erased rectangle
    EXPECT_EQ(pixel(0, 300), QColor(255, 0, 0));
    EXPECT_TRUE(near(38, 5, QColor(255, 0, 0)));  // the u* axis
    EXPECT_TRUE(near(0, 24, QColor(191, 0, 0)));  // a tick dot

    EXPECT_TRUE(near(125, 100, outline));  // 1 -> 2
    EXPECT_TRUE(near(75, 75, outline));    // (0, 0) -> 4: the point after (0, 0)
    EXPECT_TRUE(near(125, 150, outline));  // 4 -> 5
    EXPECT_TRUE(near(100, 125, outline));  // 5 -> 1, closing the outline
}

}  // namespace
}  // namespace tinta::ui
