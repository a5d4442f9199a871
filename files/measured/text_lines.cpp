#include "files/measured/text_lines.h"

#include <algorithm>

#include "core/number_grammar.h"

namespace tinta::files {

LineWalker::LineWalker(std::string_view text) : m_rest(text) {
    if (m_rest.starts_with("\xEF\xBB\xBF")) m_rest.remove_prefix(3);
}

bool LineWalker::next(TextLine& line) {
    if (m_rest.empty()) return false;
    const std::size_t end = std::min(m_rest.find('\n'), m_rest.size());
    line.text = m_rest.substr(0, end);
    if (line.text.ends_with('\r')) line.text.remove_suffix(1);
    line.number = ++m_number;
    m_rest.remove_prefix(std::min(end + 1, m_rest.size()));
    return true;
}

std::string_view trimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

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

void splitFields(std::string_view line, Separator separator,
                 std::vector<std::string_view>& fields) {
    fields.clear();
    if (separator == Separator::Blanks) {
        std::size_t pos = 0;
        while (true) {
            pos = line.find_first_not_of(" \t\r", pos);
            if (pos == line.npos) return;
            const std::size_t end = std::min(line.find_first_of(" \t\r", pos), line.size());
            fields.push_back(line.substr(pos, end - pos));
            pos = end;
        }
    }
    const char mark = separator == Separator::Tab         ? '\t'
                      : separator == Separator::Semicolon ? ';'
                                                          : ',';
    std::size_t pos = 0;
    while (true) {
        std::size_t end = line.find(mark, pos);
        // A quoted field may hold the separator.
        const std::size_t start = line.find_first_not_of(" \t", pos);
        if (start != line.npos && start < std::min(end, line.size()) && line[start] == '"') {
            std::size_t close = start + 1;
            while (close < line.size() &&
                   !(line[close] == '"' && (close + 1 >= line.size() || line[close + 1] != '"'))) {
                close += line[close] == '"' ? 2 : 1;
            }
            end = line.find(mark, std::min(close, line.size()));
        }
        const std::size_t stop = std::min(end, line.size());
        fields.push_back(trimBlanks(line.substr(pos, stop - pos)));
        if (end == line.npos) return;
        pos = end + 1;
    }
}

std::string unquoted(std::string_view field) {
    if (field.size() < 2 || field.front() != '"' || field.back() != '"') return std::string(field);
    field = field.substr(1, field.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        text += field[i];
        if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
    }
    return text;
}

std::optional<float> readNumberToken(std::string_view text, char decimalMark) {
    float value = 0;
    if (core::parseNumber(text, value, decimalMark) != core::NumberStatus::Number) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> readWavelengthToken(std::string_view text, char decimalMark) {
    double value = 0;
    if (core::parseNumber(text, value, decimalMark) != core::NumberStatus::Number) {
        return std::nullopt;
    }
    return value;
}

core::Error errorAt(std::string_view source, int line, std::string_view what,
                    std::string_view text) {
    return core::fail(std::string(source) + ":" + std::to_string(line) + ": " + std::string(what) +
                      " " + core::quoteToken(trimBlanks(text)));
}

core::Error numberErrorAt(std::string_view source, int line, std::string_view subject,
                          std::string_view token, char decimalMark) {
    float ignored = 0;
    const core::NumberStatus status = core::parseNumber(token, ignored, decimalMark);
    return errorAt(source, line,
                   std::string(subject) + " " + std::string(core::numberProblem(status)) + ":",
                   token);
}

}  // namespace tinta::files
