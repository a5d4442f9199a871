// tests/core/text_test.cpp
#include "core/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tinta::core {
namespace {

using testing::ElementsAreArray;

// Drives one LineWalker to its end and copies each line into a string of its own, because the same
// TextLine is filled again on every call of next. Line numbers are appended only when the caller
// passes a vector, which is not cleared first.
std::vector<std::string> linesOf(std::string_view text,
                                 std::vector<std::int64_t>* numbers = nullptr,
                                 std::int64_t first = 1, bool atFileStart = true) {
    LineWalker walker(text, first, atFileStart);
    TextLine line;
    std::vector<std::string> lines;
    while (walker.next(line)) {
        lines.emplace_back(line.text);
        if (numbers) numbers->push_back(line.number);
    }
    return lines;
}

TEST(LineWalker, EndsLinesAtLfCrLfOrOnlyCr) {
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
    };
    // A line end closes a line and does not open another: "a\nb\n" gives two lines, "\n" gives one
    // empty line and empty text gives none. The matcher compares the length too, so a stray empty
    // line at the end would fail.
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},  // no final line end
        {"\xEF\xBB\xBF"
         "a\r\n\r\nb",
         {"a", "", "b"}},                // the mark skipped
        {"a\rb\rc\r", {"a", "b", "c"}},  // CR alone, as old Macintosh files end lines
        {"a\rb\nc", {"a\rb", "c"}},      // with an LF, a lone CR is no line end
        {"", {}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_THAT(linesOf(c.text), ElementsAreArray(c.lines));
    }
    std::vector<std::int64_t> numbers;
    // Starting at 41, as when reading resumes further down a file, the two lines must be numbered
    // 41 and 42.
    EXPECT_THAT(linesOf("\xEF\xBB\xBFx\ny", &numbers, 41, false),
                ElementsAreArray({"\xEF\xBB\xBFx", "y"}));  // inside a file the mark is text
    EXPECT_THAT(numbers, ElementsAreArray({41, 42}));
}

TEST(FieldSplitter, SplitsAndUnquotesFields) {
    struct Case {
        std::string_view line;
        Separator separator;
        std::vector<std::string> fields;
    };
    // With a comma, semicolon or tab, each separator makes a field, so a trailing comma adds an
    // empty one and an empty line still has one field. With Blanks a run of spaces and tabs
    // separates once, and a blank line has no fields. Inside quotes a doubled quote stands for one
    // and the separator is plain text.
    const Case cases[] = {
        {"nm,\"power\"", Separator::Comma, {"nm", "power"}},
        {"380,\"0.5\"", Separator::Comma, {"380", "0.5"}},
        {" a , b ,", Separator::Comma, {"a", "b", ""}},
        {"\"a, \"\"b\"\"\" , c", Separator::Comma, {"a, \"b\"", "c"}},
        {"\"\",x", Separator::Comma, {"", "x"}},
        {"", Separator::Comma, {""}},
        {"1;2,5; 3 ", Separator::Semicolon, {"1", "2,5", "3"}},
        {"a\t\tb \r", Separator::Tab, {"a", "", "b"}},  // a tab separates, it is no blank there
        {"  380   0.5\t1 ", Separator::Blanks, {"380", "0.5", "1"}},
        {"\"lamp a\" \"b\"\"\"", Separator::Blanks, {"lamp a", "b\""}},
        {"   ", Separator::Blanks, {}},
    };
    // The same splitter takes every row, so split must drop the fields of the line before: the
    // last row expects none right after a row that gave two.
    FieldSplitter splitter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(splitter.split(c.line, c.separator));
        EXPECT_THAT(splitter.fields(), ElementsAreArray(c.fields));
    }
}

TEST(FieldSplitter, ReportsABadlyQuotedField) {
    struct Case {
        std::string_view line;
        Separator separator;
        std::string_view message;
    };
    // Fields are counted from 1. In the second row the doubled quote is read as a quote character,
    // so field 1 is still open when the line ends and the comma belongs to it.
    const Case cases[] = {
        {"a,\"b", Separator::Comma, "field 2 opens a quote that is not closed"},
        {"\"a\"\",b", Separator::Comma, "field 1 opens a quote that is not closed"},
        {"\"a\" x,b", Separator::Comma, "field 1 has text after its closing quote"},
        {"\"a\"x b", Separator::Blanks, "field 1 has text after its closing quote"},
    };
    FieldSplitter splitter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Status split = splitter.split(c.line, c.separator);
        ASSERT_FALSE(split);
        EXPECT_EQ(split.error().message, c.message);
    }
}

TEST(TrimBlanks, TrimsSpacesTabsAndStrayCr) {
    // Only the ends are trimmed, in whatever order blanks and CR are mixed there; the space
    // between a and b stays.
    EXPECT_EQ(trimBlanks(" \t a b\r \t"), "a b");
    EXPECT_EQ(trimBlanks(" \r\t"), "");
}

}  // namespace
}  // namespace tinta::core
