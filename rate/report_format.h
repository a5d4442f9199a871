// rate/report_format.h
#pragma once
#include <string>
#include <string_view>

namespace tinta::rate {

// The text of value under a report pattern such as "0.#00", "0.00",
// "###0.0", "###", "######" or "#######", as the window's report shows it:
// the float's shortest decimal rounded to the pattern's decimals (the digit
// places after its "."), halves away from zero; every integer digit, no
// grouping; a "0" before the mark only when the pattern has "0" right before
// its ".", so "###" gives empty text for a value that rounds to 0; "-" for a
// negative value unless it rounds to 0; "." as the mark whatever the locale.
[[nodiscard]] std::string formatReportNumber(float value, std::string_view pattern);

// Appends the shortest decimal text that reads back as exactly value ("."
// as the mark, an exponent only where it is shorter).
void appendShortest(std::string& out, float value);

}  // namespace tinta::rate
