/*
 * Cuts text into numbered lines and lines into fields, mostly as views into the caller's text
 * rather than copies. LineWalker settles the line end once, in its constructor, and then consumes
 * its text from the front. FieldSplitter reads one line from left to right; the exception to the
 * views is a field with doubled quotes, which is rebuilt in a buffer the splitter owns and reuses
 * at each split.
 */
#include "core/text.h"

#include <algorithm>

namespace tinta::core {

std::string_view trimBlanks(std::string_view text) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && isBlank(*first)) ++first;
    while (last != first && isBlank(last[-1])) --last;
    return {first, std::size_t(last - first)};
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    text.remove_prefix(text.size() - suffix.size());
    // Only the tail as long as suffix is left, so one index serves both.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lowerAscii(text[i]) != lowerAscii(suffix[i])) return false;
    }
    return true;
}

// The count starts one below firstNumber because next raises it before handing it out.
LineWalker::LineWalker(std::string_view text, std::int64_t firstNumber, bool atFileStart)
    : m_rest(text), m_number(firstNumber - 1) {
    if (atFileStart && m_rest.starts_with(kByteOrderMark)) m_rest.remove_prefix(3);
    // A single LF anywhere keeps LF as the line end, and lone CRs then stay within their lines.
    if (m_rest.find('\n') == std::string_view::npos &&
        m_rest.find('\r') != std::string_view::npos) {
        m_end = '\r';
    }
}

bool LineWalker::next(TextLine& line) {
    if (m_rest.empty()) return false;
    // find gives npos on a last line without its end; min turns that into the rest of the text.
    const std::size_t end = std::min(m_rest.find(m_end), m_rest.size());
    line.text = m_rest.substr(0, end);
    if (line.text.ends_with('\r')) line.text.remove_suffix(1);
    line.number = ++m_number;
    // Steps over the line end too, but not past the text. "a\n" leaves nothing, so no empty line
    // follows it.
    m_rest.remove_prefix(std::min(end + 1, m_rest.size()));
    return true;
}

namespace {

char separatorChar(Separator separator) {
    switch (separator) {
        case Separator::Tab:
            return '\t';
        case Separator::Semicolon:
            return ';';
        case Separator::Comma:
            return ',';
        case Separator::Blanks:
            break;
    }
    return ' ';
}

std::string fieldError(std::size_t field, std::string_view what) {
    return "field " + std::to_string(field) + " " + std::string(what);
}

}  // namespace

Status FieldSplitter::split(std::string_view line, Separator separator) {
    m_fields.clear();
    m_starts.clear();
    m_unquoted.clear();
    // The unquoted text is never longer than the line, so the views into it
    // stay put.
    m_unquoted.reserve(line.size());
    const bool blanks = separator == Separator::Blanks;
    const char mark = separatorChar(separator);
    // Blanks around a field, the tab being no blank where it separates.
    const auto skipBlanks = [&](std::size_t pos) {
        while (pos < line.size() && isBlank(line[pos]) && (blanks || line[pos] != mark)) ++pos;
        return pos;
    };
    std::size_t pos = 0;
    while (true) {
        pos = skipBlanks(pos);
        // Trailing blanks add no field, and a blank line has none. With the other separators an
        // empty line goes on to give one empty field, and "a," gives two.
        if (blanks && pos == line.size()) return success();
        m_starts.push_back(pos);
        if (pos < line.size() && line[pos] == '"') {
            std::size_t close = pos + 1;
            bool doubled = false;
            while (close < line.size() && line[close] != '"') ++close;
            // A quote right after a quote is a pair within the field, not its end. In "a""b" the
            // first stop is index 2; the pair is skipped and close ends at 5.
            while (close + 1 < line.size() && line[close + 1] == '"') {
                doubled = true;
                close += 2;
                while (close < line.size() && line[close] != '"') ++close;
            }
            if (close >= line.size()) {
                // This field is not in m_fields yet, hence the + 1; the error further down comes
                // after it was added.
                return fail(fieldError(m_fields.size() + 1, "opens a quote that is not closed"));
            }
            const std::string_view inside = line.substr(pos + 1, close - pos - 1);
            if (!doubled) {
                m_fields.push_back(inside);
            } else {
                // Fields share the buffer, so this one begins where the earlier ones end.
                const std::size_t start = m_unquoted.size();
                for (std::size_t i = 0; i < inside.size(); ++i) {
                    m_unquoted += inside[i];
                    if (inside[i] == '"') ++i;  // "" stands for one quote
                }
                m_fields.push_back(std::string_view(m_unquoted).substr(start));
            }
            pos = skipBlanks(close + 1);
            if (pos == line.size()) return success();
            // With Blanks, skipBlanks must have moved past at least one blank; otherwise it must
            // have stopped at the separator.
            const bool separated = blanks ? pos > close + 1 : line[pos] == mark;
            if (!separated) {
                return fail(fieldError(m_fields.size(), "has text after its closing quote"));
            }
            if (!blanks) ++pos;
            continue;
        }
        if (blanks) {
            std::size_t end = pos;
            while (end < line.size() && !isBlank(line[end])) ++end;
            m_fields.push_back(line.substr(pos, end - pos));
            pos = end;
            continue;
        }
        // A quote that does not open the field is plain text here and does not shield a separator.
        const std::size_t end = line.find(mark, pos);
        m_fields.push_back(trimBlanks(line.substr(pos, std::min(end, line.size()) - pos)));
        if (end == std::string_view::npos) return success();
        pos = end + 1;
    }
}

}  // namespace tinta::core
