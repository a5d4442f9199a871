// rate/output.h
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/utf8.h"
#include "rate/columns.h"

namespace tinta::rate {

enum class Format { Text, Csv, Json };

// The output walks outputColumns() (rate/columns.h) in every format:
// - Text: a table of fixed column widths under a heading line; numbers as
//   the window's report shows them (un and vn to four decimals), right-
//   aligned; a name left-aligned, control characters in it shown as "?".
//   Headings carry their units ("efficacy lm/W", "cct K").  A name longer
//   than its column (24 characters) is cut, ending in "…"; a number wider
//   than its column pushes the rest of its row right.
// - Csv: a header line (an array's labels, e.g. area10 ... area90), then one
//   line per light; numbers in the shortest text that reads back as the same
//   float.  A name has its control characters replaced by "?", gets a "'" in
//   front when it begins with "=", "+", "-", "@", a tab or a CR (so a
//   spreadsheet never takes it for a formula), and is quoted when it holds a
//   comma or a quote or has blanks at either end.
// - Json: an array of objects, one a line, an array column as an array;
//   numbers as for Csv; names as JSON strings (a byte that is not UTF-8
//   becomes U+FFFD).
// Lines end in LF.  A missing value is blank, an empty cell, or null.

// What comes before the first row: the heading line, or "[" for Json.
// With metrics, the columns of --metrics as well (outputColumns(true)).
[[nodiscard]] std::string outputHead(Format format, bool metrics = false);

// Appends one row.  A Json row begins with its separator ",\n" or, as the
// first row, "\n" (first).
void appendOutputRow(std::string& text, Format format, const OutputRow& row, bool first,
                     bool metrics = false);

// What comes after the last row: "]\n" for Json ("\n]\n" when any row was
// written), nothing otherwise.
[[nodiscard]] std::string outputTail(Format format, bool anyRow);

// The text with its control characters as "?", so that a name or a message
// stays on its one line.
[[nodiscard]] std::string oneLine(std::string_view text);

using core::utf8Length;

// Appends value as a CSV cell, as a name is written (see Csv above).
void appendCsvText(std::string& text, std::string_view value);

// Appends value as a JSON string (see Json above).
void appendJsonString(std::string& text, std::string_view value);

// Appends the shortest decimal text that reads back as exactly value ("."
// as the mark, an exponent only where it is shorter).
void appendShortest(std::string& out, float value);

}  // namespace tinta::rate
