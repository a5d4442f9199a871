// core/number_grammar.cpp
#include "core/number_grammar.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <type_traits>

namespace tinta::core {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A token's value as a decimal, digits x 10^power; exact unless a nonzero
// digit after the first 19 significant ones was dropped (10^19 - 1 is the
// largest such run that fits in 64 bits).
struct Decimal {
    std::uint64_t digits = 0;
    long long power = 0;
    bool exact = true;
};

constexpr std::size_t kFittingDigits = 19;

// The decimal of a mantissa longer than kFittingDigits, whole before the
// mark and fraction after it, one digit at a time: leading zeros count for
// nothing, digits past the first 19 significant ones are dropped.
Decimal readLongMantissa(std::string_view whole, std::string_view fraction) {
    Decimal decimal;
    std::size_t significant = 0;
    const auto take = [&](char c, bool inFraction) {
        const auto digit = static_cast<unsigned>(c - '0');
        if (significant < kFittingDigits) {
            decimal.digits = decimal.digits * 10 + digit;
            if (decimal.digits != 0) ++significant;
            if (inFraction) --decimal.power;
        } else {
            decimal.exact = decimal.exact && digit == 0;
            if (!inFraction) ++decimal.power;
        }
    };
    for (const char c : whole) take(c, false);
    for (const char c : fraction) take(c, true);
    return decimal;
}

// The digits of a token are read eight bytes at a time, as one 64-bit word
// whose lowest byte is the first character: a mask finds where the run of
// digits ends and three multiplications sum it, without a branch per
// character.
constexpr std::uint64_t kZeroBytes = 0x3030'3030'3030'3030;  // '0' in every byte

// The bytes of s from i (< s.size()) on, at most eight, the first in the
// lowest byte and zero bytes past s's end.  Never reads outside s.
std::uint64_t loadWord(std::string_view s, std::size_t i) {
    std::uint64_t word = 0;
    if (s.size() < 8) {
        for (std::size_t k = i; k < s.size(); ++k) {
            word |= std::uint64_t(static_cast<unsigned char>(s[k])) << (8 * (k - i));
        }
        return word;
    }
    // The eight bytes from i, or s's last eight shifted so that byte i comes
    // first.
    const std::size_t start = std::min(i, s.size() - 8);
    std::memcpy(&word, s.data() + start, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word >> (8 * (i - start));
}

// How many of word's bytes, from the lowest, are digits before the first
// one that is not (0 ... 8).  Subtracting '0' from every byte sets the top
// bit of a byte below '0', adding 0x80 - ('9' + 1) that of a byte above
// '9' (a byte of 0x80 and more has it set in one of the two).  Borrows and
// carries between bytes start only at such a byte, so they never reach a
// byte before the first of them.
int digitRun(std::uint64_t word) {
    constexpr std::uint64_t kPastNine = 0x4646'4646'4646'4646;  // 0x80 - ('9' + 1)
    constexpr std::uint64_t kTops = 0x8080'8080'8080'8080;
    const std::uint64_t notDigit = ((word - kZeroBytes) | (word + kPastNine)) & kTops;
    return notDigit == 0 ? 8 : std::countr_zero(notDigit) / 8;
}

// The value of the first count (1 ... 8) digits of word: moved to its top
// with zeros above them as leading zeros, then summed pairwise into 2, 4
// and 8 digits.
std::uint64_t sumDigits(std::uint64_t word, int count) {
    std::uint64_t v = (word - kZeroBytes) << (8 * (8 - count));
    v = (v * 10 + (v >> 8)) & 0x00FF'00FF'00FF'00FF;
    v = (v * 100 + (v >> 16)) & 0x0000'FFFF'0000'FFFF;
    return (v * 10000 + (v >> 32)) & 0xFFFF'FFFF;
}

// How long the number in the grammar at the start of s is, up to the first
// character that cannot continue it; 0 when s does not start with one (or
// its exponent is incomplete).  decimal is then its magnitude and mark where
// its decimal mark stands (npos when it has none).  The digits are summed
// as they are matched, which is exact for the usual mantissa of at most 19
// digits; a longer one is read again by readLongMantissa.  Inlined into
// both entry points, as is convert: for a number of ten characters a call
// and the struct it fills cost a sizeable part of the reading.
[[gnu::always_inline]] inline std::size_t matchNumber(std::string_view s, char decimalMark,
                                                      Decimal& decimal, std::size_t& mark) {
    std::uint64_t digits = 0;  // wraps for a long mantissa, then unused
    const auto takeRun = [&](std::size_t i) {
        static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                                   100000, 1000000, 10000000, 100000000};
        int count = 8;
        while (count == 8 && i < s.size()) {
            const std::uint64_t word = loadWord(s, i);
            count = digitRun(word);
            if (count == 0) break;
            digits = digits * kScale[count] + sumDigits(word, count);
            i += std::size_t(count);
        }
        return i;
    };
    std::size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    const std::size_t wholeStart = i;
    i = takeRun(i);
    const std::size_t wholeDigits = i - wholeStart;
    std::size_t fractionDigits = 0;
    mark = std::string_view::npos;
    if (i < s.size() && s[i] == decimalMark) {
        mark = i++;
        i = takeRun(i);
        fractionDigits = i - mark - 1;
    }
    if (wholeDigits + fractionDigits == 0) return 0;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        const std::size_t exponentStart = i;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            exponent = std::min(exponent * 10 + (s[i] - '0'), 1'000'000'000LL);
        }
        if (i == exponentStart) return 0;
        if (negative) exponent = -exponent;
    }
    if (wholeDigits + fractionDigits <= kFittingDigits) {
        decimal = {digits, -static_cast<long long>(fractionDigits), true};
    } else {
        const std::string_view fraction = mark == std::string_view::npos
                                              ? std::string_view()
                                              : s.substr(mark + 1, fractionDigits);
        decimal = readLongMantissa(s.substr(wholeStart, wholeDigits), fraction);
    }
    decimal.power += exponent;
    return i;
}

// The magnitude of a decimal without from_chars, when one operation in
// double gives it as from_chars would (Clinger's fast path): the digits and
// 10^|power| are exact doubles (digits <= 2^53, |power| <= 22), so the
// product or quotient is the correctly rounded double r of the decimal.
// That is the value read in double.  Rounding r to float rounds the
// decimal itself unless r is a float midpoint: the decimal may then lie on
// either side of it, or on it.  Such a decimal lies between 1e-22 and
// 9.1e37, among the normal floats, so the rules for tiny and huge values
// never apply.  Anything else is left to from_chars.
template <typename Real>
std::optional<Real> fastMagnitude(const Decimal& decimal) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactDigits = std::uint64_t{1} << 53;
    constexpr long long kExactPower = 22;
    if (!decimal.exact || decimal.digits > kExactDigits || decimal.power < -kExactPower ||
        decimal.power > kExactPower) {
        return std::nullopt;
    }
    if (decimal.digits == 0) return Real(0);
    const auto digits = static_cast<double>(decimal.digits);
    const double r =
        decimal.power < 0 ? digits / kPowers[-decimal.power] : digits * kPowers[decimal.power];
    if constexpr (std::is_same_v<Real, double>) {
        return r;
    } else {
        // A normal double carries 52 fraction bits, a float 23: r is a float
        // midpoint when the 29 it drops are exactly one half.
        constexpr std::uint64_t kDropped = (std::uint64_t{1} << 29) - 1;
        if ((std::bit_cast<std::uint64_t>(r) & kDropped) == std::uint64_t{1} << 28) {
            return std::nullopt;
        }
        return static_cast<float>(r);
    }
}

// The decimal power of the first significant digit of a decimal that
// from_chars found out of range (so it has one): above 0 the value is huge,
// below it tiny.  Saturates far outside any float.
long long leadingPower(const Decimal& decimal) {
    long long power = decimal.power - 1;
    for (std::uint64_t rest = decimal.digits; rest != 0; rest /= 10) ++power;
    return power;
}

// The value of token, a number in the grammar that matchNumber read into
// decimal and mark, as a float or, for the same range, a double.
template <typename Real>
[[gnu::always_inline]] inline NumberStatus convert(std::string_view token, const Decimal& decimal,
                                                   std::size_t mark, char decimalMark,
                                                   Real& value) {
    if (const std::optional<Real> magnitude = fastMagnitude<Real>(decimal)) {
        value = token.front() == '-' ? -*magnitude : *magnitude;
        return NumberStatus::Number;
    }
    // from_chars takes neither "+" nor a decimal comma.
    if (token.front() == '+') {
        token.remove_prefix(1);
        if (mark != std::string_view::npos) --mark;
    }
    std::string copy;
    if (decimalMark != '.' && mark != std::string_view::npos) {
        copy.assign(token);
        copy[mark] = '.';
        token = copy;
    }
    Real parsed = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
    if (ec == std::errc() && end == token.data() + token.size()) {
        // A double that would round to a float's infinity, from halfway
        // between the largest float and 2^128 on, is as much too large.
        constexpr double kFloatOverflow = 0x1.ffffffp127;
        if (std::fabs(double(parsed)) >= kFloatOverflow) return NumberStatus::TooLarge;
        value = parsed;
        return NumberStatus::Number;
    }
    // Only a range error is left: the grammar matched.
    if (leadingPower(decimal) > 0) return NumberStatus::TooLarge;
    value = token.front() == '-' ? -Real(0) : Real(0);
    return NumberStatus::Number;
}

template <typename Real>
NumberStatus parseWhole(std::string_view token, Real& value, char decimalMark) {
    Decimal decimal;
    std::size_t mark = std::string_view::npos;
    const std::size_t length = matchNumber(token, decimalMark, decimal, mark);
    if (length == 0 || length != token.size()) return NumberStatus::NotANumber;
    return convert(token, decimal, mark, decimalMark, value);
}

}  // namespace

NumberStatus parseNumber(std::string_view token, float& value, char decimalMark) {
    return parseWhole(token, value, decimalMark);
}

NumberStatus parseNumber(std::string_view token, double& value, char decimalMark) {
    return parseWhole(token, value, decimalMark);
}

std::size_t parseLeadingNumber(std::string_view text, float& value, char decimalMark) {
    Decimal decimal;
    std::size_t mark = std::string_view::npos;
    const std::size_t length = matchNumber(text, decimalMark, decimal, mark);
    if (length == 0) return 0;
    float converted = 0;
    if (convert(text.substr(0, length), decimal, mark, decimalMark, converted) !=
        NumberStatus::Number) {
        return 0;
    }
    value = converted;
    return length;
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
