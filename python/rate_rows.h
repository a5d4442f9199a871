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

// What each row of the input holds, and what is wanted of it.
struct RowLayout {
    // The wavelengths of a measured spectrum, strictly ascending, in the
    // double precision the resampling takes; empty for 39-value records
    // (380, 390, ..., 760 nm).
    std::vector<double> wavelengthNm;
    bool metrics = false;  // the colour-quality metrics too

    [[nodiscard]] bool measured() const { return !wavelengthNm.empty(); }
    [[nodiscard]] std::size_t width() const {
        return measured() ? wavelengthNm.size() : std::size_t(core::kBands);
    }
};

// One output of tinta.rate: its key, as tinta-rate's json writer names it,
// and how many values each light gets there.
struct Column {
    std::string_view key;
    int width = 1;
};

// The numeric outputs for input of this layout, in the order the package
// returns them: the numeric columns of tinta-rate's table that have a value
// for such a light (capacity_1nm, step_nm and range_nm only for measured
// spectra), then the metrics when asked for.
[[nodiscard]] std::vector<Column> columns(const RowLayout& layout);

// The first position in values that is not a finite number, if any.
[[nodiscard]] std::optional<std::size_t> firstNonFinite(std::span<const float> values);

// The 39-value record of a measured spectrum, by the one resampling rule.
[[nodiscard]] core::Spectrum recordOf(std::span<const double> wavelengthNm,
                                      std::span<const float> values);

// Rates values.size() / layout.width() lights, stored one after the other, on
// up to jobs threads; a measured spectrum is resampled first and rated as its
// record and, for capacity_1nm, on its 1-nm bins.  outputs[c] receives
// column c of columns(layout) for every light, row after row (width values
// per light).  A value that does not apply to a light (a metric outside its
// range) is NaN; so is every value of a light that cannot be rated, whose
// reason goes to errors[i] (the others get an empty string).  errors must
// hold one string per light.  A light whose rating runs out of memory is
// reported in errors like any other failure; only a thread that cannot be
// started throws (std::system_error).
void rateRows(std::span<const float> values, const RowLayout& layout,
              const core::ObserverTables& tables, const core::LevelRatio& ratios, int jobs,
              std::span<float* const> outputs, std::vector<std::string>& errors);

}  // namespace tinta::python
