// rate/csv_table.cpp
#include "rate/csv_table.h"

#include <algorithm>
#include <string>

#include "core/number_grammar.h"

namespace tinta::rate {
namespace {

struct Field {
    std::string_view text;  // without the blanks around it and without its quotes
    bool quoted = false;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && isBlank(*first)) ++first;
    while (last != first && isBlank(last[-1])) --last;
    return {first, std::size_t(last - first)};
}

// Splits one line into fields.  Fails only on a badly quoted field.
std::string splitFields(std::string_view line, std::vector<Field>& fields) {
    fields.clear();
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        if (pos < line.size() && line[pos] == '"') {
            std::size_t close = pos + 1;
            while (close < line.size() &&
                   !(line[close] == '"' && (close + 1 == line.size() || line[close + 1] != '"'))) {
                close += line[close] == '"' ? 2 : 1;
            }
            if (close >= line.size()) {
                return "field " + std::to_string(fields.size() + 1) +
                       " opens a quote that is not closed";
            }
            fields.push_back({line.substr(pos + 1, close - pos - 1), true});
            pos = close + 1;
            while (pos < line.size() && isBlank(line[pos])) ++pos;
            if (pos < line.size() && line[pos] != ',') {
                return "field " + std::to_string(fields.size()) +
                       " has text after its closing quote";
            }
        } else {
            const std::size_t comma = std::min(line.find(',', pos), line.size());
            fields.push_back({trimBlanks(line.substr(pos, comma - pos)), false});
            pos = comma;
        }
        if (pos >= line.size()) return {};
        ++pos;  // the comma
    }
}

// The next line of text without its line end; text moves past it.
std::string_view nextLine(std::string_view& text) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// How many lines of text are not blank: the lights parseCsvRows appends.
std::size_t countRows(std::string_view text) {
    std::size_t rows = 0;
    while (!text.empty()) rows += trimBlanks(nextLine(text)).empty() ? 0 : 1;
    return rows;
}

std::string unquote(const Field& field) {
    if (!field.quoted) return std::string(field.text);
    std::string text;
    text.reserve(field.text.size());
    for (std::size_t i = 0; i < field.text.size(); ++i) {
        text += field.text[i];
        if (field.text[i] == '"') ++i;  // "" stands for one quote
    }
    return text;
}

// Fills light from a row's fields, or sets its problem.
void readRow(const std::vector<Field>& fields, LightInput& light) {
    light.name = unquote(fields[0]);
    const std::size_t values = fields.size() - 1;
    if (values != core::kBands) {
        light.problem = "has " + std::to_string(values) + " values after the name, not 39";
        return;
    }
    for (std::size_t i = 0; i < values; ++i) {
        const std::string_view text = fields[i + 1].text;
        const core::NumberStatus status = core::parseNumber(text, light.spectrum[i]);
        if (status == core::NumberStatus::Number) continue;
        const std::string where =
            "value " + std::to_string(i + 1) + " (" + std::to_string(380 + 10 * i) + " nm)";
        light.problem = text.empty() ? where + " is empty"
                                     : where + ", " + core::quoteToken(text) + ", " +
                                           std::string(core::numberProblem(status));
        return;
    }
}

// Reads a row of an unquoted name and 39 numbers with each number read
// straight from the line (core::parseLeadingNumber), which finds where its
// field ends on the way; the usual row is then not split into fields first.
// False, leaving light alone, for any other row: splitFields and readRow
// then read it and name what is wrong with it.
bool readPlainRow(std::string_view line, LightInput& light) {
    const std::size_t nameEnd = line.find(',');
    if (nameEnd == std::string_view::npos) return false;
    const std::string_view name = trimBlanks(line.substr(0, nameEnd));
    if (name.starts_with('"')) return false;
    core::Spectrum spectrum{};
    std::size_t pos = nameEnd;
    for (std::size_t i = 0; i < spectrum.size(); ++i) {
        ++pos;  // the comma before the value
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        const std::size_t length = core::parseLeadingNumber(line.substr(pos), spectrum[i]);
        if (length == 0) return false;
        pos += length;
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        const bool fieldEnds =
            i + 1 == spectrum.size() ? pos == line.size() : pos < line.size() && line[pos] == ',';
        if (!fieldEnds) return false;
    }
    light.name = name;
    light.spectrum = spectrum;
    return true;
}

bool isWavelengthHeader(const std::vector<Field>& fields) {
    if (fields.size() != 1 + std::size_t(core::kBands)) return false;
    for (int i = 0; i < core::kBands; ++i) {
        float value = 0;
        if (core::parseNumber(fields[std::size_t(i) + 1].text, value) !=
                core::NumberStatus::Number ||
            value != float(380 + 10 * i)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isHeaderLine(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::vector<Field> fields;
    if (!splitFields(line, fields).empty()) return false;
    float ignored = 0;
    return fields.size() < 2 ||
           core::parseNumber(fields[1].text, ignored) == core::NumberStatus::NotANumber ||
           isWavelengthHeader(fields);
}

void parseCsvRows(std::string_view text, std::int64_t firstLine, std::string_view source,
                  std::vector<LightInput>& lights) {
    // Room for every row at once, so that the lights are not moved (and
    // their memory touched anew) as the vector grows; still doubling, for
    // callers that append chunk by chunk.
    const std::size_t rows = countRows(text);
    if (lights.size() + rows > lights.capacity()) {
        lights.reserve(std::max(lights.size() + rows, 2 * lights.capacity()));
    }
    std::vector<Field> fields;
    for (std::int64_t lineNumber = firstLine; !text.empty(); ++lineNumber) {
        std::string_view line = nextLine(text);
        if (trimBlanks(line).empty()) continue;
        LightInput& light = lights.emplace_back();
        light.source = source;
        light.line = lineNumber;
        if (readPlainRow(line, light)) continue;
        if (std::string problem = splitFields(line, fields); !problem.empty()) {
            light.problem = std::move(problem);
        } else {
            readRow(fields, light);
        }
    }
}

TableHead readTableHead(std::string_view text, bool atStart, bool atEnd) {
    TableHead head;
    if (atStart) {
        if (text.size() < 3 && !atEnd) return head;
        if (text.starts_with("\xEF\xBB\xBF")) head.bytes = 3;
    }
    head.done = atEnd;
    while (head.bytes < text.size()) {
        const std::size_t end = text.find('\n', head.bytes);
        if (end == std::string_view::npos && !atEnd) break;  // the line is not complete yet
        const std::size_t lineEnd = std::min(end, text.size());
        const std::string_view line = text.substr(head.bytes, lineEnd - head.bytes);
        const std::size_t next = std::min(lineEnd + 1, text.size());
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
            if (isHeaderLine(line)) {
                head.bytes = next;
                ++head.lines;
            }
            head.done = true;
            break;
        }
        head.bytes = next;
        ++head.lines;
    }
    return head;
}

std::vector<LightInput> parseCsvTable(std::string_view text, std::string_view source) {
    const TableHead head = readTableHead(text, true, true);
    std::vector<LightInput> lights;
    parseCsvRows(text.substr(head.bytes), 1 + head.lines, source, lights);
    return lights;
}

}  // namespace tinta::rate
