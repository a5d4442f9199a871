// files/measured/text_lines.h
// What the measured text readers share beyond core/text.h: comments, the
// separator and decimal mark of a file, the number grammar with that mark,
// and where-it-went-wrong messages.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/text.h"

namespace tinta::files {

using core::LineWalker;
using core::TextLine;
using core::trimBlanks;

// True for a line that holds nothing, or a comment ("#" first).
[[nodiscard]] bool isBlankOrComment(std::string_view line);

using core::Separator;

// The separator a file uses, decided once from its first lines, added in
// turn: tab, else semicolon, else comma, else blanks, whichever any of them
// holds first in that order.  A light's name does not decide it: text in
// double quotes counts for nothing, and a tab or semicolon is passed over
// for a later separator when every line that holds it holds it only in
// names under that one: in the header (the first line, when its first
// field is a name), or in a row's first field, a name, followed by numbers
// only ("lamp; warm,1,2,3").
class SeparatorChoice {
public:
    void add(std::string_view line);
    [[nodiscard]] Separator separator() const;

private:
    bool m_first = true;
    std::array<bool, 3> m_present{};  // tab, semicolon, comma, outside quotes
    // m_onlyInNames[c][d]: each line that holds separator c holds it only in
    // names when split by the later separator d.
    std::array<std::array<bool, 3>, 3> m_onlyInNames{
        {{true, true, true}, {true, true, true}, {true, true, true}}};
};

// SeparatorChoice over lines.
[[nodiscard]] Separator separatorOf(std::span<const std::string_view> lines);

// Semicolon-separated files may write the decimal comma, as spreadsheets do
// in many locales, or the point, as many tools do: their mark is ",", which
// readNumberToken takes to mean either.  Every other file writes ".".
[[nodiscard]] char decimalMarkOf(Separator separator);

// One number in the house grammar (core::parseNumber) with decimalMark as
// the mark, "," taking "." as well: a field has at most one mark, either,
// and no digit grouping ("1.000,5" is not a number).  Empty when text is not
// a number or lies outside single precision.
[[nodiscard]] std::optional<float> readNumberToken(std::string_view text, char decimalMark);

// A wavelength: the same, read in double so that a fine grid reads exactly.
[[nodiscard]] std::optional<double> readWavelengthToken(std::string_view text, char decimalMark);

// "source:line: what "text"", the text trimmed and quoted as
// core::quoteToken quotes it.
[[nodiscard]] core::Error errorAt(std::string_view source, std::int64_t line, std::string_view what,
                                  std::string_view text);

// errorAt for a token that readNumberToken refused: "subject is not a
// number: "x"" or "subject lies outside single precision ...".
[[nodiscard]] core::Error numberErrorAt(std::string_view source, std::int64_t line,
                                        std::string_view subject, std::string_view token,
                                        char decimalMark);

}  // namespace tinta::files
