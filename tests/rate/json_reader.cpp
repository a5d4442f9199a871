// tests/rate/json_reader.cpp
#include "json_reader.h"

#include <charconv>

namespace tinta::rate::jsontest {
namespace {

// A recursive-descent reader that goes once through the text. The read methods share m_pos: each
// starts at its value's first character and leaves m_pos just past its last. A failure comes back
// as an empty optional and is passed straight up; m_pos is not restored, so a Reader serves for
// one document.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // Only white space may follow the value: "1 " is read, "1 2" is refused.
    std::optional<JsonValue> document() {
        auto value = readValue();
        skipSpace();
        if (!value || m_pos != m_text.size()) return std::nullopt;
        return value;
    }

private:
    void skipSpace() {
        while (m_pos < m_text.size() &&
               std::string_view(" \t\r\n").find(m_text[m_pos]) != std::string_view::npos) {
            ++m_pos;
        }
    }
    // White space is skipped even when c is not found, which does no harm between tokens but rules
    // this out inside a string.
    bool take(char c) {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<JsonValue> readValue() {
        skipSpace();
        if (m_pos >= m_text.size()) return std::nullopt;
        if (m_text[m_pos] == '[') return readArray();
        if (m_text[m_pos] == '{') return readObject();
        JsonValue value;
        // What follows the word is not looked at here: in "nullx" the x stays unread, and the
        // caller refuses it as neither a comma, a closing bracket nor the end.
        if (m_text.substr(m_pos).starts_with("null")) {
            m_pos += 4;
            value.kind = JsonValue::Kind::Null;
            return value;
        }
        for (const std::string_view word : {"true", "false"}) {
            if (m_text.substr(m_pos).starts_with(word)) {
                m_pos += word.size();
                value.kind = JsonValue::Kind::Bool;
                value.text = word;
                return value;
            }
        }
        if (m_text[m_pos] == '"') {
            value.kind = JsonValue::Kind::String;
            if (!readString(value.text)) return std::nullopt;
            return value;
        }
        // The scan gathers any run of number characters, and from_chars must then use all of it:
        // "1-2" stops after the 1 and is refused, as is 1e999, which overflows. A character that
        // begins no value leaves the run empty and fails too.
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() &&
               std::string_view("+-.0123456789eE").find(m_text[m_pos]) != std::string_view::npos) {
            ++m_pos;
        }
        double number = 0;
        const char* last = m_text.data() + m_pos;
        const auto [end, ec] = std::from_chars(m_text.data() + start, last, number);
        if (m_pos == start || ec != std::errc() || end != last) return std::nullopt;
        // The double served only as a check; the digits are kept as written, so 1.50 stays "1.50".
        value.text = std::string(m_text.substr(start, m_pos - start));
        return value;
    }

    std::optional<JsonValue> readArray() {
        JsonValue array;
        array.kind = JsonValue::Kind::Array;
        take('[');
        // The empty array is settled first because the loop demands an item after each comma,
        // which is also why "[1,]" fails.
        if (take(']')) return array;
        do {
            auto item = readValue();
            if (!item) return std::nullopt;
            array.items.push_back(std::move(*item));
        } while (take(','));
        if (!take(']')) return std::nullopt;
        return array;
    }

    std::optional<JsonValue> readObject() {
        JsonValue object;
        object.kind = JsonValue::Kind::Object;
        take('{');
        if (take('}')) return object;
        do {
            std::string key;
            // readString expects the quote at m_pos and skips nothing itself.
            skipSpace();
            if (!readString(key) || !take(':')) return std::nullopt;
            auto value = readValue();
            if (!value) return std::nullopt;
            // A repeated key is kept as a further member, not merged.
            object.members.emplace_back(std::move(key), std::move(*value));
        } while (take(','));
        if (!take('}')) return std::nullopt;
        return object;
    }

    // Appends the decoded text to out, which the callers pass empty. On failure out may hold part
    // of the string.
    bool readString(std::string& out) {
        if (m_pos >= m_text.size() || m_text[m_pos] != '"') return false;
        ++m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            const char c = m_text[m_pos++];
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) return false;
            const char escape = m_text[m_pos++];
            const std::string_view simple = "\"\\/bfnrt";
            const std::string_view meaning = "\"\\/\b\f\n\r\t";
            // The two strings run in parallel: n is at index 5 of simple, and index 5 of meaning
            // is the line feed.
            if (const std::size_t at = simple.find(escape); at != std::string_view::npos) {
                out += meaning[at];
            } else if (escape == 'u' && m_pos + 4 <= m_text.size()) {
                unsigned code = 0;
                const char* first = m_text.data() + m_pos;
                const auto [end, ec] = std::from_chars(first, first + 4, code, 16);
                // Fewer than four hex digits make from_chars stop early, before first + 4.
                if (ec != std::errc() || end != first + 4) return false;
                m_pos += 4;
                appendUtf8(out, code);
            } else {
                return false;
            }
        }
        if (m_pos >= m_text.size()) return false;
        ++m_pos;
        return true;
    }

    // Four hex digits reach 0xFFFF at most, so three bytes suffice: 0x20AC becomes E2 82 AC.
    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

// The result holds its own strings, so it may outlive text.
std::optional<JsonValue> readJson(std::string_view text) { return Reader(text).document(); }

}  // namespace tinta::rate::jsontest
