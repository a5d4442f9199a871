// core/number_grammar.h
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tinta::core {

enum class NumberStatus {
    Number,      // value is set
    NotANumber,  // the token is not in the grammar
    TooLarge,    // its magnitude lies above single precision (about 3.4e38)
};

// The one grammar of a number in every file and reply Tinta reads: an
// optional sign, digits with at most one decimal mark and at least one digit,
// then an optional exponent e|E [+|-] digits.  The whole token must match;
// "inf", "nan", hexadecimal and digit grouping are not numbers.  decimalMark
// is "." normally and "," for a file whose fields are separated by ";".
// A value too small for single precision reads as zero of its sign (the
// light it belongs to then has no power there); one too large is TooLarge,
// never infinity.  Locale-independent.
[[nodiscard]] NumberStatus parseNumber(std::string_view token, float& value,
                                       char decimalMark = '.');

// The same grammar and the same range, read in double: for wavelengths,
// which a fine or uneven grid needs exactly ("346.73" is not a float).  A
// token TooLarge for the float reading is TooLarge here too.
[[nodiscard]] NumberStatus parseNumber(std::string_view token, double& value,
                                       char decimalMark = '.');

// The number at the start of text, read by the same grammar, for a reader
// that finds where a field ends by reading it: returns how many characters
// of text it takes, up to the first that cannot continue it, and sets value
// as parseNumber would for them.  Returns 0, leaving value alone, when text
// does not start with a number, when its digits run into an incomplete
// exponent ("1e", "1e+") or when the number is TooLarge: parseNumber on the
// whole field then says what is wrong.
[[nodiscard]] std::size_t parseLeadingNumber(std::string_view text, float& value,
                                             char decimalMark = '.');

// What is wrong with a token that did not parse, for a message:
// "is not a number" or "lies outside single precision (about 3.4e38)".
[[nodiscard]] std::string_view numberProblem(NumberStatus status);

// token as a message can quote it: in double quotes, at most 24 characters,
// control and non-ASCII bytes as "?", "..." when cut.
[[nodiscard]] std::string quoteToken(std::string_view token);

}  // namespace tinta::core
