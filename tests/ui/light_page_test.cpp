// "Open measured file…" on the welcome page: a meter's export picked in the
// file dialog is stored as tinta-rate import stores it and analysed; and the
// light's page in Still mode, shown over the report and saved as a PDF.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../report/poppler.h"
#include "core/records.h"
#include "files/measured/measured_file.h"
#include "files/spd_file.h"
#include "form_support.h"

namespace tinta::ui::formtest {
namespace {

namespace fs = std::filesystem;

const fs::path kMeter = fs::path(TINTA_LIGHTS_DIR) / "meters" / "meter-led.xls";

const QString kScreenSaved = QStringLiteral("Screen Display saved to c:\\zzzzz\\*.BMP");
const QString kGamutSaved = QStringLiteral("Gamut L*u*v* saved to c:\\zzzzz\\*.TXT");

QPushButton* openButton(const Harness& h) {
    return h.form->findChild<QPushButton*>(QStringLiteral("OpenMeasuredFile"));
}
QPushButton* pageButton(const Harness& h) {
    return h.form->findChild<QPushButton*>(QStringLiteral("LightPage"));
}

// The text of a PDF, and its pdfinfo report, by poppler-utils.
std::string pdfCommand(const std::string& command, const fs::path& pdf) {
    const auto output = command == "pdftotext" ? report::test_support::pdfText(pdf)
                                               : report::test_support::pdfInfo(pdf);
    EXPECT_TRUE(output.has_value()) << command << " " << pdf;
    return output.value_or("");
}

// Stopped on the report of the meter's light, opened through the dialog.
void reachMeterReport(Harness& h) {
    h.show();
    h.platform.openAnswers = {QString::fromStdString(kMeter.string())};
    h.platform.expectMessage(QStringLiteral("LARGER Display ?"), Answer::Yes);
    QTest::mouseClick(openButton(h), Qt::LeftButton);
    h.tick();
    h.click(1);
    ASSERT_EQ(h.form->screenMode(), ScreenMode::Still);
}

TEST(OpenMeasured, AMeterExportIsImportedAndAnalysed) {
    Harness h;
    h.show();
    QPushButton* open = openButton(h);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Open measured file\u2026"));
    EXPECT_TRUE(open->isVisible() && open->isEnabled());

    h.platform.openAnswers = {QString::fromStdString(kMeter.string())};
    h.platform.expectMessage(QStringLiteral("LARGER Display ?"), Answer::Yes);
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_TRUE(h.platform.allShown());
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
    EXPECT_EQ(h.form->lightName(), QStringLiteral("meter-led"));
    EXPECT_FALSE(open->isVisible());
    EXPECT_EQ(h.music->back(), "close");

    // Stored as import stores it: the values scaled to 100, the measurement
    // beside them, as measured.
    const auto stored = files::loadSpectrumFile(h.folders.dataFolder() / "meter-led.spd");
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(*std::max_element(stored.value().begin(), stored.value().end()), 100.0f);
    const auto companion = files::loadMeasuredFile(h.folders.dataFolder() / "meter-led.spdx");
    const auto meter = files::loadMeasuredFile(kMeter);
    ASSERT_TRUE(companion.ok() && meter.ok());
    EXPECT_EQ(companion.value().spectra.at(0).values, meter.value().spectra.at(0).values);

    // The light runs the usual road: stopped, and back to the welcome page,
    // which offers the button again; the light is now among the stored ones.
    h.tick();
    h.click(1);
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Still);
    h.click(4);
    EXPECT_TRUE(open->isVisible());
    h.platform.expectStart(true, false);
    h.pickOnWait(QStringLiteral("meter-led.spd"));
    h.click(1);
    EXPECT_EQ(h.form->lightName(), QStringLiteral("meter-led"));
}

// A stored light whose companion no longer matches it (its listing edited
// by hand) is analysed from its values alone, with a warning that says why.
TEST(OpenMeasured, AStoredLightWhoseMeasurementDoesNotMatchIsAnalysedFromItsValues) {
    Harness h;
    reachMeterReport(h);
    h.click(4);
    std::string edited;
    for (int i = 0; i < core::kBands; ++i) edited += "100\r\n";
    std::ofstream(h.folders.dataFolder() / "meter-led.spd", std::ios::binary | std::ios::trunc)
        << edited;
    h.platform.expectStart(true, false);
    h.pickOnWait(QStringLiteral("meter-led.spd"));
    h.platform.expectProblem(QStringLiteral("does not match meter-led.spd"),
                             {QStringLiteral("stored values alone")});
    h.click(1);
    EXPECT_TRUE(h.platform.allShown());
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
    h.tick();
    h.click(1);
    // The page is the equi-energy light's now, with no capacity at 1 nm.
    QTest::keyClick(h.form.get(), Qt::Key_P);
    ASSERT_TRUE(h.form->lightPageShown());
    h.platform.expectMessage(kScreenSaved);
    h.platform.expectMessage(kGamutSaved);
    h.click(2);
    const std::string text = pdfCommand("pdftotext", h.folders.dataFolder() / "meter-led_3723.pdf");
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("Capacity at 1 nm")));
}

// A file of several lights: all are stored, the first is analysed, and the
// message says so.
TEST(OpenMeasured, AFileOfSeveralLightsIsStoredWholeAndItsFirstAnalysed) {
    Harness h;
    h.show();
    std::string rows;
    for (const char* name : {"warm", "cool"}) {
        rows += name;
        for (int i = 0; i < core::kBands; ++i) rows += std::string(",") + (i < 20 ? "50" : "5");
        rows += "\n";
    }
    const fs::path file = fs::path(h.root.path().toStdString()) / "lamps.csv";
    std::ofstream(file, std::ios::binary) << rows;
    h.platform.openAnswers = {QString::fromStdString(file.string())};
    h.platform.expectMessage(
        QStringLiteral("2 lights of the file are stored; warm is analysed now, the others are "
                       "among the stored lights."));
    h.platform.expectMessage(QStringLiteral("LARGER Display ?"), Answer::Yes);
    QTest::mouseClick(openButton(h), Qt::LeftButton);
    EXPECT_TRUE(h.platform.allShown());
    EXPECT_EQ(h.form->lightName(), QStringLiteral("warm"));
    EXPECT_EQ(files::listSpectrumFiles(h.folders.dataFolder()),
              (std::vector<std::string>{"cool.spd", "warm.spd"}));
}

TEST(OpenMeasured, ACancelOrAFileThatIsNoSpectrumLeavesTheWelcomePage) {
    struct Case {
        const char* what;
        std::string content;  // empty: the dialog is cancelled
        QString problem;
    };
    const Case cases[] = {
        {"cancelled", "", {}},
        {"not a spectrum", "380,1\n370,2\n", QStringLiteral("the wavelength falls")},
        {"a table of rows, none usable", "warm,1,2,3\ncool,3,2,1\n",
         QStringLiteral("holds no light that can be used")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.show();
        const fs::path file = fs::path(h.root.path().toStdString()) / "picked.csv";
        if (c.content.empty()) {
            h.platform.openAnswers = {QString()};
        } else {
            std::ofstream(file, std::ios::binary) << c.content;
            h.platform.openAnswers = {QString::fromStdString(file.string())};
            h.platform.expectProblem(c.problem, {QStringLiteral("picked.csv")});
        }
        QTest::mouseClick(openButton(h), Qt::LeftButton);
        EXPECT_TRUE(h.platform.allShown());
        EXPECT_EQ(h.form->screenMode(), ScreenMode::Welcome);
        EXPECT_EQ(h.buttons(), "1010");
        EXPECT_TRUE(files::listSpectrumFiles(h.folders.dataFolder()).empty());
    }
}

// The page over the report, by its button and by P; leaving it (by the
// button, P, Escape or Continue) brings the report back pixel for pixel.
TEST(LightPage, IsShownInStillModeAndTheReportComesBackExactly) {
    Harness h;
    h.show();
    QPushButton* page = pageButton(h);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isVisible());  // not on the welcome page
    h.analyseNewLight();
    h.tick();
    EXPECT_FALSE(page->isVisible());  // nor while the view turns
    h.click(1);
    ASSERT_EQ(h.form->screenMode(), ScreenMode::Still);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->text(), QStringLiteral("The light's page"));
    const QImage report = h.form->canvas().image().copy();

    const std::function<void()> show[] = {
        [&] { QTest::mouseClick(page, Qt::LeftButton); },
        [&] { QTest::keyClick(h.form.get(), Qt::Key_P); },
    };
    const std::function<void()> leave[] = {
        [&] { QTest::mouseClick(page, Qt::LeftButton); },
        [&] { QTest::keyClick(h.form.get(), Qt::Key_P); },
        [&] { QTest::keyClick(h.form.get(), Qt::Key_Escape); },
    };
    for (std::size_t i = 0; i < std::size(leave); ++i) {
        SCOPED_TRACE(i);
        show[i % std::size(show)]();
        ASSERT_TRUE(h.form->lightPageShown());
        EXPECT_EQ(page->text(), QStringLiteral("Back to the report"));
        // The page, scaled to fit: a white sheet where the report is grey.
        const QImage shown = h.form->canvas().image();
        EXPECT_NE(shown, report);
        const QPoint middle(shown.width() / 2, shown.height() / 2);
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, 2), QColor(Qt::white));
        EXPECT_NE(shown.pixelColor(middle), h.form->canvas().backgroundColor());
        EXPECT_EQ(h.buttons(), "1111");
        leave[i]();
        EXPECT_FALSE(h.form->lightPageShown());
        EXPECT_EQ(h.form->canvas().image(), report);
    }

    // Continue on the page turns the view on the report, as from the report.
    QTest::mouseClick(page, Qt::LeftButton);
    h.click(1);
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
    EXPECT_FALSE(h.form->lightPageShown());
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(h.form->canvas().image(), report);
}

// Save on the page writes the picture of the page, and the page as a PDF
// beside it; on the report, the report's picture and the same PDF.
TEST(LightPage, SaveWritesThePictureOnScreenAndThePageAsPdf) {
    Harness h;
    reachMeterReport(h);
    QTest::mouseClick(pageButton(h), Qt::LeftButton);
    ASSERT_TRUE(h.form->lightPageShown());
    h.platform.expectMessage(kScreenSaved);
    h.platform.expectMessage(kGamutSaved);
    h.click(2);
    EXPECT_TRUE(h.platform.allShown());
    const fs::path data = h.folders.dataFolder();
    const QImage bmp(QString::fromStdString((data / "meter-led_3723.bmp").string()));
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32),
              h.form->canvas().image().convertToFormat(QImage::Format_RGB32));
    const fs::path pdf = data / "meter-led_3723.pdf";
    ASSERT_TRUE(fs::is_regular_file(pdf));
    const std::string info = pdfCommand("pdfinfo", pdf);
    EXPECT_THAT(info, testing::ContainsRegex("Pages: +1\n"));
    EXPECT_THAT(info, testing::HasSubstr("595.276 x 841.89 pts (A4)"));
}

// What a user with a meter's export reaches: its page, with the spectrum,
// CCT, Ra, TM-30 and the capacity, the numbers of tinta-rate.
TEST(LightPage, AMeterExportOpenedThroughTheDialogReachesItsPage) {
    Harness h;
    reachMeterReport(h);
    QTest::keyClick(h.form.get(), Qt::Key_P);
    ASSERT_TRUE(h.form->lightPageShown());
    h.platform.expectMessage(kScreenSaved);
    h.platform.expectMessage(kGamutSaved);
    h.click(2);
    const std::string text = pdfCommand("pdftotext", h.folders.dataFolder() / "meter-led_3723.pdf");
    // tinta-rate --metrics on the export: cct 3554, ra 79.6, r9 17.4, rf 75.3,
    // rg 100.1, capacity and capacity_1nm 0.80; the page rounds the
    // rendering indices to whole numbers.
    for (const char* expected : {"meter-led", "Spectrum", "wavelength in nm", "CCT", "3554 K", "Ra",
                                 "80", "R9", "17", "TM-30", "Rf", "75", "Rg", "100",
                                 "Color Rendering Capacity", "Capacity at 1 nm", "0.80"}) {
        EXPECT_THAT(text, testing::HasSubstr(expected));
    }
}

}  // namespace
}  // namespace tinta::ui::formtest
