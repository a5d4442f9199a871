/*
 * Cuts the text at commas and line feeds, trims each piece and passes the non-empty ones to
 * parseNumber until count values are stored. The values stored so far give an item its position in
 * a message, the line feeds passed its line.
 */
#include "core/number_reader.h"

#include <string>

#include "core/number_grammar.h"

namespace tinta::core {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view item) {
    while (!item.empty() && isBlank(item.front())) item.remove_prefix(1);
    while (!item.empty() && isBlank(item.back())) item.remove_suffix(1);
    return item;
}

std::string where(int itemNumber, int lineNumber) {
    return "item " + std::to_string(itemNumber) + " (line " + std::to_string(lineNumber) + ")";
}

}  // namespace

Result<std::vector<float>> readNumbers(std::string_view text, int count) {
    std::vector<float> numbers;
    // A count of zero or less succeeds with an empty list; a negative one would become huge in the
    // cast below.
    if (count <= 0) return numbers;
    numbers.reserve(static_cast<size_t>(count));
    int line = 1;
    size_t pos = 0;
    // pos may equal text.size() after a final separator; that last piece is empty and skipped.
    while (static_cast<int>(numbers.size()) < count && pos <= text.size()) {
        const size_t sep = text.find_first_of(",\n", pos);
        const size_t stop = sep == std::string_view::npos ? text.size() : sep;
        const std::string_view item = trim(text.substr(pos, stop - pos));
        if (!item.empty()) {
            const int itemNumber = static_cast<int>(numbers.size()) + 1;
            float value = 0;
            if (const NumberStatus status = parseNumber(item, value);
                status != NumberStatus::Number) {
                return fail(where(itemNumber, line) + ", " + quoteToken(item) + ", " +
                            std::string(numberProblem(status)));
            }
            numbers.push_back(value);
        }
        if (sep == std::string_view::npos) break;
        // Counted only after the item before it was parsed, so an error names that item's own
        // line.
        if (text[sep] == '\n') ++line;
        pos = sep + 1;
    }
    if (static_cast<int>(numbers.size()) < count) {
        return fail("ends after " + std::to_string(numbers.size()) + " of " +
                    std::to_string(count) + " numbers");
    }
    return numbers;
}

}  // namespace tinta::core
