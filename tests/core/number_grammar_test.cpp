#include "core/number_grammar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace tinta::core {
namespace {

// Every reader and the typed values go through this grammar, so its cases
// are here once: the .spd reader, the CSV rows and the window rely on them.
// parseLeadingNumber, reading each token at the start of a longer text,
// takes a number in the grammar whole, a TooLarge one not at all, and of
// another token at most a start that is a number by itself.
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
        // The neighbours of the digits and bytes above 127, which the
        // digits' eight-at-a-time test must tell from digits, in a short
        // token and in one of eight bytes and more.
        {"1/2", '.', X, 0},
        {"12:5", '.', X, 0},
        {"1\xC0", '.', X, 0},
        {"1234567\xB9", '.', X, 0},
        {"12345678\xFF", '.', X, 0},
        {"0.1234567\xBA", '.', X, 0},
        {"1234.5678\x80", '.', X, 0},
        {"123456789012", '.', N, 123456789012.0f},  // a run longer than eight
        {"0.000000000000000000000000001234567890123", '.', N, 1.234567890123e-27f},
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
        // Read in double, a token has the same status, and a value that
        // rounds to the float one.
        double wide = -99;
        EXPECT_EQ(parseNumber(c.token, wide, c.mark), status);
        if (status == NumberStatus::Number) {
            EXPECT_EQ(static_cast<float>(wide), value);
        }
        float leading = -99;
        const std::size_t length = parseLeadingNumber(std::string(c.token) + ";1", leading, c.mark);
        if (status == NumberStatus::Number) {
            EXPECT_EQ(length, c.token.size());
            EXPECT_EQ(std::bit_cast<std::uint32_t>(leading), std::bit_cast<std::uint32_t>(value));
        } else if (status == NumberStatus::TooLarge || length == 0) {
            EXPECT_EQ(length, 0u);
            EXPECT_EQ(leading, -99);
        } else {
            EXPECT_LT(length, c.token.size());
            float start = -99;
            EXPECT_EQ(parseNumber(c.token.substr(0, length), start, c.mark), NumberStatus::Number);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(leading), std::bit_cast<std::uint32_t>(start));
        }
    }
}

// The usual tokens are converted without from_chars; they must round as it
// does (correctly, to nearest, ties to even).  Its results are the oracle
// here, for tokens it converts without a range error: shortest and fixed
// forms of floats across the exponents, the exact midpoints between
// neighbouring floats and decimals a digit away from them, long mantissas,
// each with "." and with "," as the mark and with a sign.
std::vector<std::string> tokensAroundFloats() {
    std::vector<std::string> tokens = {
        "16777217", "16777219",         "8388609.5",           "0.5", "-0", "0.000", "33554435",
        "1e22",     "9007199254740993", "9007199254740992e-22"};
    std::uint32_t seed = 2024;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;  // Numerical Recipes LCG
        return seed;
    };
    char buffer[128];
    const auto add = [&](auto value, auto... format) {
        tokens.emplace_back(buffer,
                            std::to_chars(buffer, buffer + sizeof buffer, value, format...).ptr);
    };
    for (int i = 0; i < 10000; ++i) {
        // Magnitudes from about 1e-12 to 1e14, where a table's values lie.
        const float f =
            std::ldexp(1.0f + float(next() >> 8) / float(1 << 24), int(next() % 88) - 40);
        add(f);
        add(f, std::chars_format::fixed);
        add(f, std::chars_format::scientific, int(next() % 12));
        const double mid = (double(f) + double(std::nextafter(f, 2 * f))) / 2;
        add(mid, std::chars_format::scientific, 40);  // exact: a tie
        // 15 and 16 digits: few enough for the double fast path, close
        // enough to the midpoint that the double rounds onto it.
        add(mid, std::chars_format::scientific, 14 + int(next() % 2));
        std::string nudged = tokens.back();
        char& last = nudged[nudged.find('e') - 1];
        last = last == '9' ? '8' : char(last + 1);
        tokens.push_back(nudged);
        // Any finite float, tiny and huge ones too.
        if (const float any = std::bit_cast<float>(next()); std::isfinite(any)) add(any);
    }
    return tokens;
}

TEST(NumberGrammar, RoundsAsFromChars) {
    int compared = 0;
    for (const std::string& token : tokensAroundFloats()) {
        float expected = 0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), expected);
        if (ec != std::errc() || end != token.data() + token.size()) continue;
        for (const std::string_view sign : {"", "+", "-"}) {
            if (token.front() == '-' && !sign.empty()) continue;
            std::string text = std::string(sign) + token;
            for (const char mark : {'.', ','}) {
                std::replace(text.begin(), text.end(), mark == '.' ? ',' : '.', mark);
                SCOPED_TRACE(text);
                float value = 0;
                ASSERT_EQ(parseNumber(text, value, mark), NumberStatus::Number);
                const float want = sign == "-" ? -expected : expected;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(want));
                // The same token followed by the rest of a row.
                float leading = 0;
                ASSERT_EQ(parseLeadingNumber(text + ";2.5;3.5", leading, mark), text.size());
                ASSERT_EQ(std::bit_cast<std::uint32_t>(leading),
                          std::bit_cast<std::uint32_t>(want));
                // In double, from_chars in double is the oracle.
                double wide = 0, wideExpected = 0;
                std::from_chars(token.data(), token.data() + token.size(), wideExpected);
                if (sign == "-") wideExpected = -wideExpected;
                ASSERT_EQ(parseNumber(text, wide, mark), NumberStatus::Number);
                ASSERT_EQ(std::bit_cast<std::uint64_t>(wide),
                          std::bit_cast<std::uint64_t>(wideExpected));
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 300000) << "the oracle took too few of the tokens";
}

// Wavelengths of a fine grid, read in double, are the doubles nearest their
// text; the float reading could not tell 0.01 nm apart exactly.
TEST(NumberGrammar, ReadsFineWavelengthsInDouble) {
    for (const std::string_view token : {"346.73", "380.01", "779.99", "0.1", "1e-300"}) {
        double value = 0, expected = 0;
        std::from_chars(token.data(), token.data() + token.size(), expected);
        ASSERT_EQ(parseNumber(token, value), NumberStatus::Number) << token;
        EXPECT_EQ(value, expected) << token;
    }
    double value = 0;
    EXPECT_EQ(parseNumber("3.4028236e38", value), NumberStatus::TooLarge);
    EXPECT_EQ(parseNumber("3.4028235e38", value), NumberStatus::Number);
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
