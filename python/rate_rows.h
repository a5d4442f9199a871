// python/rate_rows.h
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace tinta::python {

// One output of tinta.rate: its key, as tinta-rate's json writer names it,
// and how many values each light gets there.
struct Column {
    std::string_view key;
    int width = 1;
};

// The numeric outputs in the order the package returns them.
[[nodiscard]] std::span<const Column> columns();

// The first position in values that is not a finite number, if any.
[[nodiscard]] std::optional<std::size_t> firstNonFinite(std::span<const float> values);

// Rates values.size() / kBands lights, stored one after the other, on up to
// jobs threads.  outputs[c] receives column c of every light, row after row
// (width values per light); a light that cannot be rated gets NaN there and
// its reason in errors[i], the others an empty string.  outputs must hold one
// buffer per column and errors one string per light.  A light whose rating
// runs out of memory is reported in errors like any other failure; only a
// thread that cannot be started throws (std::system_error).
void rateRows(std::span<const float> values, const core::ObserverTables& tables,
              const core::LevelRatio& ratios, int jobs, std::span<float* const> outputs,
              std::vector<std::string>& errors);

}  // namespace tinta::python
