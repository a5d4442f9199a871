// rate/output.cpp
#include "rate/output.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "rate/parallel.h"
#include "rate/report_format.h"

namespace tinta::rate {
namespace {

constexpr std::array<std::string_view, 9> kAreaKeys = {
    "area10", "area20", "area30", "area40", "area50", "area60", "area70", "area80", "area90"};

// Long outputs leave in pieces of about this size.
constexpr std::size_t kFlushBytes = 1 << 20;

void flushIfFull(std::ostream& out, std::string& text, bool last = false) {
    if (last || text.size() >= kFlushBytes) {
        out.write(text.data(), std::streamsize(text.size()));
        text.clear();
    }
}

// ---- text ----

std::string printableName(std::string_view name) {
    std::string text(name);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    return text;
}

// Characters on screen, counting a UTF-8 sequence as one.
std::size_t displayWidth(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::vector<std::string> textCells(const OutputRow& row) {
    const core::LightColorimetry& c = row.light->colorimetry;
    const core::SolidSummary& s = row.light->summary;
    std::vector<std::string> cells = {printableName(row.name),
                                      formatReportNumber(c.x, "0.#00"),
                                      formatReportNumber(c.y, "0.#00"),
                                      formatReportNumber(c.un, "0.0000"),
                                      formatReportNumber(c.vn, "0.0000"),
                                      formatReportNumber(c.efficacy, "###"),
                                      std::to_string(c.red),
                                      std::to_string(c.green),
                                      std::to_string(c.blue)};
    for (const float area : s.area) cells.push_back(formatReportNumber(area, "######"));
    cells.push_back(formatReportNumber(s.volume, "#######"));
    cells.push_back(formatReportNumber(s.capacity, "0.00"));
    return cells;
}

void writeText(std::ostream& out, std::span<const OutputRow> rows, int jobs) {
    std::vector<std::string> heading = {"name",     "x",   "y",     "un",  "vn",
                                        "efficacy", "red", "green", "blue"};
    heading.insert(heading.end(), kAreaKeys.begin(), kAreaKeys.end());
    heading.push_back("volume");
    heading.push_back("capacity");

    std::vector<std::vector<std::string>> table(rows.size() + 1);
    table[0] = heading;
    parallelFor(rows.size(), jobs, 64, [&](std::size_t i) { table[i + 1] = textCells(rows[i]); });
    std::vector<std::size_t> widths(heading.size(), 0);
    for (const auto& cells : table) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            widths[i] = std::max(widths[i], displayWidth(cells[i]));
        }
    }
    std::string text;
    for (const auto& cells : table) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string padding(widths[i] - displayWidth(cells[i]), ' ');
            if (i > 0) text += "  ";
            // The name reads from the left, numbers line up on their last digit.
            text += i == 0 ? cells[i] + padding : padding + cells[i];
        }
        text += '\n';
        flushIfFull(out, text);
    }
    flushIfFull(out, text, true);
}

// ---- csv ----

void appendCsvName(std::string& text, std::string_view name) {
    const bool quote = name.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!name.empty() && (name.front() == ' ' || name.front() == '\t' ||
                                          name.back() == ' ' || name.back() == '\t'));
    if (!quote) {
        text += name;
        return;
    }
    text += '"';
    for (const char c : name) {
        if (c == '"') text += '"';
        text += c;
    }
    text += '"';
}

void appendShortestAfter(std::string& text, std::string_view separator, float value) {
    text += separator;
    appendShortest(text, value);
}

void appendCsvRow(std::string& text, const OutputRow& row) {
    const core::LightColorimetry& c = row.light->colorimetry;
    const core::SolidSummary& s = row.light->summary;
    appendCsvName(text, row.name);
    for (const float value : {c.x, c.y, c.un, c.vn, c.efficacy}) {
        appendShortestAfter(text, ",", value);
    }
    for (const int channel : {int(c.red), int(c.green), int(c.blue)}) {
        (text += ',') += std::to_string(channel);
    }
    for (const float area : s.area) appendShortestAfter(text, ",", area);
    appendShortestAfter(text, ",", s.volume);
    appendShortestAfter(text, ",", s.capacity);
    text += '\n';
}

// ---- json ----

// The length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t utf8Length(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    if (text.size() < length || at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    }
    return length;
}

void appendJsonString(std::string& text, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    text += '"';
    while (!value.empty()) {
        const auto byte = static_cast<unsigned char>(value[0]);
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

void appendJsonNumber(std::string& text, std::string_view key, float value) {
    ((text += ",\"") += key) += "\":";
    appendShortest(text, value);
}

void appendJsonRow(std::string& text, const OutputRow& row, bool first) {
    const core::LightColorimetry& c = row.light->colorimetry;
    const core::SolidSummary& s = row.light->summary;
    text += first ? "\n  {\"name\":" : ",\n  {\"name\":";
    appendJsonString(text, row.name);
    appendJsonNumber(text, "x", c.x);
    appendJsonNumber(text, "y", c.y);
    appendJsonNumber(text, "un", c.un);
    appendJsonNumber(text, "vn", c.vn);
    appendJsonNumber(text, "efficacy", c.efficacy);
    text += ",\"red\":" + std::to_string(c.red) + ",\"green\":" + std::to_string(c.green) +
            ",\"blue\":" + std::to_string(c.blue) + ",\"areas\":[";
    for (std::size_t level = 0; level < s.area.size(); ++level) {
        if (level > 0) text += ',';
        appendShortest(text, s.area[level]);
    }
    text += ']';
    appendJsonNumber(text, "volume", s.volume);
    appendJsonNumber(text, "capacity", s.capacity);
    text += '}';
}

// ---- all formats ----

// Formats the rows block by block on up to jobs threads and writes the
// blocks in order, a window of blocks at a time so that a long output is
// never all in memory.
void writeRows(std::ostream& out, std::size_t count, int jobs,
               const std::function<void(std::string&, std::size_t)>& appendRow) {
    constexpr std::size_t kBlock = 256;
    const std::size_t window = kBlock * 4 * std::size_t(std::max(jobs, 1));
    std::vector<std::string> blocks;
    for (std::size_t first = 0; first < count; first += window) {
        const std::size_t last = std::min(first + window, count);
        blocks.assign((last - first + kBlock - 1) / kBlock, std::string());
        parallelFor(blocks.size(), jobs, 1, [&](std::size_t b) {
            const std::size_t from = first + b * kBlock;
            for (std::size_t i = from; i < std::min(from + kBlock, last); ++i) {
                appendRow(blocks[b], i);
            }
        });
        for (const std::string& block : blocks) {
            out.write(block.data(), std::streamsize(block.size()));
        }
    }
}

}  // namespace

void writeResults(std::ostream& out, Format format, std::span<const OutputRow> rows, int jobs) {
    switch (format) {
        case Format::Text:
            return writeText(out, rows, jobs);
        case Format::Csv: {
            std::string header = "name,x,y,un,vn,efficacy,red,green,blue";
            for (const std::string_view key : kAreaKeys) (header += ',') += key;
            out << header << ",volume,capacity\n";
            return writeRows(out, rows.size(), jobs, [&](std::string& text, std::size_t i) {
                appendCsvRow(text, rows[i]);
            });
        }
        case Format::Json:
            out << '[';
            writeRows(out, rows.size(), jobs, [&](std::string& text, std::size_t i) {
                appendJsonRow(text, rows[i], i == 0);
            });
            out << (rows.empty() ? "]\n" : "\n]\n");
            return;
    }
}

}  // namespace tinta::rate
