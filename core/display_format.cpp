// core/display_format.cpp
#include "core/display_format.h"

#include <array>
#include <charconv>

namespace tinta::core {
namespace {

// The shortest decimal text that reads back as value, in fixed notation.
// A value that is exactly a float (every stored quantity is one) is written
// as that float, so 1.005f rounds like the 1.005 the user would see rather
// than like its binary expansion 1.00499999523...
std::string shortestFixed(double value) {
    std::array<char, 400> buffer{};
    const auto asFloat = static_cast<float>(value);
    const auto result = static_cast<double>(asFloat) == value
                            ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), asFloat,
                                            std::chars_format::fixed)
                            : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed);
    return {buffer.data(), result.ptr};
}

// Adds one unit in the last place of a string of decimal digits.
std::string incremented(std::string digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    std::string carried(digits.size() + 1, '0');
    carried.front() = '1';
    return carried;
}

}  // namespace

std::string formatDisplay(double value, std::string_view pattern, std::string_view decimalMark) {
    const std::size_t mark = pattern.find('.');
    const std::size_t decimals = mark == std::string_view::npos ? 0 : pattern.size() - mark - 1;
    const std::size_t integerEnd = mark == std::string_view::npos ? pattern.size() : mark;
    const bool zeroBeforeMark = integerEnd > 0 && pattern[integerEnd - 1] == '0';

    std::string text = shortestFixed(value);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.erase(text.begin());
    if (text.empty() || text.front() < '0' || text.front() > '9') return shortestFixed(value);

    const std::size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);

    // Half away from zero: on the magnitude, a first dropped digit of 5 or
    // more rounds up.
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    if (roundUp) {
        const std::string all = incremented(integer + fraction);
        integer = all.substr(0, all.size() - decimals);
        fraction = all.substr(all.size() - decimals);
    }

    integer.erase(0, integer.find_first_not_of('0'));
    const bool isZero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (integer.empty() && zeroBeforeMark) integer.assign(1, '0');

    std::string shown;
    if (negative && !isZero) shown.push_back('-');
    shown += integer;
    if (decimals > 0) {
        shown += decimalMark;
        shown += fraction;
    }
    return shown;
}

}  // namespace tinta::core
