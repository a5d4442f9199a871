// The light entry: the labels and prompts, the reading of a typed value and
// the listing that grows while the values are typed.
#include <gtest/gtest.h>

#include <QScreen>

#include "form_support.h"

namespace tinta::ui::formtest {
namespace {

// Converts pixel rows to twips: at 96 dpi one pixel is 15 twips. Needs a live QGuiApplication, as
// there is no primary screen without one.
double dpiY() { return QGuiApplication::primaryScreen()->logicalDotsPerInchY(); }

TEST(NewLight, TheListingGrowsWithEveryValue) {
    Harness h;
    h.show();
    // Rows of the canvas that hold listing ink, in lines of the 6-pt font.
    const auto inkedLines = [&] {
        const QImage& image = h.form->canvas().image();
        // Depends on the canvas's current font and scale, so it is read afresh at each prompt; the
        // result is in twips only while no setScale is in force.
        const double lineTwips = h.form->canvas().lineHeight();
        int last = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width() / 3; ++x) {
                // Ink of (0, 0, 191) passes; the grey background (240, 240, 240) fails on red.
                if (image.pixelColor(x, y).blue() > 150 && image.pixelColor(x, y).red() < 100) {
                    last = static_cast<int>(y * 1440.0 / dpiY() / lineTwips);
                }
            }
        }
        // Blank lines above the last inked one count too; an empty canvas gives 0.
        return last + 1;
    };
    h.platform.expectStart(true, std::nullopt);
    h.platform.expectInput(QStringLiteral("NAME your Spectral Power Data please:"),
                           QStringLiteral("lamp"));
    for (int band = 1; band <= 39; ++band) {
        // Runs before the reply is returned, so the band's own value is not yet entered: 2 lines
        // at band 1, 40 at band 39. `band` is copied because the loop has ended by the time the
        // click runs this.
        h.platform.expectInput(valuePrompt(band), QStringLiteral("50"), [&, band] {
            EXPECT_EQ(inkedLines(), band + 1) << "at the prompt of band " << band;
        });
    }
    h.click(1);
    EXPECT_TRUE(h.platform.allShown());
}

TEST(LightEntry, LabelsAndPrompts) {
    EXPECT_EQ(wavelengthLabel(1), QStringLiteral("380 nm "));
    EXPECT_EQ(wavelengthLabel(39), QStringLiteral("760 nm "));
    EXPECT_EQ(valuePrompt(1), QStringLiteral("ENTER the Spectral Power Data\r\nat 380 nm : "));
}

TEST(LightEntry, AcceptPowerReadsDecimalNumbersAndClamps) {
    struct Case {
        const char* reply;
        float power;
    };
    // Text that does not parse as a whole gives the lower limit 0.1, while an overflow such as
    // 1e400 gives the upper, 9999.9.
    const Case cases[] = {
        {"", 0.1f},        {"abc", 0.1f},      {"-5", 0.1f},          {"0.05", 0.1f},
        {"0.1", 0.1f},     {"10000", 9999.9f}, {"1E6", 9999.9f},      {"9999.9", 9999.9f},
        {"  42  ", 42.0f}, {"+7.5", 7.5f},     {".5", 0.5f},          {"5.", 5.0f},
        {"2.5e1", 25.0f},  {"1e400", 9999.9f}, {"1e-400", 0.1f},      {"-1e400", 0.1f},
        {"1.2.3", 0.1f},   {"1e", 0.1f},       {"12,5", 0.1f},        {"&H10", 0.1f},
        {".", 0.1f},       {"1 2", 0.1f},      {"123.456", 123.456f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(acceptPower(QString::fromLatin1(c.reply)), c.power);
    }
}

}  // namespace
}  // namespace tinta::ui::formtest
