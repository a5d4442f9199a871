#include "core/number_reader.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

namespace tinta::core {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view item) {
    while (!item.empty() && isBlank(item.front())) item.remove_prefix(1);
    while (!item.empty() && isBlank(item.back())) item.remove_suffix(1);
    return item;
}

size_t skipDigits(std::string_view s, size_t i) {
    while (i < s.size() && isDigit(s[i])) ++i;
    return i;
}

// The accepted form: [+|-] digits [. [digits]] | [+|-] . digits, then an
// optional exponent e|E [+|-] digits.  Rules out what from_chars would also
// take (inf, nan, a trailing "e") and everything else that is not a number.
bool isPlainNumber(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t intStart = i;
    i = skipDigits(s, i);
    bool digits = i > intStart;
    if (i < s.size() && s[i] == '.') {
        const size_t fracStart = ++i;
        i = skipDigits(s, i);
        digits = digits || i > fracStart;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const size_t expStart = i;
        i = skipDigits(s, i);
        if (i == expStart) return false;
    }
    return i == s.size();
}

// The item as a message can quote it: short, printable.
std::string quoted(std::string_view item) {
    constexpr size_t kShown = 24;
    std::string text = "\"";
    for (size_t i = 0; i < item.size() && i < kShown; ++i) {
        const char c = item[i];
        text += (c >= ' ' && c <= '~') ? c : '?';
    }
    if (item.size() > kShown) text += "...";
    return text + "\"";
}

std::string where(int itemNumber, int lineNumber) {
    return "item " + std::to_string(itemNumber) + " (line " + std::to_string(lineNumber) + ")";
}

// Parses one checked item.  A value too small for single precision reads as
// zero of its sign; one too large is an error.
std::optional<float> toFloat(std::string_view s) {
    if (s.front() == '+') s.remove_prefix(1);
    const char* end = s.data() + s.size();
    float value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (ec == std::errc() && ptr == end) return value;
    if (ec != std::errc::result_out_of_range) return std::nullopt;
    double wide = 0;
    const auto [widePtr, wideEc] = std::from_chars(s.data(), end, wide);
    if (wideEc == std::errc() && widePtr == end && std::fabs(wide) < 1.0) {
        return std::copysign(0.0f, static_cast<float>(wide));
    }
    return std::nullopt;
}

}  // namespace

Result<std::vector<float>> readNumbers(std::string_view text, int count) {
    std::vector<float> numbers;
    if (count <= 0) return numbers;
    numbers.reserve(static_cast<size_t>(count));
    int line = 1;
    size_t pos = 0;
    while (static_cast<int>(numbers.size()) < count && pos <= text.size()) {
        const size_t sep = text.find_first_of(",\n", pos);
        const size_t stop = sep == std::string_view::npos ? text.size() : sep;
        const std::string_view item = trim(text.substr(pos, stop - pos));
        if (!item.empty()) {
            const int itemNumber = static_cast<int>(numbers.size()) + 1;
            if (!isPlainNumber(item)) {
                return fail(where(itemNumber, line) + ", " + quoted(item) + ", is not a number");
            }
            const std::optional<float> value = toFloat(item);
            if (!value) {
                return fail(where(itemNumber, line) + ", " + quoted(item) +
                            ", lies outside single precision (about 3.4e38)");
            }
            numbers.push_back(*value);
        }
        if (sep == std::string_view::npos) break;
        if (text[sep] == '\n') ++line;
        pos = sep + 1;
    }
    if (static_cast<int>(numbers.size()) < count) {
        return fail("ends after " + std::to_string(numbers.size()) + " of " +
                    std::to_string(count) + " numbers");
    }
    return numbers;
}

}  // namespace tinta::core
