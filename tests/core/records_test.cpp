/*
 * Checks the data a rating starts from: a banded spectrum spread over one-nanometre bins, the
 * level ratios, and the three observer tables parsed from text. The table tests build their input
 * with a shared generator whose values follow from the index, so a shifted or skipped number shows
 * up.
 */
#include "core/records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tinta::core {
namespace {

using testing::HasSubstr;

TEST(ExpandSpectrum, FillsTenOneNanometreBinsFromEachBand) {
    Spectrum spectrum{};
    // Each band gets its own value, a multiple of 0.5 that a float holds exactly, so a bin filled
    // from the wrong band fails the equality.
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
        // Level n has lightness 10n; n = 3 gives (46 / 116)^3, about 0.06235905.
        const double exact = std::pow((10.0 * n + 16.0) / 116.0, 3.0);
        // Published to five or six significant digits.
        EXPECT_NEAR(ratios[n - 1], exact, exact * 5e-5);
    }
    // Equality pins the rounded constant itself, since the tolerance above would also accept the
    // unrounded cube.
    EXPECT_EQ(ratios[2], 0.062359f);
}

// Values base + k / 1000 for k = 0 ... count - 1, perLine to a line.
std::string table(int base, int count, int perLine) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        // Adding 1000 and dropping the first digit keeps the leading zeros: k = 7 gives "1007",
        // then "007". This holds only for k below 1000.
        text += std::to_string(base) + "." + std::to_string(1000 + k).substr(1);
        text += (k + 1) % perLine == 0 ? "\r\n" : ",";
    }
    return text;
}

TEST(ParseObserverTables, ReadTheSameWhateverTheLayout) {
    const auto tables =
        parseObserverTables(table(1, kBins, 1), table(2, kBins, 7),  // several to a line
                            table(3, 400, 1));                       // ten extra numbers, ignored
    ASSERT_TRUE(tables.ok()) << tables.error().message;
    for (int k = 0; k < kBins; ++k) {
        SCOPED_TRACE(k);
        // The sum may round differently from the parsed decimal, hence the comparison within a few
        // units in the last place.
        const float step = static_cast<float>(k) / 1000.0f;
        EXPECT_FLOAT_EQ(tables.value().XBar[k], 1.0f + step);
        EXPECT_FLOAT_EQ(tables.value().YBar[k], 2.0f + step);
        EXPECT_FLOAT_EQ(tables.value().ZBar[k], 3.0f + step);
    }
}

TEST(ParseObserverTables, NameTheTableThatIsShortOrBroken) {
    struct Case {
        std::string y;
        std::string message;
    };
    const Case cases[] = {
        {"", "the observer table dir/ystimuli.txt: ends after 0 of 390 numbers"},
        {table(2, 389, 1), "dir/ystimuli.txt: ends after 389 of 390 numbers"},
        {"0.1\r\n0.2\r\nzero\r\n", "dir/ystimuli.txt: item 3 (line 3), \"zero\", is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto tables =
            parseObserverTables(table(1, kBins, 1), c.y, table(3, kBins, 1), "dir/");
        ASSERT_FALSE(tables.ok());
        EXPECT_THAT(tables.error().message, HasSubstr(c.message));
        EXPECT_THAT(tables.error().message, HasSubstr("one number per nanometre"));
    }
}

}  // namespace
}  // namespace tinta::core
