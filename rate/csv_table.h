// rate/csv_table.h
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rate/light_input.h"

namespace tinta::rate {

// A CSV table of lights: per line a name and the 39 values (380 ... 760 nm),
// comma-separated, blanks and tabs around a field ignored, a field
// optionally in double quotes ("" for a quote inside), every value read by
// the one number grammar (core/number_grammar.h).  LF or CR LF line ends.

// Whether line, the table's first line that is not blank (a CR at its end
// ignored), is a header: its second field is not a number (or it has one
// field), or its fields after the first are the 39 wavelengths 380, 390,
// ..., 760.
[[nodiscard]] bool isHeaderLine(std::string_view line);

// Appends a light for every line of text that is not blank, text's first
// line being line firstLine of the table.  A row with a field that is not a
// number, or with more or fewer than 39 values, becomes a light with its
// problem set, naming the field.
void parseCsvRows(std::string_view text, std::int64_t firstLine, std::string_view source,
                  std::vector<LightInput>& lights);

// How much of a table's text comes before its first row: a UTF-8 byte-order
// mark (when text is the table's start), blank lines and a header line.
struct TableHead {
    std::size_t bytes = 0;  // the part of text that belongs to the head
    int lines = 0;          // the whole lines among those bytes
    bool done = false;      // false when text stops inside the head
};

// Reads the head of text.  Unless atEnd, a last line without its line end is
// left to be judged once it is complete (done is false then), and so is a
// start of fewer than three bytes that could still become a byte-order mark.
[[nodiscard]] TableHead readTableHead(std::string_view text, bool atStart, bool atEnd);

// The lights of a whole table held in memory: its head (readTableHead) is
// skipped, then the rows are read as parseCsvRows reads them.
[[nodiscard]] std::vector<LightInput> parseCsvTable(std::string_view text, std::string_view source);

}  // namespace tinta::rate
