#include "core/records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace tinta::core {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

TEST(ExpandSpectrum, FillsTenOneNanometreBinsFromEachBand) {
    Spectrum spectrum{};
    for (int i = 0; i < kBands; ++i) spectrum[i] = static_cast<float>(i + 1) * 0.5f;
    const FineSpectrum fine = expandSpectrum(spectrum);
    for (int k = 0; k < kBins; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(fine[k], spectrum[k / 10]);
    }
    // 380 nm fills 380 ... 389 nm and 760 nm fills 760 ... 769 nm.
    EXPECT_EQ(fine[9], spectrum[0]);
    EXPECT_EQ(fine[380], spectrum[38]);
    EXPECT_EQ(fine[389], spectrum[38]);
}

TEST(LoadLevelRatios, MatchesTheCubeOfTheLightnessFormula) {
    const LevelRatio ratios = loadLevelRatios();
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(n);
        const double exact = std::pow((10.0 * n + 16.0) / 116.0, 3.0);
        // Published to five or six significant digits.
        EXPECT_NEAR(ratios[n - 1], exact, exact * 5e-5);
    }
    EXPECT_EQ(ratios[2], 0.062359f);
}

// Writes table files into a fresh folder.
class ObserverTableFiles : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::path(testing::TempDir()) /
                   ("tinta_tables_" +
                    std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    // Values base + k / 1000 for k = 0 ... count - 1, perLine to a line.
    static std::string table(int base, int count, int perLine) {
        std::string text;
        for (int k = 0; k < count; ++k) {
            text += std::to_string(base) + "." + std::to_string(1000 + k).substr(1);
            text += (k + 1) % perLine == 0 ? "\r\n" : ",";
        }
        return text;
    }

    fs::path m_folder;
};

TEST_F(ObserverTableFiles, LoadTheSameWhateverTheLayout) {
    write("xstimuli.txt", table(1, kBins, 1));
    write("ystimuli.txt", table(2, kBins, 7));  // several to a line, comma separated
    write("zstimuli.txt", table(3, 400, 1));    // ten extra numbers, ignored
    const auto tables = loadObserverTables(m_folder);
    ASSERT_TRUE(tables.ok()) << tables.error().message;
    for (int k = 0; k < kBins; ++k) {
        SCOPED_TRACE(k);
        const float step = static_cast<float>(k) / 1000.0f;
        EXPECT_FLOAT_EQ(tables.value().XBar[k], 1.0f + step);
        EXPECT_FLOAT_EQ(tables.value().YBar[k], 2.0f + step);
        EXPECT_FLOAT_EQ(tables.value().ZBar[k], 3.0f + step);
    }
}

TEST_F(ObserverTableFiles, NameTheFileThatIsMissingOrShortOrBroken) {
    struct Case {
        std::string y;
        std::string message;
    };
    const Case cases[] = {
        {"", "ystimuli.txt cannot be opened"},
        {table(2, 389, 1), "ystimuli.txt: ends after 389 of 390 numbers"},
        {"0.1\r\n0.2\r\nzero\r\n", "ystimuli.txt: item 3 (line 3), \"zero\", is not a number"},
    };
    write("xstimuli.txt", table(1, kBins, 1));
    write("zstimuli.txt", table(3, kBins, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fs::remove(m_folder / "ystimuli.txt");
        if (!c.y.empty()) write("ystimuli.txt", c.y);
        const auto tables = loadObserverTables(m_folder);
        ASSERT_FALSE(tables.ok());
        EXPECT_THAT(tables.error().message, HasSubstr(c.message));
    }
}

TEST(ShippedObserverTables, AreTheCie1931Functions) {
    const auto tables = loadObserverTables(TINTA_DATA_DIR);
    ASSERT_TRUE(tables.ok()) << tables.error().message;
    const ObserverTables& t = tables.value();
    // Published CIE 1931 2-degree values (CIE 018:2019) at 555 nm and 600 nm.
    EXPECT_FLOAT_EQ(t.YBar[555 - 380], 1.0f);
    EXPECT_NEAR(t.XBar[600 - 380], 1.0622, 1e-5);
    EXPECT_NEAR(t.ZBar[450 - 380], 1.77211, 1e-5);
    for (int k = 0; k < kBins; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(t.YBar[k], 0.0f);  // the gamut search divides by YBar
    }
}

}  // namespace
}  // namespace tinta::core
