// tests/files/measured/light_rows_test.cpp
#include "files/measured/light_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/number_grammar.h"

namespace tinta::files {
namespace {

// n comma-separated copies of value.
std::string values(int n, std::string_view value = "100") {
    // A comma goes in front of each copy but the first, so the text ends without one and n = 0
    // gives an empty string. A caller that wants a further field adds its own comma.
    std::string text;
    for (int i = 0; i < n; ++i) (text += i ? "," : "") += value;
    return text;
}

TEST(LightRows, ReadsRowsAsWritten) {
    const std::string text =
        "\xEF\xBB\xBFname,v380,more\r\n"
        "\r\n"
        "  lamp  ," +
        values(39) +
        "\r\n"
        "\"a \"\"b\"\", c\"," +
        values(38, " +2.5e1 ") +
        ",\t.5\n"
        "last," +
        values(39, "-1");  // no line end
    const std::vector<LightRow> lights = readLightRowsTable(text);
    ASSERT_EQ(lights.size(), 3u);
    EXPECT_EQ(lights[0].name, "lamp");
    EXPECT_EQ(lights[0].line, 3);
    EXPECT_EQ(lights[1].name, "a \"b\", c");
    EXPECT_EQ(lights[1].spectrum[0], 25.f);
    EXPECT_EQ(lights[1].spectrum[38], 0.5f);
    EXPECT_EQ(lights[2].spectrum[20], -1.f);
    for (const LightRow& light : lights) {
        EXPECT_EQ(core::messageOf(light.problem), "") << light.name;
    }
}

// A row's values are read straight from the line when it is plain; they must
// be what the grammar reads from each field with its blanks trimmed.
TEST(LightRows, ReadsEveryValueAsTheGrammarDoes) {
    // One row's worth of spellings, with some values at the edges of float: 16777217 is 2^24 + 1
    // and has no exact float, 1e-40 lies below the smallest normal float, and 1e-50 is too small
    // for any float but zero.
    const std::vector<std::string> fields = {"1",
                                             " 2",
                                             "3 ",
                                             "\t4\t",
                                             "+5",
                                             "-6",
                                             "7.",
                                             ".8",
                                             "9e1",
                                             "1E-2",
                                             "-0",
                                             "0",
                                             "1e-50",
                                             "3.4028235e38",
                                             "12345678.9",
                                             "0.000123456789",
                                             "123.456",
                                             "  +1.5e+3  ",
                                             "1.17549435e-38",
                                             "1e-40",
                                             "16777217",
                                             "0.1",
                                             "0.30000001",
                                             "7",
                                             "8",
                                             "9",
                                             "10",
                                             "11",
                                             "12",
                                             "13",
                                             "14",
                                             "15",
                                             "16",
                                             "17",
                                             "18",
                                             "19",
                                             "20",
                                             "21",
                                             "22.5e-1"};
    // A row needs exactly 39 values, so a spelling added to the list must replace another.
    // Otherwise the reader would report a wrong count and the numbers would go untested.
    ASSERT_EQ(fields.size(), 39u);
    std::string row = " lamp one\t";
    for (const std::string& field : fields) row += "," + field;
    // The end follows the last value directly: the carriage return makes a CR LF line end, and the
    // blanks must be trimmed off 22.5e-1.
    for (const std::string_view end : {"", "\r", "  \t"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const auto lights = readLightRowsTable(row + std::string(end) + "\n");
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_EQ(core::messageOf(lights[0].problem), "");
        EXPECT_EQ(lights[0].name, "lamp one");
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string_view trimmed = fields[i];
            trimmed.remove_prefix(trimmed.find_first_not_of(" \t"));
            // The suffix is measured after the prefix is gone: "  +1.5e+3  " is then 9 characters
            // with its last non-blank at index 6, so 9 - 1 - 6 = 2 are dropped.
            trimmed.remove_suffix(trimmed.size() - 1 - trimmed.find_last_not_of(" \t"));
            float expected = 0;
            ASSERT_EQ(core::parseNumber(trimmed, expected), core::NumberStatus::Number) << trimmed;
            // Bits are compared because -0 and 0 are equal as floats, and only the bit pattern
            // shows a lost sign.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(lights[0].spectrum[i]),
                      std::bit_cast<std::uint32_t>(expected))
                << fields[i];
        }
    }
}

TEST(LightRows, TheFirstLineIsAHeaderWhenItNamesTheColumns) {
    std::string wavelengths = "name";
    // The 39 columns run from 380 to 380 + 10 * 38 = 760.
    for (int i = 0; i < 39; ++i) wavelengths += "," + std::to_string(380 + 10 * i);
    struct Case {
        std::string line;
        bool header;
    };
    // The offsets cut the wavelength line after whole fields: "name,380,390" is 12 characters and
    // "name,380" is 8. So the fifth case only adds blanks, while the last one puts 390 in place of
    // 380 and keeps the other 38 columns.
    const Case cases[] = {
        {"name,v380", true},
        {"name", true},
        {wavelengths, true},
        {wavelengths + "\r", true},
        {" name , 380 , 390" + wavelengths.substr(12), true},  // blanks around fields
        {"name," + values(39), false},                         // a light called "name"
        {wavelengths + ",770", false},
        {"lamp,390" + wavelengths.substr(8), false},  // starts at 390: values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(isLightRowsHeader(c.line), c.header);
        const auto lights = readLightRowsTable(c.line + "\nx," + values(39));
        EXPECT_EQ(lights.size(), c.header ? 1u : 2u);
        EXPECT_EQ(lights.back().line, 2);
    }
}

TEST(LightRows, NamesTheLineAndFieldOfABrokenRow) {
    struct Case {
        std::string row;
        std::string_view message;
    };
    // Value k belongs to 380 + 10 * (k - 1) nm, so value 7 is at 440 nm and value 39 at 760 nm. A
    // comma at the row's end opens one more, empty field, which makes 40. A bad value takes the
    // place of one copy, as in 6 + 1 + 32, so that the count stays 39 and only the value is at
    // fault.
    const Case cases[] = {
        {"short," + values(38), "has 38 values after the name, not 39"},
        {"long," + values(40), "has 40 values after the name, not 39"},
        {"trailing," + values(39) + ",", "has 40 values after the name, not 39"},
        {"bad," + values(6) + ",abc," + values(32), "value 7 (440 nm), \"abc\", is not a number"},
        {"gap," + values(2) + ", ," + values(36), "value 3 (400 nm) is empty"},
        {"huge," + values(38) + ",1e39",
         "value 39 (760 nm), \"1e39\", lies outside single precision"},
        {"inf,inf," + values(38), "value 1 (380 nm), \"inf\", is not a number"},
        {"\"open," + values(39), "field 1 opens a quote that is not closed"},
        {"\"shut\" x," + values(39), "field 1 has text after its closing quote"},
        // A number that is only the start of its field.
        {"tail," + values(4) + ",1.5x," + values(34), "value 5 (420 nm), \"1.5x\", is not"},
        {"dots," + values(38) + ",1.2.3", "value 39 (760 nm), \"1.2.3\", is not a number"},
        {"two,2 3," + values(38), "value 1 (380 nm), \"2 3\", is not a number"},
        {"exp," + values(10) + ",1e5e3," + values(28), "value 11 (480 nm), \"1e5e3\", is not"},
        {"alone", "has 0 values after the name, not 39"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The sound row ahead shows that a broken one leaves its neighbour alone. The broken row
        // still yields a light, with the reason in its problem.
        const auto lights = readLightRowsTable("good," + values(39) + "\n" + c.row + "\n");
        ASSERT_EQ(lights.size(), 2u);
        EXPECT_EQ(core::messageOf(lights[0].problem), "");
        EXPECT_EQ(lights[1].line, 2);
        EXPECT_THAT(core::messageOf(lights[1].problem), testing::HasSubstr(c.message));
    }
}

}  // namespace
}  // namespace tinta::files
