// python/rate_rows.cpp
#include "python/rate_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "core/rating.h"
#include "rate/parallel.h"

namespace tinta::python {
namespace {

struct ColumnWriter {
    Column column;
    void (*write)(const core::LightRating& rating, float* out);
};

// Keep in step with the json writer of tinta-rate; red, green and blue are
// whole numbers held as float so that a failed light can be NaN there too.
constexpr ColumnWriter kColumns[] = {
    {{"x"}, [](const core::LightRating& r, float* out) { *out = r.colorimetry.x; }},
    {{"y"}, [](const core::LightRating& r, float* out) { *out = r.colorimetry.y; }},
    {{"un"}, [](const core::LightRating& r, float* out) { *out = r.colorimetry.un; }},
    {{"vn"}, [](const core::LightRating& r, float* out) { *out = r.colorimetry.vn; }},
    {{"efficacy"}, [](const core::LightRating& r, float* out) { *out = r.colorimetry.efficacy; }},
    {{"red"}, [](const core::LightRating& r, float* out) { *out = r.colorimetry.red; }},
    {{"green"}, [](const core::LightRating& r, float* out) { *out = r.colorimetry.green; }},
    {{"blue"}, [](const core::LightRating& r, float* out) { *out = r.colorimetry.blue; }},
    {{"areas", core::kLevels},
     [](const core::LightRating& r, float* out) {
         std::copy(r.summary.area.begin(), r.summary.area.end(), out);
     }},
    {{"volume"}, [](const core::LightRating& r, float* out) { *out = r.summary.volume; }},
    {{"capacity"}, [](const core::LightRating& r, float* out) { *out = r.summary.capacity; }},
};

constexpr std::array<Column, std::size(kColumns)> kColumnList = [] {
    std::array<Column, std::size(kColumns)> list{};
    for (std::size_t c = 0; c < list.size(); ++c) list[c] = kColumns[c].column;
    return list;
}();

// Lights are handed out in small runs so that the shared counter is not
// contended, yet the last runs still spread over every thread.
constexpr std::size_t kRun = 8;

void rateOne(std::size_t i, std::span<const float> values, const core::ObserverTables& tables,
             const core::LevelRatio& ratios, std::span<float* const> outputs,
             std::string& error) {
    core::Spectrum spectrum;
    std::copy_n(values.begin() + std::ptrdiff_t(i * core::kBands), core::kBands,
                spectrum.begin());
    try {
        const auto rating = core::rateLight(spectrum, tables, ratios);
        if (rating.ok()) {
            for (std::size_t c = 0; c < std::size(kColumns); ++c) {
                kColumns[c].write(rating.value(),
                                  outputs[c] + i * std::size_t(kColumns[c].column.width));
            }
            return;
        }
        error = rating.error().message;
    } catch (const std::bad_alloc&) {
        error = "out of memory";  // short enough for the string's own buffer
    }
    for (std::size_t c = 0; c < std::size(kColumns); ++c) {
        const std::size_t width = std::size_t(kColumns[c].column.width);
        std::fill_n(outputs[c] + i * width, width, std::numeric_limits<float>::quiet_NaN());
    }
}

}  // namespace

std::span<const Column> columns() { return kColumnList; }

std::optional<std::size_t> firstNonFinite(std::span<const float> values) {
    const auto found =
        std::find_if(values.begin(), values.end(), [](float v) { return !std::isfinite(v); });
    if (found == values.end()) return std::nullopt;
    return std::size_t(found - values.begin());
}

void rateRows(std::span<const float> values, const core::ObserverTables& tables,
              const core::LevelRatio& ratios, int jobs, std::span<float* const> outputs,
              std::vector<std::string>& errors) {
    rate::parallelFor(values.size() / core::kBands, jobs, kRun, [&](std::size_t i) {
        rateOne(i, values, tables, ratios, outputs, errors[i]);
    });
}

}  // namespace tinta::python
