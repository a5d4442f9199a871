// rate/mix_keys.cpp
#include "rate/mix_keys.h"

#include <string>

#include "core/number_grammar.h"
#include "rate/columns.h"

namespace tinta::rate {
namespace {

// Turns key names and written limits into quantities that the mix search can evaluate. mixQuantity
// finds a key in the output's column table and wraps that column's reader in a function, which
// passes each rating through ratedLightOf before reading it. parseLimit splits its text at the
// comparison sign and sends the left part through mixQuantity, so both accept the same keys.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool isKey(const Column& column) {
    return column.kind != CellKind::Text && !column.jsonOnly && column.number != nullptr;
}

std::string keyList() {
    std::string list;
    for (const Column& column : outputColumns(true)) {
        // Text-only columns are left out of the list, though mixQuantity accepts them.
        if (!isKey(column) || column.textOnly) continue;
        if (!list.empty()) list += ", ";
        list += column.count == 1 ? std::string(column.key)
                                  : std::string(column.labels.front()) + " ... " +
                                        std::string(column.labels.back());
    }
    return list;
}

}  // namespace

RatedLight ratedLightOf(const mix::MixRating& rating) {
    return RatedLight{rating.colorimetry, rating.summary, rating.capacity1nm, {}, rating.quality};
}

core::Result<mix::Quantity> mixQuantity(std::string_view key) {
    for (const Column& column : outputColumns(true)) {
        if (!isKey(column)) continue;
        // The position within the column: 0 for a single value, the matching label's place for an
        // array. An array's own key does not match.
        int index = -1;
        if (column.count == 1 && column.key == key) index = 0;
        for (int i = 0; i < column.count && column.count > 1; ++i)
            if (column.labels[std::size_t(i)] == key) index = i;
        if (index < 0) continue;
        // Copied so that the returned function does not refer to the column.
        const auto number = column.number;
        return mix::Quantity{
            std::string(key), column.needs,
            [number, index](const mix::MixRating& rating) -> std::optional<double> {
                const RatedLight light = ratedLightOf(rating);
                const std::optional<float> value = number(OutputRow{"", &light}, index);
                if (!value) return std::nullopt;
                return double(*value);
            }};
    }
    return core::fail("\"" + std::string(key) + "\" is not a key of the output; the keys are " +
                      keyList());
}

core::Result<mix::Limit> parseLimit(std::string_view text) {
    // In "ra>=90" the sign is at 2 and the bound starts at 4. "ra>90" is refused for want of the
    // "=".
    const std::size_t at = text.find_first_of("<>");
    if (at == std::string_view::npos || at + 1 >= text.size() || text[at + 1] != '=') {
        return core::fail("--require takes KEY>=VALUE or KEY<=VALUE, not " +
                          core::quoteToken(text));
    }
    auto quantity = mixQuantity(trimmed(text.substr(0, at)));
    if (!quantity.ok()) return quantity.error();
    const std::string_view bound = trimmed(text.substr(at + 2));
    float value = 0;
    const core::NumberStatus status = core::parseNumber(bound, value);
    if (status != core::NumberStatus::Number) {
        return core::fail("--require " + core::quoteToken(text) + ": the bound " +
                          core::quoteToken(bound) + " " + std::string(core::numberProblem(status)));
    }
    // The flag is true for a lower bound, ">=".
    return mix::Limit{std::move(quantity.value()), text[at] == '>', double(value)};
}

}  // namespace tinta::rate
