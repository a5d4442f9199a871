// rate/output.cpp
#include "rate/output.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/display_format.h"

namespace tinta::rate {
namespace {

// Characters on screen, counting a UTF-8 sequence as one.
std::size_t displayWidth(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are not counted, so the two bytes
    // of "é" count as one.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Calls visit(label, index) for every value of column, in order.
template <class Visit>
void forEachValue(const Column& column, Visit&& visit) {
    // A column with one value is labelled by its key and visited with index 0; labels is read only
    // when there are several.
    for (int i = 0; i < column.count; ++i) {
        visit(column.count > 1 ? column.labels[std::size_t(i)] : column.key, i);
    }
}

// A Text or Category column: its values are words, not numbers.
bool isWords(const Column& column) {
    return column.kind == CellKind::Text || column.kind == CellKind::Category;
}

// A number cell's value; one beyond single precision (an alpha-opic
// irradiance of a light scaled near 3.4e38 lx) has none, as JSON has no
// infinity and a spreadsheet would read "inf" as text.
std::optional<float> numberOf(const Column& column, const OutputRow& row, int index) {
    const std::optional<float> value = column.number(row, index);
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

bool hasValue(const Column& column, const OutputRow& row, int index) {
    return isWords(column) ? column.text(row, index).has_value()
                           : numberOf(column, row, index).has_value();
}

// Shared by csv and json, so both print a value with the same digits. The cast for an integer
// column drops any fraction.
void appendNumber(std::string& text, const Column& column, float value) {
    if (column.kind == CellKind::Integer) {
        text += std::to_string(static_cast<long long>(value));
    } else {
        appendShortest(text, value);
    }
}

// ---- text ----

void appendPadded(std::string& text, std::string_view cell, int width, bool left) {
    // Padding goes by characters shown and not by bytes, or a name with accents would shift the
    // rest of its row.
    const std::size_t shown = displayWidth(cell);
    // A cell as wide as the column or wider gets no padding; without the test the unsigned
    // subtraction would wrap round to a huge length.
    const std::string padding(shown < std::size_t(width) ? std::size_t(width) - shown : 0, ' ');
    // The name reads from the left, numbers line up on their last digit.
    if (left) {
        (text += cell) += padding;
    } else {
        (text += padding) += cell;
    }
}

// text cut to at most width characters on screen, its last one "…" where
// anything was cut, never inside a UTF-8 sequence.
std::string cutToWidth(std::string text, int width) {
    if (displayWidth(text) <= std::size_t(width)) return text;
    std::size_t end = 0;
    for (int shown = 0; shown < width - 1; ++shown) {
        do ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    }
    text.resize(end);
    return text + "\u2026";
}

// A column's heading in the text table: its key or label, and its unit.
std::string textHeading(const Column& column, std::string_view label) {
    std::string heading(label);
    if (!column.unit.empty()) (heading += ' ') += column.unit;
    return heading;
}

// The column's width in the text table: wide enough for its heading too.
int textWidth(const Column& column, std::string_view label) {
    return std::max(column.width, int(displayWidth(textHeading(column, label))));
}

std::string textCell(const Column& column, const OutputRow& row, int index) {
    if (isWords(column)) {
        return cutToWidth(oneLine(column.text(row, index).value_or("")), column.width);
    }
    const std::optional<float> value = numberOf(column, row, index);
    if (!value) return {};
    if (column.kind == CellKind::Integer) return std::to_string(static_cast<long long>(*value));
    return core::formatDisplay(*value, column.pattern);
}

void appendTextRow(std::string& text, const OutputRow* row, bool metrics) {
    bool first = true;
    for (const Column& column : outputColumns(metrics)) {
        if (column.jsonOnly || column.notInText) continue;
        forEachValue(column, [&](std::string_view label, int index) {
            if (!first) text += "  ";
            first = false;
            const bool left = isWords(column);
            // An object's values are headed by their members' names.
            const std::string_view heading =
                column.members.empty() ? label : column.members[std::size_t(index)];
            appendPadded(text, row ? textCell(column, *row, index) : textHeading(column, heading),
                         textWidth(column, heading), left);
        });
    }
    // The last column may be text: no blanks at the end of a line.
    text.erase(text.find_last_not_of(' ') + 1);
    text += '\n';
}

// ---- csv ----

}  // namespace

void appendCsvText(std::string& text, std::string_view value) {
    // Control characters are replaced first, so no line break can split a row and the quoting test
    // below need not look for one. The formula test must therefore look at value: a leading tab is
    // already "?" in cell. A tab followed by "x" comes out as "'?x".
    std::string cell = oneLine(value);
    // A spreadsheet reads a cell that starts so as a formula.
    if (!value.empty() &&
        std::string_view("=+-@\t\r").find(value.front()) != std::string_view::npos) {
        cell.insert(cell.begin(), '\'');
    }
    // Blanks at either end are quoted as well, for readers that trim bare fields. The cell a "b"
    // is written as "a ""b""", with each inner quote doubled.
    const bool quote = cell.find_first_of(",\"") != std::string::npos ||
                       (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
    if (!quote) {
        text += cell;
        return;
    }
    text += '"';
    for (const char c : cell) {
        if (c == '"') text += '"';
        text += c;
    }
    text += '"';
}

namespace {

void appendCsvRow(std::string& text, const OutputRow& row, bool metrics) {
    bool first = true;
    for (const Column& column : outputColumns(metrics)) {
        if (column.jsonOnly || column.textOnly) continue;
        forEachValue(column, [&](std::string_view, int index) {
            if (!first) text += ',';
            first = false;
            if (isWords(column)) {
                appendCsvText(text, column.text(row, index).value_or(""));
            } else if (const std::optional<float> value = numberOf(column, row, index)) {
                appendNumber(text, column, *value);
            }
        });
    }
    text += '\n';
}

// ---- json ----

}  // namespace

void appendJsonString(std::string& text, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    text += '"';
    while (!value.empty()) {
        const auto byte = static_cast<unsigned char>(value[0]);
        // The text is taken one UTF-8 sequence at a time. It is not empty here, so a length of 0
        // means a malformed sequence: one byte is replaced and reading resumes at the next, which
        // keeps the output valid UTF-8.
        const std::size_t length = utf8Length(value);
        if (length == 0) {
            text += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
            value.remove_prefix(1);
            continue;
        }
        if (byte == '"' || byte == '\\') {
            (text += '\\') += char(byte);
        } else if (byte < 0x20) {
            ((text += "\\u00") += kHex[byte >> 4]) += kHex[byte & 15];
        } else {
            text.append(value.substr(0, length));
        }
        value.remove_prefix(length);
    }
    text += '"';
}

namespace {

void appendJsonValue(std::string& text, const Column& column, const OutputRow& row, int index) {
    if (column.kind == CellKind::Readings) {
        const files::Readings* readings = column.readings(row);
        if (!readings) return void(text += "null");
        text += '{';
        for (std::size_t i = 0; i < readings->size(); ++i) {
            if (i > 0) text += ',';
            appendJsonString(text, (*readings)[i].first);
            text += ':';
            appendJsonString(text, (*readings)[i].second);
        }
        text += '}';
        return;
    }
    if (isWords(column)) {
        const std::optional<std::string_view> value = column.text(row, index);
        return value ? appendJsonString(text, *value) : void(text += "null");
    }
    const std::optional<float> value = numberOf(column, row, index);
    if (value) {
        appendNumber(text, column, *value);
    } else {
        text += "null";
    }
}

void appendJsonRow(std::string& text, const OutputRow& row, bool first, bool metrics) {
    text += first ? "\n  {" : ",\n  {";
    bool firstKey = true;
    for (const Column& column : outputColumns(metrics)) {
        if (column.textOnly) continue;
        if (!firstKey) text += ',';
        firstKey = false;
        appendJsonString(text, column.key);
        text += ':';
        bool any = column.count == 1;
        for (int i = 0; i < column.count && !any; ++i) any = hasValue(column, row, i);
        // An array with no value at all is null as a whole; an object keeps
        // its members, each null.
        const bool object = !column.members.empty();
        if (column.count == 1 || (!any && !object)) {
            column.count == 1 ? appendJsonValue(text, column, row, 0) : void(text += "null");
            continue;
        }
        text += object ? '{' : '[';
        for (int i = 0; i < column.count; ++i) {
            if (i > 0) text += ',';
            if (object) {
                appendJsonString(text, column.members[std::size_t(i)]);
                text += ':';
            }
            appendJsonValue(text, column, row, i);
        }
        text += object ? '}' : ']';
    }
    text += '}';
}

}  // namespace

std::string outputHead(Format format, bool metrics) {
    std::string text;
    switch (format) {
        case Format::Text:
            appendTextRow(text, nullptr, metrics);
            break;
        case Format::Csv: {
            bool first = true;
            // The same columns in the same order as appendCsvRow writes them.
            for (const Column& column : outputColumns(metrics)) {
                if (column.jsonOnly || column.textOnly) continue;
                forEachValue(column, [&](std::string_view label, int) {
                    if (!first) text += ',';
                    first = false;
                    text += label;
                });
            }
            text += '\n';
            break;
        }
        case Format::Json:
            text = "[";
            break;
    }
    return text;
}

// first matters only for json, where it decides the comma; text and csv rows end their own lines.
void appendOutputRow(std::string& text, Format format, const OutputRow& row, bool first,
                     bool metrics) {
    switch (format) {
        case Format::Text:
            return appendTextRow(text, &row, metrics);
        case Format::Csv:
            return appendCsvRow(text, row, metrics);
        case Format::Json:
            return appendJsonRow(text, row, first, metrics);
    }
}

std::string outputTail(Format format, bool anyRow) {
    if (format != Format::Json) return {};
    // Completes the "[" of outputHead: without rows the output is "[]", and with rows the line
    // break the last object left off comes first.
    return anyRow ? "\n]\n" : "]\n";
}

// Bytes from 0x80 up are kept, so UTF-8 names come through whole, and the length in bytes does not
// change.
std::string oneLine(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(),
        [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7f;
        },
        '?');
    return line;
}

void appendShortest(std::string& out, float value) {
    char buffer[32];
    // Without a precision, to_chars gives the shortest digits that read back as the same float,
    // with "." whatever the locale: 0.1f gives "0.1". The longest float takes about half of the
    // buffer, so the error code is not looked at.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

}  // namespace tinta::rate
