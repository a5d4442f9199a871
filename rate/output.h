// rate/output.h
#pragma once
#include <ostream>
#include <span>
#include <string_view>

#include "rate/batch.h"

namespace tinta::rate {

enum class Format { Text, Csv, Json };

struct OutputRow {
    std::string_view name;
    const RatedLight* light = nullptr;
};

// Writes the rated lights in the given order, with the keys name, x, y,
// un, vn, efficacy, red, green, blue, the nine areas (L* = 10 ... 90),
// volume, capacity:
// - Text: an aligned table with a heading line; numbers as the window's
//   report shows them ("0.#00" for x and y, "###" for the efficacy,
//   "######" for the areas, "#######" for the volume, "0.00" for the
//   capacity) and un, vn to four decimals; control characters in a name
//   shown as "?".
// - Csv: a header line (area10 ... area90 for the areas), then one line per
//   light; numbers in the shortest text that reads back as the same float;
//   a name quoted when it holds a comma, a quote, a line end or blanks at
//   either end.
// - Json: an array of objects, one a line, "areas" an array of nine numbers;
//   numbers as for Csv; names as JSON strings (a byte that is not UTF-8
//   becomes U+FFFD).
// Lines end in LF.  An empty batch gives the heading alone, or "[]".  The
// rows are formatted on up to jobs threads.
void writeResults(std::ostream& out, Format format, std::span<const OutputRow> rows, int jobs = 1);

}  // namespace tinta::rate
