// "Open measured file…" on the welcome page: a meter's export picked in the
// file dialog is stored as tinta-rate import stores it and analysed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "files/measured/measured_file.h"
#include "files/spd_file.h"
#include "form_support.h"

namespace tinta::ui::formtest {
namespace {

namespace fs = std::filesystem;

const fs::path kMeter = fs::path(TINTA_LIGHTS_DIR) / "meters" / "meter-led.xls";

QPushButton* openButton(const Harness& h) {
    return h.form->findChild<QPushButton*>(QStringLiteral("OpenMeasuredFile"));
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

TEST(OpenMeasured, ACancelOrAFileThatIsNoSpectrumLeavesTheWelcomePage) {
    struct Case {
        const char* what;
        std::string content;  // empty: the dialog is cancelled
        QString problem;
    };
    const Case cases[] = {
        {"cancelled", "", {}},
        {"not a spectrum", "380,1\n370,2\n", QStringLiteral("the wavelength falls")},
        {"a table of rows", "warm,1,2,3\ncool,3,2,1\n", QStringLiteral("tinta-rate import")},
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

}  // namespace
}  // namespace tinta::ui::formtest
