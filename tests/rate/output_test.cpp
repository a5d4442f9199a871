// tests/rate/output_test.cpp: the writers of the column table.
#include "rate/output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <memory>
#include <span>
#include <string>

namespace tinta::rate {
namespace {

// Builds rows around one fixed light and compares the exact text the writers give for it as CSV,
// as a table and as JSON. sampleLight leaves capacity1nm and measured unset, and the table and
// JSON tests count on that for their blank and null cells; the column test fills both in itself. A
// whole output is put together in a fixed order: outputHead, then appendOutputRow with true for
// the first row and false for later ones, then outputTail, told whether there were rows. The last
// test checks the number formatting alone, by reading each text back.
RatedLight sampleLight() {
    RatedLight light;
    light.colorimetry.x = 0.31256f;
    light.colorimetry.y = 0.05f;
    light.colorimetry.un = 0.21f;
    light.colorimetry.vn = 0.47f;
    light.colorimetry.efficacy = 287.4f;
    light.colorimetry.red = 255;
    light.colorimetry.green = 7;
    light.colorimetry.blue = 60;
    // Level 0 gets an area of 0, the case the table leaves blank. The odd multiples end in .5, so
    // they pin the rounding: 1000.5 must show as 1001, where rounding to even would give 1000.
    for (int n = 0; n < core::kLevels; ++n) light.summary.area[std::size_t(n)] = 1000.5f * float(n);
    light.summary.volume = 274213.5f;
    light.summary.capacity = 0.995f;
    return light;
}

// The columns without --metrics are the first of the full list, and they are
// exactly those a light rated without metrics fills: every one of them has
// its value (a measured light's too), every column after them has none.
TEST(OutputColumns, TheMetricsColumnsFollowTheOthers) {
    const std::span<const Column> plain = outputColumns(false);
    const std::span<const Column> all = outputColumns(true);
    ASSERT_LT(plain.size(), all.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i].key, all[i].key);
    RatedLight light = sampleLight();
    // sampleLight has neither of these, but their columns belong to the plain list, so without
    // them the check below would find plain columns that are empty.
    light.capacity1nm = 0.99f;
    light.measured = std::make_shared<MeasuredInput>();
    const OutputRow row{"lamp", &light};
    for (const Column& column : all) {
        SCOPED_TRACE(column.key);
        // The kind is asked first, since a Readings column answers with a pointer; otherwise text
        // is used where the column has it, and number only where it does not.
        const bool hasValue = column.kind == CellKind::Readings ? column.readings(row) != nullptr
                              : column.text                     ? column.text(row, 0).has_value()
                                                                : column.number(row, 0).has_value();
        // Comparing addresses works because both spans are expected to view one array, with plain
        // as its beginning. Two separate arrays with equal keys would pass the key check above but
        // make this comparison meaningless.
        EXPECT_EQ(hasValue, &column < plain.data() + plain.size());
    }
}

TEST(CsvOutput, ANameNeverStartsAFormulaOrBreaksTheLine) {
    struct Case {
        std::string_view name;
        std::string_view cell;
    };
    // Only a leading =, +, - or @ draws the apostrophe, so "mid=dle-1" stays as it is. A control
    // character becomes "?", and at the start it draws the apostrophe too. Quoting comes on top:
    // the HYPERLINK name gets its apostrophe, then its inner quotes are doubled and the whole cell
    // is wrapped.
    const Case cases[] = {
        {"plain", "plain"},
        {"mid=dle-1", "mid=dle-1"},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1+1", "'+1+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tlamp", "'?lamp"},
        {"\rlamp", "'?lamp"},
        {"a\nb\x7f", "a?b?"},
        {"a,b", "\"a,b\""},
        {" lead", "\" lead\""},
        {"", ""},
    };
    const RatedLight light = sampleLight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        appendOutputRow(text, Format::Csv, {c.name, &light}, true);
        // The x value after the comma shows that the cell ends where expected; the empty name must
        // give ",0.31256,".
        EXPECT_THAT(text, testing::StartsWith(std::string(c.cell) + ",0.31256,"));
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    }
}

TEST(TextOutput, ColumnsHaveFixedWidthsSoTheTableStreams) {
    EXPECT_EQ(outputHead(Format::Text),
              "name                          x      y      un      vn  efficacy lm/W  red  green  "
              "blue  area10  area20  area30  area40  area50  area60  area70  area80  area90   "
              "volume  capacity  capacity_1nm\n");
    const RatedLight light = sampleLight();
    std::string row;
    appendOutputRow(row, Format::Text, {"lamp", &light}, true);
    // An area of 0 shows as the report's "######" shows it: blank.
    EXPECT_EQ(
        row,
        "lamp                      0.313  0.050  0.2100  0.4700            287  255      7    "
        "60            1001    2001    3002    4002    5003    6003    7004    8004   274214 "
        "     1.00\n");
    // Names of up to 24 characters line up; a longer one is cut to 24, the
    // last "…", never inside a character, so every row lines up.
    const std::string_view rest = std::string_view(row).substr(24);
    const struct {
        std::string name, shown;
    } names[] = {
        {std::string(24, 'n'), std::string(24, 'n')},
        {std::string(25, 'n'), std::string(23, 'n') + "\u2026"},
        {"L\u00e4mpchen mit einem recht langen Namen", "L\u00e4mpchen mit einem rech\u2026"},
    };
    // The view rest points into row, so each name is written to a string of its own. It starts at
    // byte 24, where the padded "lamp" ends; a name with "ä" or "…" takes more bytes for the same
    // width, so the whole row is compared instead of cutting it at 24.
    for (const auto& n : names) {
        std::string other;
        appendOutputRow(other, Format::Text, {n.name, &light}, false);
        EXPECT_EQ(other, n.shown + std::string(rest)) << n.name;
    }
}

TEST(JsonOutput, AnEmptyBatchIsAnEmptyArray) {
    EXPECT_EQ(outputHead(Format::Json) + outputTail(Format::Json, false), "[]\n");
    const RatedLight light = sampleLight();
    std::string text = outputHead(Format::Json);
    // The flag decides the separator: the first row follows the bracket directly, and a later one
    // puts ",\n" before itself.
    appendOutputRow(text, Format::Json, {"a\"b", &light}, true);
    appendOutputRow(text, Format::Json, {"c", &light}, false);
    text += outputTail(Format::Json, true);
    EXPECT_THAT(text, testing::StartsWith("[\n  {\"name\":\"a\\\"b\",\"x\":0.31256,"));
    EXPECT_THAT(text, testing::HasSubstr("\"areas\":[0,1000.5,2001,"));
    EXPECT_THAT(text, testing::HasSubstr("},\n  {\"name\":\"c\","));
    // A light given as 39 values has no 1-nm capacity and no measured file.
    EXPECT_THAT(text, testing::EndsWith("\"capacity\":0.995,\"capacity_1nm\":null,\"file\":null,"
                                        "\"step_nm\":null,\"range_nm\":null}\n]\n"));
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
        // from_chars ignores the locale and stops at the first character it cannot use, so end
        // must reach the end of the text to show that all of it is the number.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size());
        EXPECT_EQ(back, value);
        EXPECT_EQ(text.find(','), std::string::npos);
    }
}

}  // namespace
}  // namespace tinta::rate
