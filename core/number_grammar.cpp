// core/number_grammar.cpp
#include "core/number_grammar.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace tinta::core {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && isDigit(s[i])) ++i;
    return i;
}

// Where the parts of a token in the grammar begin; npos when absent.
struct Shape {
    std::size_t mark = std::string_view::npos;
    std::size_t exponent = std::string_view::npos;  // the "e"
};

bool matchGrammar(std::string_view s, char decimalMark, Shape& shape) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t intStart = i;
    i = skipDigits(s, i);
    bool digits = i > intStart;
    if (i < s.size() && s[i] == decimalMark) {
        shape.mark = i;
        const std::size_t fracStart = ++i;
        i = skipDigits(s, i);
        digits = digits || i > fracStart;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        shape.exponent = i++;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t expStart = i;
        i = skipDigits(s, i);
        if (i == expStart) return false;
    }
    return i == s.size();
}

// The decimal power of the token's first significant digit, for a token
// that from_chars found out of range (so it has one): above 0 the value is
// huge, below it tiny.  Saturates far outside any float.
long long leadingPower(std::string_view s, const Shape& shape) {
    long long exponent = 0;
    if (shape.exponent != std::string_view::npos) {
        std::string_view digits = s.substr(shape.exponent + 1);
        const bool negative = digits.front() == '-';
        if (digits.front() == '-' || digits.front() == '+') digits.remove_prefix(1);
        for (const char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    const std::string_view mantissa = s.substr(0, shape.exponent);
    const std::size_t mark = std::min(shape.mark, mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return 0;
    // A digit before the mark at position p stands at 10^(mark - p - 1);
    // one after it at 10^(mark - p).
    const auto position = static_cast<long long>(first);
    const auto markAt = static_cast<long long>(mark);
    return exponent + (first < mark ? markAt - position - 1 : markAt - position);
}

}  // namespace

NumberStatus parseNumber(std::string_view token, float& value, char decimalMark) {
    Shape shape;
    if (!matchGrammar(token, decimalMark, shape)) return NumberStatus::NotANumber;
    // from_chars takes neither "+" nor a decimal comma.
    if (token.front() == '+') {
        token.remove_prefix(1);
        if (shape.mark != std::string_view::npos) --shape.mark;
        if (shape.exponent != std::string_view::npos) --shape.exponent;
    }
    std::string copy;
    if (decimalMark != '.' && shape.mark != std::string_view::npos) {
        copy.assign(token);
        copy[shape.mark] = '.';
        token = copy;
    }
    float parsed = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
    if (ec == std::errc() && end == token.data() + token.size()) {
        value = parsed;
        return NumberStatus::Number;
    }
    // Only a range error is left: the grammar matched.
    if (leadingPower(token, shape) > 0) return NumberStatus::TooLarge;
    value = token.front() == '-' ? -0.0f : 0.0f;
    return NumberStatus::Number;
}

std::string_view numberProblem(NumberStatus status) {
    return status == NumberStatus::TooLarge ? "lies outside single precision (about 3.4e38)"
                                            : "is not a number";
}

std::string quoteToken(std::string_view token) {
    constexpr std::size_t kShown = 24;
    std::string text = "\"";
    for (std::size_t i = 0; i < token.size() && i < kShown; ++i) {
        const char c = token[i];
        text += (c >= ' ' && c <= '~') ? c : '?';
    }
    if (token.size() > kShown) text += "...";
    return text + "\"";
}

}  // namespace tinta::core
