/*
 * Walks the text line by line, splits each line at commas and parses the non-empty items, until
 * count numbers are held or something fails.
 */
#include "core/number_reader.h"

#include <string>

#include "core/number_grammar.h"
#include "core/text.h"

namespace tinta::core {
namespace {

std::string where(int itemNumber, std::int64_t lineNumber) {
    return "item " + std::to_string(itemNumber) + " (line " + std::to_string(lineNumber) + ")";
}

}  // namespace

Result<std::vector<float>> readNumbers(std::string_view text, int count) {
    std::vector<float> numbers;
    // Also keeps a negative count from becoming a huge size in the cast below.
    if (count <= 0) return numbers;
    numbers.reserve(static_cast<size_t>(count));
    LineWalker walker(text);
    FieldSplitter splitter;
    TextLine line;
    while (static_cast<int>(numbers.size()) < count && walker.next(line)) {
        // The whole line is split before any item is parsed, so a split error fails the read even
        // when it lies after the last number wanted.
        if (auto split = splitter.split(line.text, Separator::Comma); !split) {
            return fail("line " + std::to_string(line.number) + ": " + split.error().message);
        }
        for (const std::string_view item : splitter.fields()) {
            if (item.empty()) continue;
            // Tested before parsing: with count 2, "1,2,x" succeeds.
            if (static_cast<int>(numbers.size()) == count) break;
            // Empty items take no number: in "5,,x" the x is item 2.
            const int itemNumber = static_cast<int>(numbers.size()) + 1;
            float value = 0;
            if (const NumberStatus status = parseNumber(item, value);
                status != NumberStatus::Number) {
                return fail(where(itemNumber, line.number) + ", " + quoteToken(item) + ", " +
                            std::string(numberProblem(status)));
            }
            numbers.push_back(value);
        }
    }
    if (static_cast<int>(numbers.size()) < count) {
        return fail("ends after " + std::to_string(numbers.size()) + " of " +
                    std::to_string(count) + " numbers");
    }
    return numbers;
}

}  // namespace tinta::core
