/*
 * Pins down how doubles and 16-bit integers become 16-bit results, with each out-of-range or NaN
 * input giving an empty optional instead of a wrapped number. The cases crowd both ends of the
 * range, -32768 and 32767, because rounding decides there whether a value still fits.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tinta::core {
namespace {

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        int expected;
    };
    const Case cases[] = {
        {2.5, 2},       {3.5, 4},         {-2.5, -2},         {-3.5, -4},         {38.5, 38},
        {-38.5, -38},   {0.5, 0},         {-0.5, 0},          {1.5, 2},           {2.4999999, 2},
        {2.5000001, 3}, {-2.5000001, -3}, {131.5, 132},       {132.5, 132},       {0.0, 0},
        {-0.0, 0},      {32767.4, 32767}, {-32768.5, -32768}, {-32767.5, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto result = roundHalfEven(c.value);
        // Stops this test before the dereference below, which is undefined on an empty optional.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
}

TEST(RoundHalfEven, RefusesWhatTheSixteenBitsCannotHold) {
    // The limits are lopsided because ties go to even: 32767.5 would become 32768 and is refused,
    // while -32768.5 becomes -32768 and is accepted in the test above.
    const double cases[] = {32767.5,
                            32768.0,
                            -32768.6,
                            -40000.0,
                            1e30,
                            -1e30,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double value : cases) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(roundHalfEven(value).has_value());
    }
}

TEST(FloorToInt, RoundsTowardMinusInfinity) {
    struct Case {
        double value;
        std::optional<int16_t> expected;
    };
    // Negative fractions tell floor from truncation: -0.5 gives -1, not 0. The range applies after
    // flooring, so 32767.9 fits as 32767 but -32768.1 would be -32769.
    const Case cases[] = {
        {254.999, 254},
        {255.0, 255},
        {-0.5, -1},
        {-1.0, -1},
        {0.0, 0},
        {32767.9, 32767},
        {-32768.0, -32768},
        {-32768.1, std::nullopt},
        {32768.0, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(floorToInt(c.value), c.expected);
    }
}

TEST(CheckedArithmetic, ReportsOverflowInsteadOfWrapping) {
    EXPECT_EQ(checkedAdd(32000, 767), int16_t{32767});
    EXPECT_EQ(checkedAdd(32000, 768), std::nullopt);
    EXPECT_EQ(checkedAdd(-32000, -768), int16_t{-32768});
    EXPECT_EQ(checkedAdd(-32000, -769), std::nullopt);
    EXPECT_EQ(checkedSub(-32768, 1), std::nullopt);
    // Both operands fit, yet the difference is 32768, one above the largest value.
    EXPECT_EQ(checkedSub(0, -32768), std::nullopt);
    EXPECT_EQ(checkedSub(-5, 7), int16_t{-12});
}

}  // namespace
}  // namespace tinta::core
