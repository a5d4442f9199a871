#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/number_reader.h"
#include "metrics/embedded_tables.h"
#include "metrics/spectral_tables.h"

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
        {"CIE S 026 melanopic", tables::cieMelanopic, 401, 2, 380, 1},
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
    EXPECT_EQ(t.melanopic[490 - kFirstNm], 1.0);                           // s_mel peaks at 490 nm
    EXPECT_EQ(t.daylight[0][560 - kFirstNm], 100.0);                       // S0(560) = 100
    // TCS09 at 382 nm: 3/5 of the 380-nm value and 2/5 of the 385-nm one.
    const double at380 = tables::cie13Tcs.at(4, 9), at385 = tables::cie13Tcs.at(5, 9);
    EXPECT_NEAR(t.tcs[8][2], 0.6 * at380 + 0.4 * at385, 1e-15);
    EXPECT_EQ(t.tcs[8][0], at380);
}

}  // namespace
}  // namespace tinta::metrics
