// core/number_grammar.cpp
#include "core/number_grammar.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

namespace tinta::core {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where a token's decimal mark is (npos when absent) and, read on the way,
// its value as a decimal: digits x 10^power, exact while the significant
// digits fit in 19.
struct Shape {
    std::size_t mark = std::string_view::npos;
    std::uint64_t digits = 0;
    long long power = 0;
    int significant = 0;  // digits from the first nonzero one, at most 19
    bool exact = true;    // false once a nonzero digit did not fit
};

// Appends the digits from s[i] on to shape's decimal, a fraction's digits
// lowering its power; returns where they end.
std::size_t takeDigits(std::string_view s, std::size_t i, bool fraction, Shape& shape) {
    constexpr int kFits = 19;  // 10^19 - 1 < 2^64
    for (; i < s.size() && isDigit(s[i]); ++i) {
        const auto digit = static_cast<unsigned>(s[i] - '0');
        if (shape.significant < kFits) {
            shape.digits = shape.digits * 10 + digit;
            if (shape.digits != 0) ++shape.significant;
            if (fraction) --shape.power;
        } else {
            shape.exact = shape.exact && digit == 0;
            if (!fraction) ++shape.power;
        }
    }
    return i;
}

bool matchGrammar(std::string_view s, char decimalMark, Shape& shape) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t intStart = i;
    i = takeDigits(s, i, false, shape);
    bool digits = i > intStart;
    if (i < s.size() && s[i] == decimalMark) {
        shape.mark = i;
        const std::size_t fracStart = ++i;
        i = takeDigits(s, i, true, shape);
        digits = digits || i > fracStart;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        const std::size_t expStart = i;
        long long exponent = 0;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            exponent = std::min(exponent * 10 + (s[i] - '0'), 1'000'000'000LL);
        }
        if (i == expStart) return false;
        shape.power += negative ? -exponent : exponent;
    }
    return i == s.size();
}

// The magnitude of the token's decimal without from_chars, when one
// operation in double gives it as from_chars would (Clinger's fast path):
// the digits and 10^|power| are exact doubles (digits <= 2^53, |power| <=
// 22), so the product or quotient is the correctly rounded double r of the
// decimal.  Rounding r to float rounds the decimal itself unless r is a
// float midpoint (the decimal may lie on either side of it, or on it), and
// r must lie strictly inside the normal floats, so that the decimal does too
// and the rules for tiny and huge values never apply.  Anything else is left
// to from_chars.
std::optional<float> fastMagnitude(const Shape& shape) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactDigits = std::uint64_t{1} << 53;
    if (!shape.exact || shape.digits > kExactDigits || shape.power < -22 || shape.power > 22) {
        return std::nullopt;
    }
    if (shape.digits == 0) return 0.0f;
    const auto digits = static_cast<double>(shape.digits);
    const double r = shape.power < 0 ? digits / kPowers[-shape.power] : digits * kPowers[shape.power];
    if (!(r > double(std::numeric_limits<float>::min()) &&
          r < double(std::numeric_limits<float>::max()))) {
        return std::nullopt;
    }
    // A normal double carries 52 fraction bits, a float 23: r is a float
    // midpoint when the 29 it drops are exactly one half.
    constexpr std::uint64_t kDropped = (std::uint64_t{1} << 29) - 1;
    if ((std::bit_cast<std::uint64_t>(r) & kDropped) == std::uint64_t{1} << 28) return std::nullopt;
    return static_cast<float>(r);
}

// The decimal power of the token's first significant digit, for a token
// that from_chars found out of range (so it has one): above 0 the value is
// huge, below it tiny.  Saturates far outside any float.
long long leadingPower(const Shape& shape) { return shape.power + shape.significant - 1; }

}  // namespace

NumberStatus parseNumber(std::string_view token, float& value, char decimalMark) {
    Shape shape;
    if (!matchGrammar(token, decimalMark, shape)) return NumberStatus::NotANumber;
    if (const std::optional<float> magnitude = fastMagnitude(shape)) {
        value = token.front() == '-' ? -*magnitude : *magnitude;
        return NumberStatus::Number;
    }
    // from_chars takes neither "+" nor a decimal comma.
    if (token.front() == '+') {
        token.remove_prefix(1);
        if (shape.mark != std::string_view::npos) --shape.mark;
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
    if (leadingPower(shape) > 0) return NumberStatus::TooLarge;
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
