// files/measured/text_lines.h
// The pieces the text readers share: lines with their numbers, fields, the
// number grammar with the file's decimal mark, and where-it-went-wrong
// messages.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tinta::files {

struct TextLine {
    std::string_view text;  // without its line end
    int number = 0;         // from 1
};

// Walks text line by line: a leading UTF-8 byte-order mark is skipped, a
// line ends at LF, a CR before it is dropped.
class LineWalker {
public:
    explicit LineWalker(std::string_view text);
    // The next line, false at the end.
    bool next(TextLine& line);

private:
    std::string_view m_rest;
    int m_number = 0;
};

// Without blanks, tabs and CR at either end.
[[nodiscard]] std::string_view trimBlanks(std::string_view text);

// True for a line that holds nothing, or a comment ("#" first).
[[nodiscard]] bool isBlankOrComment(std::string_view line);

enum class Separator { Tab, Semicolon, Comma, Blanks };

// The separator a file uses, decided once from its first lines: tab, else
// semicolon, else comma, else blanks, whichever any of them holds first in
// that order.
[[nodiscard]] Separator separatorOf(std::span<const std::string_view> lines);

// Semicolon-separated files may write the decimal comma, as spreadsheets do
// in many locales; every other file writes ".".
[[nodiscard]] char decimalMarkOf(Separator separator);

// Splits line into its fields, each trimmed; with Blanks, runs of blanks
// and tabs separate and empty fields do not occur.  A field in double
// quotes loses them ("" stands for one quote).
void splitFields(std::string_view line, Separator separator, std::vector<std::string_view>& fields);

// The field without its surrounding double quotes, "" read as one quote.
[[nodiscard]] std::string unquoted(std::string_view field);

// One number in the house grammar (core::parseNumber) with decimalMark as
// the mark; empty when text is not a number or lies outside single precision.
[[nodiscard]] std::optional<float> readNumberToken(std::string_view text, char decimalMark);

// A wavelength: the same, read in double so that a fine grid reads exactly.
[[nodiscard]] std::optional<double> readWavelengthToken(std::string_view text, char decimalMark);

// "source:line: what "text"", the text trimmed and quoted as
// core::quoteToken quotes it.
[[nodiscard]] core::Error errorAt(std::string_view source, int line, std::string_view what,
                                  std::string_view text);

// errorAt for a token that readNumberToken refused: "subject is not a
// number: "x"" or "subject lies outside single precision ...".
[[nodiscard]] core::Error numberErrorAt(std::string_view source, int line, std::string_view subject,
                                        std::string_view token, char decimalMark);

}  // namespace tinta::files
