// The display patterns of the report's numbers, shared by the window and
// tinta-rate.
#include "core/display_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tinta::core {
namespace {

TEST(FormatDisplay, RoundsHalvesAwayFromZeroUnderEachPattern) {
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {0.31256, "0.#00", "0.313"},
        {0.05, "0.#00", "0.050"},
        {0.3125f, "0.#00", "0.313"},   // exactly half way in binary: away from zero
        {-0.0004f, "0.#00", "0.000"},  // rounds to 0: no sign
        {0.9996f, "0.#00", "1.000"},
        {287.4, "###", "287"},
        {0.4, "###", ""},  // no "0" before the mark: nothing at all
        {-0.4, "###", ""},
        {0.5, "###", "1"},
        {-2.5, "###", "-3"},
        {1234567.8, "######", "1234568"},  // every integer digit, no grouping
        {-1530.5, "######", "-1531"},
        {12345678, "#######", "12345678"},
        {0, "#######", ""},
        {1.2345, "0.00", "1.23"},
        {1.005f, "0.00", "1.01"},  // rounded as the float reads (1.005), not as stored
        {0.004, "0.00", "0.00"},
        {-0.004, "0.00", "0.00"},
        {9.996, "0.00", "10.00"},
        {100, "###0.0", "100.0"},
        {2.25, "###0.0", "2.3"},
        {-2.25, "###0.0", "-2.3"},
        {0.04, "###0.0", "0.0"},
        {999.95, "###0.0", "1000.0"},
        {0.21f, "0.0000", "0.2100"},
        {std::numeric_limits<double>::infinity(), "0.00", "inf"},
        {-std::numeric_limits<double>::infinity(), "###", "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "0.00", "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " under " << c.pattern);
        EXPECT_EQ(formatDisplay(c.value, c.pattern), c.text);
    }
}

TEST(FormatDisplay, WritesTheGivenDecimalMark) {
    EXPECT_EQ(formatDisplay(0.31256, "0.#00", ","), "0,313");
    EXPECT_EQ(formatDisplay(1234567.8, "######", ","), "1234568");
}

}  // namespace
}  // namespace tinta::core
