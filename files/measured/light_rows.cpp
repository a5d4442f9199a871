/*
 * Turns the text of a table with one light per line into LightRow values. readLightRowsHead
 * measures what stands before the first row, and the lines after it go through readLightRow, which
 * tries the quick readPlainRow and falls back to the field splitter and readFields when that
 * refuses. A bad row does not end the table: its error stays in row.problem beside the rows that
 * can be used. Nothing is kept between calls, so a caller reading in chunks carries the byte and
 * line counts itself.
 */
#include "files/measured/light_rows.h"

#include "core/number_grammar.h"

namespace tinta::files {
namespace {

// Fills row from a row's fields, or sets its problem.
void readFields(const std::vector<std::string_view>& fields, LightRow& row) {
    row.name = fields[0];
    const std::size_t values = fields.size() - 1;
    // The count is judged before the values: a row of 41 fields is reported as having 40 values,
    // and none of its numbers are read.
    if (values != core::kBands) {
        row.problem =
            core::fail("has " + std::to_string(values) + " values after the name, not 39");
        return;
    }
    for (std::size_t i = 0; i < values; ++i) {
        const std::string_view text = fields[i + 1];
        // Parsed straight into row, so a failure at a later value leaves the earlier bands filled;
        // row.problem has to be looked at before the spectrum is used.
        const core::NumberStatus status = core::parseNumber(text, row.spectrum[i]);
        if (status == core::NumberStatus::Number) continue;
        // Positions count from 1 and wavelengths from 380: a bad fields[3] has i = 2 and is named
        // value 3 (400 nm).
        const std::string where =
            "value " + std::to_string(i + 1) + " (" + std::to_string(380 + 10 * i) + " nm)";
        row.problem = core::fail(text.empty() ? where + " is empty"
                                              : where + ", " + core::quoteToken(text) + ", " +
                                                    std::string(core::numberProblem(status)));
        return;
    }
}

// Reads a row of an unquoted name and 39 numbers with each number read
// straight from the line (core::parseLeadingNumber), which finds where its
// field ends on the way; the usual row is then not split into fields first.
// False, leaving row alone, for any other row: the splitter and readFields
// then read it and name what is wrong with it.
bool readPlainRow(std::string_view line, LightRow& row) {
    const std::size_t nameEnd = line.find(',');
    if (nameEnd == std::string_view::npos) return false;
    const std::string_view name = core::trimBlanks(line.substr(0, nameEnd));
    if (name.starts_with('"')) return false;
    // Filled aside and copied at the end, so that a refusal halfway leaves row as it came.
    core::Spectrum spectrum{};
    std::size_t pos = nameEnd;
    for (std::size_t i = 0; i < spectrum.size(); ++i) {
        // pos stands on a comma here, at first the one after the name, later the one the fieldEnds
        // test found. It is therefore below line.size(), and substr(pos) stays valid after the
        // step even at the line's end.
        ++pos;  // the comma before the value
        while (pos < line.size() && core::isBlank(line[pos])) ++pos;
        const std::size_t length = core::parseLeadingNumber(line.substr(pos), spectrum[i]);
        if (length == 0) return false;
        pos += length;
        while (pos < line.size() && core::isBlank(line[pos])) ++pos;
        // The 39th value must reach the end of the line and the others a comma, so 38 or 40 values
        // are refused here and then counted by readFields.
        const bool fieldEnds =
            i + 1 == spectrum.size() ? pos == line.size() : pos < line.size() && line[pos] == ',';
        if (!fieldEnds) return false;
    }
    row.name = name;
    row.spectrum = spectrum;
    return true;
}

bool isWavelengthHeader(const std::vector<std::string_view>& fields) {
    if (fields.size() != 1 + std::size_t(core::kBands)) return false;
    for (int i = 0; i < core::kBands; ++i) {
        // An exact comparison is enough, as whole numbers from 380 to 760 have exact float values.
        float value = 0;
        if (core::parseNumber(fields[std::size_t(i) + 1], value) != core::NumberStatus::Number ||
            value != float(380 + 10 * i)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isLightRowsHeader(std::string_view line) {
    core::FieldSplitter splitter;
    // A line with broken quoting is no header; readLightRow then meets it as a row and reports the
    // quoting error.
    if (!splitter.split(line, core::Separator::Comma)) return false;
    const std::vector<std::string_view>& fields = splitter.fields();
    float ignored = 0;
    // A second field refused for a reason other than NotANumber does not make a header: the line
    // stays a row, so that its value is reported and not skipped with the head.
    return fields.size() < 2 ||
           core::parseNumber(fields[1], ignored) == core::NumberStatus::NotANumber ||
           isWavelengthHeader(fields);
}

void readLightRow(std::string_view line, LightRow& row) {
    if (readPlainRow(line, row)) return;
    core::FieldSplitter splitter;
    if (auto split = splitter.split(line, core::Separator::Comma); !split) {
        row.problem = split.error();
    } else {
        readFields(splitter.fields(), row);
    }
}

std::size_t countLightRows(std::string_view text) {
    std::size_t rows = 0;
    // Same walker settings and blank test as parseLightRows, which reserves room by this count.
    core::LineWalker walker(text, 1, false);
    core::TextLine line;
    while (walker.next(line)) rows += core::trimBlanks(line.text).empty() ? 0 : 1;
    return rows;
}

LightRowsHead readLightRowsHead(std::string_view text, bool atStart, bool atEnd) {
    LightRowsHead head;
    if (atStart && text.size() < core::kByteOrderMark.size() && !atEnd) return head;
    core::LineWalker walker(text, 1, atStart);
    head.bytes = text.size() - walker.rest().size();  // the byte-order mark
    // With no more text to come, blank lines alone make a finished head; otherwise done stays
    // false and tells the caller to come back with more text.
    head.done = atEnd;
    core::TextLine line;
    while (walker.next(line)) {
        const std::size_t next = text.size() - walker.rest().size();
        if (!atEnd && text[next - 1] != '\n') break;  // the line is not complete yet
        if (!core::trimBlanks(line.text).empty()) {
            // A header is taken into the head, while a first row is left behind it for
            // parseLightRows. Both settle where the head ends.
            if (isLightRowsHeader(line.text)) {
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

std::vector<LightRow> readLightRowsTable(std::string_view text) {
    const LightRowsHead head = readLightRowsHead(text, true, true);
    std::vector<LightRow> rows;
    // After one blank line and a header head.lines is 2, so the first row is numbered 3.
    parseLightRows(text.substr(head.bytes), 1 + head.lines, rows);
    return rows;
}

}  // namespace tinta::files
