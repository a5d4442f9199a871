#include "files/measured/text_lines.h"

#include <algorithm>
#include <utility>

#include "core/number_grammar.h"

namespace tinta::files {

bool isBlankOrComment(std::string_view line) {
    const std::string_view trimmed = trimBlanks(line);
    return trimmed.empty() || trimmed.front() == '#';
}

char decimalMarkOf(Separator separator) { return separator == Separator::Semicolon ? ',' : '.'; }

namespace {

constexpr std::array<char, 3> kSeparators{'\t', ';', ','};
constexpr std::array<Separator, 3> kSeparatorKinds{Separator::Tab, Separator::Semicolon,
                                                   Separator::Comma};

bool isSeparatorChar(char c) { return c == '\t' || c == ';' || c == ','; }

// line with each field in double quotes (as core::FieldSplitter takes them:
// opening the field, closing before its end) replaced by "q", a name that
// holds no separator.  A quote that does not close so stays as it is.
std::string withoutQuotes(std::string_view line) {
    std::string text;
    text.reserve(line.size());
    std::size_t pos = 0;
    bool fieldStart = true;
    while (pos < line.size()) {
        const char c = line[pos];
        if (fieldStart && c == '"') {
            std::size_t close = pos + 1;
            while (close < line.size()) {
                if (line[close] == '"' && close + 1 < line.size() && line[close + 1] == '"') {
                    close += 2;
                } else if (line[close] == '"') {
                    break;
                } else {
                    ++close;
                }
            }
            std::size_t after = close + 1;
            while (after < line.size() && line[after] == ' ') ++after;
            if (close < line.size() &&
                (after == line.size() || isSeparatorChar(line[after]) || after > close + 1)) {
                text += 'q';
                pos = close + 1;
                fieldStart = false;
                continue;
            }
        }
        text += c;
        fieldStart = isSeparatorChar(c) || (c == ' ' && fieldStart);
        ++pos;
    }
    return text;
}

bool looksLikeName(std::string_view field, char mark) {
    if (readNumberToken(field, mark)) return false;
    return std::any_of(field.begin(), field.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    });
}

// Whether line, split at each separator d, holds separator c only in names:
// it is the header (first), whose first field and each field holding c are
// names, or a row of a name and numbers.
bool onlyInNames(std::string_view line, std::size_t c, std::size_t d, bool first) {
    const char mark = decimalMarkOf(kSeparatorKinds[d]);
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find(kSeparators[d], start);
        fields.push_back(
            trimBlanks(line.substr(start, end == line.npos ? line.npos : end - start)));
        if (end == line.npos) break;
        start = end + 1;
    }
    if (!looksLikeName(fields.front(), mark)) return false;
    if (first) {
        return std::all_of(fields.begin(), fields.end(), [&](std::string_view field) {
            return field.find(kSeparators[c]) == field.npos || looksLikeName(field, mark);
        });
    }
    if (fields.size() > 2 && fields.back().empty()) fields.pop_back();  // a spreadsheet's last ","
    return fields.size() >= 2 && std::all_of(fields.begin() + 1, fields.end(), [&](auto field) {
               return readNumberToken(field, mark).has_value();
           });
}

}  // namespace

void SeparatorChoice::add(std::string_view line) {
    const bool first = std::exchange(m_first, false);
    if (line.find_first_of("\t;,") == line.npos) return;
    // A line of a wide table may hold a hundred thousand characters, and
    // most hold no quote at all.
    const bool quoted = line.find('"') != line.npos;
    const std::string unquoted = quoted ? withoutQuotes(line) : std::string();
    const std::string_view text = quoted ? std::string_view(unquoted) : line;
    for (std::size_t c = 0; c < kSeparators.size(); ++c) {
        if (text.find(kSeparators[c]) == text.npos) continue;
        m_present[c] = true;
        for (std::size_t d = c + 1; d < kSeparators.size(); ++d) {
            m_onlyInNames[c][d] = m_onlyInNames[c][d] && onlyInNames(text, c, d, first);
        }
    }
}

Separator SeparatorChoice::separator() const {
    // The last separator the lines hold under which every earlier one lies
    // only in names; the first they hold always is one.
    for (std::size_t d = kSeparators.size(); d-- > 0;) {
        if (!m_present[d]) continue;
        bool earlierInNames = true;
        for (std::size_t c = 0; c < d; ++c) {
            earlierInNames = earlierInNames && (!m_present[c] || m_onlyInNames[c][d]);
        }
        if (earlierInNames) return kSeparatorKinds[d];
    }
    return Separator::Blanks;
}

Separator separatorOf(std::span<const std::string_view> lines) {
    SeparatorChoice choice;
    for (const std::string_view line : lines) choice.add(line);
    return choice.separator();
}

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
