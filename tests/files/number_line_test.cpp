// tests/files/number_line_test.cpp
#include "files/number_line.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <vector>

#include "core/number_reader.h"

namespace tinta::files {
namespace {

// Checks the exact text writeNumberLine produces and that core::readNumbers turns such text back
// into the same numbers. This helper starts from an empty string, so its result is one line with
// its CRLF; tests that need longer text call writeNumberLine repeatedly on one string, to which it
// appends. Text is compared exactly for singles and int16_t values, and what is read back is
// compared by bits, by value or by writing it again.
std::string line(std::initializer_list<NumberItem> items) {
    std::string out;
    writeNumberLine(out, std::span(items.begin(), items.size()));
    return out;
}

TEST(WriteNumberLine, WritesSinglesToSevenSignificantDigitsInPlainDecimals) {
    struct Case {
        float value;
        std::string_view text;
    };
    // The seven digits count from the first nonzero one, so 123456.789 keeps one decimal and 0.05
    // needs no padding. Trailing zeros go: 1.99999988 rounds to 2.000000 and is written as 2. No
    // size of value switches to an exponent.
    const Case cases[] = {
        {100.0f, "100"},
        {35.5f, "35.5"},
        {9999.9f, "9999.9"},
        {12.3456789f, "12.34568"},
        {0.1f, "0.1"},
        {0.05f, "0.05"},
        {-35.5f, "-35.5"},
        {0.0f, "0"},
        {1234567.0f, "1234567"},
        {12345678.0f, "12345680"},  // the eighth digit is rounded away
        {9999999.0f, "9999999"},
        {1.99999988f, "2"},  // rounding carries into the first digit
        {123456.789f, "123456.8"},
        {1e30f, "1000000000000000000000000000000"},
        {1e-9f, "0.000000001"},
        {-2.5e-7f, "-0.00000025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(line({c.value}), std::string(c.text) + "\r\n");
    }
}

TEST(WriteNumberLine, WritesIntegersAsPlainDigitsJoinedByCommas) {
    EXPECT_EQ(line({int16_t{10}, int16_t{-5}, int16_t{7}}), "10,-5,7\r\n");
    EXPECT_EQ(line({int16_t{0}}), "0\r\n");
    EXPECT_EQ(line({int16_t{-32768}, int16_t{32767}}), "-32768,32767\r\n");
    EXPECT_EQ(line({int16_t{90}, 0.5f, int16_t{-1}}), "90,0.5,-1\r\n");
}

// Every value the light entry can produce, 0.1 ... 9999.9 in steps of 0.1,
// is written as its decimal text and read back as the very same single.
TEST(WriteNumberLine, EveryEntryValueReadsBackUnchanged) {
    std::string text;
    std::vector<float> values;
    for (int tenths = 1; tenths <= 99999; ++tenths) {
        // Both operands are exact singles, so the division gives the single nearest the decimal
        // value, the one a correct reader must find for that text.
        const float value = static_cast<float>(tenths) / 10.0f;
        std::string expected = std::to_string(tenths / 10);
        // 105 tenths gives 10.5, while 100 tenths gives 10 with no point.
        if (tenths % 10 != 0) expected += "." + std::to_string(tenths % 10);
        std::string single;
        writeNumberLine(single, std::array<NumberItem, 1>{value});
        ASSERT_EQ(single, expected + "\r\n");
        text += single;
        values.push_back(value);
    }
    const auto read = core::readNumbers(text, static_cast<int>(values.size()));
    ASSERT_TRUE(read.ok()) << read.error().message;
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(std::bit_cast<uint32_t>(read.value()[i]), std::bit_cast<uint32_t>(values[i]))
            << "value " << values[i];
    }
}

// Values far from what the program writes still come back: to the single
// nearest their 7-digit text, which is written again as the same text.
TEST(WriteNumberLine, ExtremeSinglesReadBackToTheSameText) {
    const float values[] = {1e30f, -1e30f, 1e-9f, FLT_MAX, FLT_MIN, 3.0e-40f, 123456.789f};
    for (const float value : values) {
        const std::string first = line({value});
        SCOPED_TRACE(first);
        const auto read = core::readNumbers(first, 1);
        ASSERT_TRUE(read.ok()) << read.error().message;
        EXPECT_EQ(line({read.value()[0]}), first);
        // Seven digits need not name the very same single, so a few units in the last place are
        // allowed: 123456.789f is written 123456.8, which reads back as the next single up.
        EXPECT_FLOAT_EQ(read.value()[0], value);
    }
}

TEST(WriteNumberLine, GamutLinesReadBackUnchanged) {
    const std::array<std::array<int16_t, 3>, 4> points = {
        {{10, 0, 0}, {20, -32768, 32767}, {90, -5, 7}, {50, 123, -456}}};
    std::string text;
    for (const auto& p : points) writeNumberLine(text, std::array<NumberItem, 3>{p[0], p[1], p[2]});
    const auto read = core::readNumbers(text, 12);
    ASSERT_TRUE(read.ok()) << read.error().message;
    for (std::size_t i = 0; i < 12; ++i) {
        // Every int16_t fits a single exactly, so plain equality holds. Index 5 is point 1,
        // coordinate 2: 32767.
        EXPECT_EQ(read.value()[i], static_cast<float>(points[i / 3][i % 3]));
    }
}

}  // namespace
}  // namespace tinta::files
