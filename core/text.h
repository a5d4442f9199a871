// core/text.h
// The text toolkit every reader shares: blanks, lines with their numbers and
// fields.  Numbers within fields are read by core/number_grammar.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace tinta::core {

// A blank: space, tab, or a CR that does not end a line.
[[nodiscard]] constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// text without blanks at either end.
[[nodiscard]] std::string_view trimBlanks(std::string_view text);

// c in lower case when it is an ASCII capital, else c.
[[nodiscard]] constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether text ends with suffix, ASCII letters in either case ("lamp.SPD"
// ends with ".spd"; other bytes must match exactly).
[[nodiscard]] bool endsWithIgnoringCase(std::string_view text, std::string_view suffix);

// The UTF-8 byte-order mark some editors write at a file's start.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct TextLine {
    std::string_view text;    // without its line end
    std::int64_t number = 0;  // from the walker's first line number
};

// Walks text line by line.  A line ends at LF, a CR before the LF being
// dropped; in a text that holds no LF at all, a line ends at CR (old
// Macintosh line ends).  A last line without its line end still counts.
class LineWalker {
public:
    // text's first line is line firstNumber; a leading byte-order mark is
    // skipped when text is the start of its file.
    explicit LineWalker(std::string_view text, std::int64_t firstNumber = 1,
                        bool atFileStart = true);
    // The next line, false at the end.
    bool next(TextLine& line);
    // The text after the lines returned so far.
    [[nodiscard]] std::string_view rest() const { return m_rest; }

private:
    std::string_view m_rest;
    std::int64_t m_number = 0;
    char m_end = '\n';
};

// How fields are separated.  With Blanks, runs of blanks separate and no
// field is empty; with the others each separator ends a field.
enum class Separator { Tab, Semicolon, Comma, Blanks };

// Splits lines into fields, each without the blanks around it.  A field in
// double quotes loses them, "" inside standing for one quote, and may hold
// the separator.  The fields stay valid until the next split and while the
// line's text does.
class FieldSplitter {
public:
    // Splits line.  Fails, naming the field, when a quote opens and does not
    // close, or when text follows a closing quote within the field.
    Status split(std::string_view line, Separator separator);

    [[nodiscard]] const std::vector<std::string_view>& fields() const { return m_fields; }
    // Where each field begins in the line (its quote or first character):
    // the rest of the line from there splits into the same fields on.
    [[nodiscard]] const std::vector<std::size_t>& starts() const { return m_starts; }
    // The last field, as readers drop a trailing empty one.
    void dropLast() {
        m_fields.pop_back();
        m_starts.pop_back();
    }

private:
    std::vector<std::string_view> m_fields;
    std::vector<std::size_t> m_starts;
    std::string m_unquoted;  // the fields that held "", with one quote each
};

}  // namespace tinta::core
