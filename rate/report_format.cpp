// rate/report_format.cpp
#include "rate/report_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tinta::rate {

std::string formatReportNumber(float value, std::string_view pattern) {
    const std::size_t mark = pattern.find('.');
    const int decimals =
        mark == std::string_view::npos ? 0 : std::min(int(pattern.size() - mark - 1), 8);
    const bool zeroBeforeMark =
        mark != std::string_view::npos && mark > 0 && pattern[mark - 1] == '0';

    char buffer[64];
    if (!std::isfinite(value)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        return std::string(buffer, end);
    }
    // A float has 24 significant bits and 10^8 fits in 27, so the scaled
    // value is exact in double and std::round (halves away from zero) sees
    // the very decimal the float stands for.
    static constexpr std::array<double, 9> kPowers = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double scaled = std::round(double(value) * kPowers[std::size_t(decimals)]);

    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(scaled),
                                   std::chars_format::fixed, 0)
                         .ptr;
    std::string digits(buffer, end);
    if (digits.size() < std::size_t(decimals) + 1) {
        digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
    }
    std::string integerPart = digits.substr(0, digits.size() - std::size_t(decimals));
    if (integerPart == "0" && !zeroBeforeMark) integerPart.clear();

    std::string text = scaled < 0 ? "-" : "";
    text += integerPart;
    if (decimals > 0) {
        text += '.';
        text += digits.substr(integerPart.empty() ? 1 : integerPart.size());
    }
    return text;
}

void appendShortest(std::string& out, float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

}  // namespace tinta::rate
