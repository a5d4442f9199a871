// files/number_line.h
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace tinta::files {

using NumberItem = std::variant<int16_t, float>;

// Appends one number line to out: the items joined by "," with no blanks,
// then CR LF.  An int16_t is written as plain digits ("-5", "0"); a float to
// 7 significant digits with "." as the mark, trailing zeros and a bare "."
// dropped, a leading zero below 1 ("0.1"), and "-" for negatives.  ASCII.
void writeNumberLine(std::string& out, std::span<const NumberItem> items);

}  // namespace tinta::files
