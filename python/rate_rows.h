// python/rate_rows.h
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "rate/quantity_choice.h"

namespace tinta::python {

// What each row of the input holds, and what is wanted of it.
struct RowLayout {
    // The wavelengths of a measured spectrum, strictly ascending, in the
    // double precision the resampling takes; empty for 39-value records
    // (380, 390, ..., 760 nm).
    std::vector<double> wavelengthNm;
    bool metrics = false;  // the colour-quality metrics too
    // quantity=, unit= and illuminance=: what the rows measure (the default
    // relative).
    rate::QuantityChoice quantity{};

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
    // The CSV headings of its values when width is above 1 (area10 ...).
    std::span<const std::string_view> labels = {};
    // Words (annex_e's P1 ... F3) instead of numbers.
    bool words = false;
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

// A light's failure: its index in the batch and why it cannot be rated.
struct RowError {
    std::size_t row = 0;
    std::string message;
};

// Rates values.size() / layout.width() lights, stored one after the other, on
// up to jobs threads; a measured spectrum is resampled first and rated as its
// record and, for capacity_1nm, on its 1-nm bins.  outputs[c] receives
// column c of columns(layout) for every light, row after row (width values
// per light), or words[c] for a column of words (an empty view where the
// light has none; the views are of text that lasts the program); either is
// null when that column is not wanted: only what the
// wanted columns need is computed (the gamut search for areas, volume and
// capacity, the 1-nm search for capacity_1nm, the metrics for theirs; the
// colorimetry always, which refuses a light without power).  A value that
// does not apply to a light (a metric outside its range) is NaN; so is every
// value of a light that cannot be rated, whose reason is added to errors,
// which then lists the failures by row.  A light whose rating runs out of
// memory is reported in errors like any other failure.
//
// When stop is given, the calling thread calls it every 20 ms while the
// work runs; once it returns true the lights not yet begun are
// left as they are and rateRows returns false soon after.  It returns true
// when every light was rated.
bool rateRows(std::span<const float> values, const RowLayout& layout,
              const core::ObserverTables& tables, const core::LevelRatio& ratios, int jobs,
              std::span<float* const> outputs, std::span<std::string_view* const> words,
              std::vector<RowError>& errors, const std::function<bool()>& stop = {});

}  // namespace tinta::python
