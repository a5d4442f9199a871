// rate/report_format.cpp
#include "rate/report_format.h"

#include <charconv>

namespace tinta::rate {
namespace {

// Adds one unit in the last place of a string of decimal digits.
std::string incremented(std::string digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return "1" + digits;
}

}  // namespace

std::string formatReportNumber(float value, std::string_view pattern) {
    const std::size_t mark = pattern.find('.');
    const std::size_t decimals = mark == std::string_view::npos ? 0 : pattern.size() - mark - 1;
    const std::size_t integerEnd = mark == std::string_view::npos ? pattern.size() : mark;
    const bool zeroBeforeMark = integerEnd > 0 && pattern[integerEnd - 1] == '0';

    // The rounding works on the float's shortest decimal, the number a user
    // would be shown for it, so 1.005f rounds like 1.005 and not like its
    // binary expansion 1.00499999523...; the window's report does the same.
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    std::string text(buffer, end);
    const bool negative = text.front() == '-';
    if (negative) text.erase(0, 1);
    if (text.front() < '0' || text.front() > '9') return std::string(buffer, end);  // inf, nan

    const std::size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    if (roundUp) {
        const std::string all = incremented(integer + fraction);
        integer = all.substr(0, all.size() - decimals);
        fraction = all.substr(all.size() - decimals);
    }

    integer.erase(0, integer.find_first_not_of('0'));
    const bool isZero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (integer.empty() && zeroBeforeMark) integer = "0";
    std::string shown = negative && !isZero ? "-" : "";
    shown += integer;
    if (decimals > 0) (shown += '.') += fraction;
    return shown;
}

void appendShortest(std::string& out, float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

}  // namespace tinta::rate
