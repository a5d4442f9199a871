// core/display_format.h
#pragma once
#include <string>
#include <string_view>

namespace tinta::core {

// The text of value under a display pattern such as "0.#00", "0.00",
// "###0.0", "###", "######" or "#######": the digit places after the
// pattern's "." give the decimals; the value is rounded to them, halves away
// from zero, on its shortest decimal text (a value that is exactly a float
// rounds as that float reads, so 1.005f gives 1.01); every integer digit, no
// grouping; a "0" before the mark only when the pattern has "0" right before
// its ".", so "###" gives empty text for a value that rounds to 0; "-" for a
// negative value unless it rounds to 0; decimalMark as the mark.  Infinity
// and NaN come back as "inf", "-inf" and "nan".
[[nodiscard]] std::string formatDisplay(double value, std::string_view pattern,
                                        std::string_view decimalMark = ".");

}  // namespace tinta::core
