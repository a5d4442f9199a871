#include "core/number_grammar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tinta::core {
namespace {

// Every reader and the typed values go through this grammar, so its cases
// are here once: the .spd reader, the CSV rows and the window rely on them.
TEST(NumberGrammar, ReadsTheOneGrammar) {
    struct Case {
        std::string_view token;
        char mark;
        NumberStatus status;
        float value;
    };
    constexpr auto N = NumberStatus::Number;
    constexpr auto X = NumberStatus::NotANumber;
    constexpr auto L = NumberStatus::TooLarge;
    const Case cases[] = {
        {"1", '.', N, 1},
        {"-3", '.', N, -3},
        {"+7", '.', N, 7},
        {".1", '.', N, 0.1f},
        {"5.", '.', N, 5},
        {"2.5E-1", '.', N, 0.25f},
        {"-1.5e+1", '.', N, -15},
        {"12.34568", '.', N, 12.34568f},
        {"3.4028235e38", '.', N, 3.4028235e38f},  // the largest single
        {"1e-40", '.', N, 1e-40f},                // subnormal, still a value
        {"1e-50", '.', N, 0.0f},                  // below every single: zero
        {"1e-400", '.', N, 0.0f},                 // below every double too
        {"0.0000000000000000000000000000000000000000000000000001", '.', N, 0.0f},
        {"0e999999", '.', N, 0.0f},
        {"1e39", '.', L, 0},
        {"-1e39", '.', L, 0},
        {"1e400", '.', L, 0},
        {"100000000000000000000000000000000000000000", '.', L, 0},
        {"0.01e41", '.', L, 0},  // 1e39, found from the digits and the exponent
        {"0.001e41", '.', N, 1e38f},
        {"2,5", ',', N, 2.5f},  // decimal comma of a ";"-separated file
        {"+2,5e1", ',', N, 25},
        {"2.5", ',', X, 0},  // that file's "." is no mark
        {"2,5", '.', X, 0},
        {"", '.', X, 0},
        {".", '.', X, 0},
        {"-", '.', X, 0},
        {"+-1", '.', X, 0},
        {"1.2.3", '.', X, 0},
        {"1e", '.', X, 0},
        {"1e+", '.', X, 0},
        {"inf", '.', X, 0},
        {"nan", '.', X, 0},
        {"0x10", '.', X, 0},
        {"1 5", '.', X, 0},
        {" 1", '.', X, 0},  // callers trim; the grammar takes no blanks
        {"1,000", '.', X, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.token) + " mark " + c.mark);
        float value = -99;
        const NumberStatus status = parseNumber(c.token, value, c.mark);
        EXPECT_EQ(status, c.status);
        if (status == NumberStatus::Number) {
            EXPECT_EQ(value, c.value);
        } else {
            EXPECT_EQ(value, -99) << "a failed parse leaves value alone";
        }
    }
}

TEST(NumberGrammar, UnderflowKeepsItsSign) {
    float value = 1;
    ASSERT_EQ(parseNumber("-1e-50", value), NumberStatus::Number);
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(std::signbit(value));
}

TEST(NumberGrammar, QuotesTokensShortAndPrintable) {
    EXPECT_EQ(quoteToken("abc"), "\"abc\"");
    EXPECT_EQ(quoteToken("a\tb\x01"), "\"a?b?\"");
    EXPECT_EQ(quoteToken(std::string(30, '7')), "\"" + std::string(24, '7') + "...\"");
}

}  // namespace
}  // namespace tinta::core
