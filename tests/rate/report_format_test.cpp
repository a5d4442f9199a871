// tests/rate/report_format_test.cpp
#include "rate/report_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace tinta::rate {
namespace {

// Checks the number formatting of the report against a table of value, pattern and expected text,
// then the shortest text of a float by reading it back. In the patterns a 0 stands for a digit
// that is shown in any case and a # for one that may be left out. Both functions append or return
// plain text, so each case stands alone.
TEST(FormatReportNumber, FollowsTheReportPatterns) {
    struct Case {
        float value;
        std::string_view pattern;
        std::string_view text;
    };
    // The cases fix the rounding and the empty result: 2.25 with one decimal gives 2.3 and -2.5
    // without decimals gives -3, both halves away from zero. With "###" a value that rounds to 0
    // leaves no digit at all, so 0.4 gives an empty text.
    const Case cases[] = {
        {0.31256f, "0.#00", "0.313"},
        {0.05f, "0.#00", "0.050"},
        {0.3125f, "0.#00", "0.313"},   // exactly half way in binary: away from zero
        {-0.0004f, "0.#00", "0.000"},  // rounds to 0: no sign
        {0.9996f, "0.#00", "1.000"},
        {287.4f, "###", "287"},
        {0.4f, "###", ""},
        {-0.4f, "###", ""},
        {0.5f, "###", "1"},
        {-2.5f, "###", "-3"},
        {1234567.8f, "######", "1234568"},
        {-1530.5f, "######", "-1531"},
        {12345678.f, "#######", "12345678"},
        {1.2345f, "0.00", "1.23"},
        {1.005f, "0.00", "1.01"},  // rounded as shown (1.005), not as stored (1.00499...)
        {100.f, "###0.0", "100.0"},
        {2.25f, "###0.0", "2.3"},
        {0.21f, "0.0000", "0.2100"},
    };
    for (const Case& c : cases) {
        // The trace adds pattern and value, since a failed comparison of two short texts would not
        // tell which case it was.
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        EXPECT_EQ(formatReportNumber(c.value, c.pattern), c.text);
    }
}

TEST(AppendShortest, ReadsBackAsTheSameFloat) {
    const float values[] = {0.44757f,
                            1.f / 3.f,
                            274213.5f,
                            -1530.5f,
                            1e-7f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min()};
    for (const float value : values) {
        std::string text;
        appendShortest(text, value);
        SCOPED_TRACE(text);
        float back = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size());
        // Exact equality is intended: a text with one digit too few would come back as a
        // neighbouring float.
        EXPECT_EQ(back, value);
        EXPECT_EQ(text.find(','), std::string::npos);
    }
}

}  // namespace
}  // namespace tinta::rate
