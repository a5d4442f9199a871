// files/number_line.cpp
#include "files/number_line.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace tinta::files {

namespace {

constexpr int kSignificantDigits = 7;

void appendInteger(std::string& out, int16_t value) {
    char buffer[8];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// Rounds to 7 significant digits, as "%.7g" does, and then spells the number
// out in plain decimals, whatever its size: 1e30 becomes a 1 with 30 zeros and
// 1e-9 becomes 0.000000001, both of which read back as the same single.
void appendSingle(std::string& out, float value) {
    char buffer[32];
    if (!std::isfinite(value)) {
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, end);
        return;
    }
    // "d.dddddde+XX": the 7 digits and the decimal exponent of the first one.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            std::chars_format::scientific, kSignificantDigits - 1);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    std::string digits;
    digits.push_back(text[0]);
    digits.append(text.substr(2, e - 2));
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // Digits in front of the decimal mark.
    const int whole = exponent + 1;
    std::string number;
    if (whole <= 0) {
        number = "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
    } else if (whole >= kSignificantDigits) {
        number = digits + std::string(static_cast<std::size_t>(whole - kSignificantDigits), '0');
    } else {
        number = digits.substr(0, static_cast<std::size_t>(whole)) + "." +
                 digits.substr(static_cast<std::size_t>(whole));
    }
    if (number.find('.') != std::string::npos) {
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') number.pop_back();
    }
    out.append(number);
}

}  // namespace

void writeNumberLine(std::string& out, std::span<const NumberItem> items) {
    bool first = true;
    for (const NumberItem& item : items) {
        if (!first) out.push_back(',');
        first = false;
        if (const auto* integer = std::get_if<int16_t>(&item)) {
            appendInteger(out, *integer);
        } else {
            appendSingle(out, std::get<float>(item));
        }
    }
    out.append("\r\n");
}

}  // namespace tinta::files
