// files/measured/light_rows.h
// Tables of lights, one to a row: per line a name and the 39 values (380
// ... 760 nm), comma-separated, fields split by core::FieldSplitter, every
// value read by the one number grammar (core/number_grammar.h).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "core/result.h"
#include "core/text.h"

namespace tinta::files {

// One row of a table: a light, or the reason it cannot be one.
struct LightRow {
    std::int64_t line = 0;  // its line in the table, from 1
    std::string name;
    core::Spectrum spectrum{};
    core::Problem problem;  // what is wrong with the row; none when it is a light
};

// Whether line, the table's first line that is not blank, is a header: its
// second field is not a number (or it has one field), or its fields after
// the first are the 39 wavelengths 380, 390, ..., 760.
[[nodiscard]] bool isLightRowsHeader(std::string_view line);

// Reads line, a row that is not blank, into row: its name and spectrum, or
// its problem, naming the field.  A row with a field that is not a number,
// or with more or fewer than 39 values, is a problem.  row.line is left.
void readLightRow(std::string_view line, LightRow& row);

// How many lines of text are not blank: the rows parseLightRows appends.
[[nodiscard]] std::size_t countLightRows(std::string_view text);

// Appends a row for every line of text that is not blank, text's first line
// being line firstLine of the table.  Row is LightRow or a type built on it.
template <class Row>
void parseLightRows(std::string_view text, std::int64_t firstLine, std::vector<Row>& rows) {
    // Room for every row at once, so that the rows are not moved (and their
    // memory touched anew) as the vector grows; still doubling, for callers
    // that append chunk by chunk.
    const std::size_t count = countLightRows(text);
    if (rows.size() + count > rows.capacity()) {
        rows.reserve(std::max(rows.size() + count, 2 * rows.capacity()));
    }
    core::LineWalker walker(text, firstLine, false);
    core::TextLine line;
    while (walker.next(line)) {
        if (core::trimBlanks(line.text).empty()) continue;
        LightRow& row = rows.emplace_back();
        row.line = line.number;
        readLightRow(line.text, row);
    }
}

// How much of a table's text comes before its first row: a UTF-8 byte-order
// mark (when text is the table's start), blank lines and a header line.
struct LightRowsHead {
    std::size_t bytes = 0;  // the part of text that belongs to the head
    int lines = 0;          // the whole lines among those bytes
    bool done = false;      // false when text stops inside the head
};

// Reads the head of text.  Unless atEnd, a last line without its line end is
// left to be judged once it is complete (done is false then), and so is a
// start of fewer than three bytes that could still become a byte-order mark.
[[nodiscard]] LightRowsHead readLightRowsHead(std::string_view text, bool atStart, bool atEnd);

// The rows of a whole table held in memory: its head skipped, then each row
// read as parseLightRows reads it.
[[nodiscard]] std::vector<LightRow> readLightRowsTable(std::string_view text);

}  // namespace tinta::files
