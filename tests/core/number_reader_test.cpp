#include "core/number_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace tinta::core {
namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;

TEST(ReadNumbers, ReadsTheListFormatInEveryLayout) {
    struct Case {
        std::string_view text;
        int count;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"1\r\n2.5\r\n-3\r\n", 3, {1, 2.5f, -3}},
        {"1\n2.5\n-3", 3, {1, 2.5f, -3}},             // LF only, no final line end
        {"1,2.5,-3\r\n", 3, {1, 2.5f, -3}},           // several to a line
        {" 1 ,\t2.5\t, -3 \r\n", 3, {1, 2.5f, -3}},   // blanks around items
        {"1\r\n\r\n,,2.5,\r\n-3", 3, {1, 2.5f, -3}},  // empty items skipped
        {"1\r\n2\r\n3\r\n4\r\n", 2, {1, 2}},          // the rest is ignored
        {"1\r\n2\r\nnot read", 2, {1, 2}},            // even when it is not a number
        {"1e-50,-1e-50", 2, {0.0f, -0.0f}},           // the grammar's underflow rule
        {"1.000,5", 2, {1, 5}},                       // a comma always separates: no digit grouping
        {"\xEF\xBB\xBF"
         "1\r2\r3\r",
         3,
         {1, 2, 3}},              // a byte-order mark, CR-only line ends
        {"\"1\", 2", 2, {1, 2}},  // an item in quotes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = readNumbers(c.text, c.count);
        ASSERT_TRUE(result.ok()) << result.error().message;
        EXPECT_THAT(result.value(), ElementsAreArray(c.expected));
    }
}

TEST(ReadNumbers, ReportsWhereTheTextIsWrong) {
    struct Case {
        std::string_view text;
        int count;
        std::string_view message;
    };
    const Case cases[] = {
        {"1\r\n2\r\n", 3, "ends after 2 of 3 numbers"},
        {"", 1, "ends after 0 of 1 numbers"},
        {"\r\n,,\r\n", 1, "ends after 0 of 1 numbers"},
        {"1\r\n2\r\nabc\r\n", 3, "item 3 (line 3), \"abc\", is not a number"},
        {"1,,2,3,4,5,x", 7, "item 6 (line 1), \"x\", is not a number"},
        {"1\r\n1,5\r\n1 5", 4, "item 4 (line 3), \"1 5\", is not a number"},
        {"1e39", 1, "item 1 (line 1), \"1e39\", lies outside single precision"},
        {"1\n\"2,3", 3, "line 2: field 1 opens a quote that is not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = readNumbers(c.text, c.count);
        ASSERT_FALSE(result.ok());
        EXPECT_THAT(result.error().message, HasSubstr(c.message));
    }
}

}  // namespace
}  // namespace tinta::core
