#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "core/number_reader.h"
#include "metrics/embedded_tables.h"
#include "metrics/spectral_tables.h"
#include "test_data.h"

namespace tinta::metrics {
namespace {

// The shapes the CIE publishes the tables in (data/metrics/README.md); a
// CSV cut short or edited out of step fails here, not in a metric.
TEST(EmbeddedTables, HoldThePublishedRowsAndColumns) {
    struct Case {
        const char* name;
        const tables::EmbeddedTable& table;
        int rows, columns;
        double firstNm, stepNm;
    };
    const Case cases[] = {
        {"CIE 1931 2-degree", tables::cie1931, 471, 4, 360, 1},
        {"CIE 1964 10-degree", tables::cie1964, 471, 4, 360, 1},
        {"CIE 13.3 TCS", tables::cie13Tcs, 95, 15, 360, 5},
        {"CIE 224 CES", tables::cie224Ces, 401, 100, 380, 1},
        {"CIE daylight", tables::cieDaylight, 107, 4, 300, 5},
        {"CIE S 026 alpha-opic", tables::cieAlphaOpic, 401, 6, 380, 1},
        {"CIE D65", tables::cieD65, 81, 2, 380, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.table.rows, c.rows);
        ASSERT_EQ(c.table.columns, c.columns);
        for (int row = 0; row < c.rows; ++row)
            ASSERT_EQ(c.table.at(row, 0), c.firstNm + c.stepNm * row) << "row " << row;
    }
}

// The 1-nm CES table is the 5-nm one with values filled in between: at every
// 5-nm wavelength the two agree digit for digit (the 5-nm file is read here,
// as the published cross-check; the library carries only the 1-nm one).
TEST(EmbeddedTables, CesAt1nmHoldThe5nmValues) {
    std::ifstream in(std::string(TINTA_DATA_DIR) + "/metrics/cie224-ces-5nm.csv", std::ios::binary);
    ASSERT_TRUE(in) << "data/metrics/cie224-ces-5nm.csv";
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    text.erase(0, text.find('\n') + 1);  // the header
    const auto numbers = core::readNumbers(text, 81 * 100);
    ASSERT_TRUE(numbers) << numbers.error().message;
    for (int row = 0; row < 81; ++row)
        for (int column = 0; column < 100; ++column)
            ASSERT_EQ(numbers.value()[100 * row + column],
                      static_cast<float>(tables::cie224Ces.at(5 * row, column)))
                << "row " << row << ", column " << column;
}

// Interpolation to 1 nm keeps each tabulated value and is linear between.
TEST(SpectralTables, AreTheTablesAt1nm) {
    const SpectralTables& t = spectralTables();
    EXPECT_EQ(t.cmf2[1][555 - kFirstNm], 1.0);                             // y bar(555) = 1
    EXPECT_EQ(t.cmf2[0][kLastNm - kFirstNm], tables::cie1931.at(420, 1));  // 780 nm
    EXPECT_EQ(t.daylight[0][560 - kFirstNm], 100.0);                       // S0(560) = 100
    EXPECT_EQ(t.d65[560 - kFirstNm], 100.0);                               // D65(560) = 100
    EXPECT_NEAR(t.d65[383 - kFirstNm], 0.4 * 49.9755 + 0.6 * 52.3118, 1e-12);
    // TCS09 at 382 nm: 3/5 of the 380-nm value and 2/5 of the 385-nm one.
    const double at380 = tables::cie13Tcs.at(4, 9), at385 = tables::cie13Tcs.at(5, 9);
    EXPECT_NEAR(t.tcs[8][2], 0.6 * at380 + 0.4 * at385, 1e-15);
    EXPECT_EQ(t.tcs[8][0], at380);
}

// CIE S 026 normalises each action spectrum to 1 at its peak (s-cone 448
// nm, m-cone 541, l-cone 569, rhodopic 506, melanopic 490; the cones' 1-nm
// values, five decimals, peak 2e-5 to 6e-5 below it), and gives the
// cones no value below 390 nm nor the s-cone above 615 nm: the table's
// empty cells, which count as 0.
TEST(SpectralTables, AlphaOpicActionSpectraPeakAt1AndAre0WhereUndefined) {
    const SpectralTables& t = spectralTables();
    const int peakNm[5] = {448, 541, 569, 506, 490};
    for (int a = 0; a < 5; ++a) {
        SCOPED_TRACE(a);
        const auto peak = std::max_element(t.alphaOpic[a].begin(), t.alphaOpic[a].end());
        EXPECT_EQ(kFirstNm + (peak - t.alphaOpic[a].begin()), peakNm[a]);
        EXPECT_NEAR(*peak, 1.0, 1e-4);
    }
    for (int a = 0; a < 3; ++a) EXPECT_EQ(t.alphaOpic[a][389 - kFirstNm], 0.0);
    for (int a = 0; a < 3; ++a) EXPECT_GT(t.alphaOpic[a][390 - kFirstNm], 0.0);
    EXPECT_GT(t.alphaOpic[0][615 - kFirstNm], 0.0);
    EXPECT_EQ(t.alphaOpic[0][616 - kFirstNm], 0.0);
    EXPECT_EQ(t.alphaOpic[0][kLastNm - kFirstNm], 0.0);
}

// The embedded D65 holds the lights folder's 10-nm values digit for digit.
TEST(EmbeddedTables, D65HoldsTheLightsFoldersValues) {
    const core::Spectrum d65 = core::testdata::light("CIE-D65");
    for (int i = 0; i < core::kBands; ++i)
        EXPECT_EQ(static_cast<float>(tables::cieD65.at(2 * i, 1)), d65[i]) << 380 + 10 * i << " nm";
}

}  // namespace
}  // namespace tinta::metrics
