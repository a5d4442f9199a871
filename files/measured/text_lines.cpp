#include "files/measured/text_lines.h"

#include <algorithm>

#include "core/number_grammar.h"

namespace tinta::files {

bool isBlankOrComment(std::string_view line) {
    const std::string_view trimmed = trimBlanks(line);
    return trimmed.empty() || trimmed.front() == '#';
}

Separator separatorOf(std::span<const std::string_view> lines) {
    const auto any = [&](char c) {
        return std::any_of(lines.begin(), lines.end(),
                           [c](std::string_view line) { return line.find(c) != line.npos; });
    };
    if (any('\t')) return Separator::Tab;
    if (any(';')) return Separator::Semicolon;
    if (any(',')) return Separator::Comma;
    return Separator::Blanks;
}

char decimalMarkOf(Separator separator) { return separator == Separator::Semicolon ? ',' : '.'; }

namespace {

// The number grammar with a file's decimal mark: "," (a semicolon file's)
// takes "." as well, either being the one mark a field may have.
template <class Real>
core::NumberStatus parseField(std::string_view text, Real& value, char decimalMark) {
    core::NumberStatus status = core::parseNumber(text, value, decimalMark);
    if (status == core::NumberStatus::NotANumber && decimalMark != '.') {
        status = core::parseNumber(text, value, '.');
    }
    return status;
}

}  // namespace

std::optional<float> readNumberToken(std::string_view text, char decimalMark) {
    float value = 0;
    if (parseField(text, value, decimalMark) != core::NumberStatus::Number) return std::nullopt;
    return value;
}

std::optional<double> readWavelengthToken(std::string_view text, char decimalMark) {
    double value = 0;
    if (parseField(text, value, decimalMark) != core::NumberStatus::Number) return std::nullopt;
    return value;
}

core::Error errorAt(std::string_view source, std::int64_t line, std::string_view what,
                    std::string_view text) {
    return core::fail(std::string(source) + ":" + std::to_string(line) + ": " + std::string(what) +
                      " " + core::quoteToken(trimBlanks(text)));
}

core::Error numberErrorAt(std::string_view source, std::int64_t line, std::string_view subject,
                          std::string_view token, char decimalMark) {
    float ignored = 0;
    const core::NumberStatus status = parseField(token, ignored, decimalMark);
    return errorAt(source, line,
                   std::string(subject) + " " + std::string(core::numberProblem(status)) + ":",
                   token);
}

}  // namespace tinta::files
