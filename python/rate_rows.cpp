// python/rate_rows.cpp
#include "python/rate_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "core/rating.h"
#include "core/resample.h"
#include "rate/parallel.h"

namespace tinta::python {
namespace {

// The ratings of one light: of its record, and of its 1-nm bins when it was
// measured.
struct Rated {
    const core::LightRating& record;
    const core::LightRating* oneNm = nullptr;
};

struct ColumnWriter {
    Column column;
    bool measuredOnly = false;
    void (*write)(const Rated& rated, float* out);
};

// Keep in step with the json writer of tinta-rate; red, green and blue are
// whole numbers held as float so that a failed light can be NaN there too.
constexpr ColumnWriter kColumns[] = {
    {{"x"}, false, [](const Rated& r, float* out) { *out = r.record.colorimetry.x; }},
    {{"y"}, false, [](const Rated& r, float* out) { *out = r.record.colorimetry.y; }},
    {{"un"}, false, [](const Rated& r, float* out) { *out = r.record.colorimetry.un; }},
    {{"vn"}, false, [](const Rated& r, float* out) { *out = r.record.colorimetry.vn; }},
    {{"efficacy"}, false, [](const Rated& r, float* out) { *out = r.record.colorimetry.efficacy; }},
    {{"red"}, false, [](const Rated& r, float* out) { *out = r.record.colorimetry.red; }},
    {{"green"}, false, [](const Rated& r, float* out) { *out = r.record.colorimetry.green; }},
    {{"blue"}, false, [](const Rated& r, float* out) { *out = r.record.colorimetry.blue; }},
    {{"areas", core::kLevels},
     false,
     [](const Rated& r, float* out) {
         std::copy(r.record.summary.area.begin(), r.record.summary.area.end(), out);
     }},
    {{"volume"}, false, [](const Rated& r, float* out) { *out = r.record.summary.volume; }},
    {{"capacity"}, false, [](const Rated& r, float* out) { *out = r.record.summary.capacity; }},
    {{"capacity_1nm"}, true, [](const Rated& r, float* out) { *out = r.oneNm->summary.capacity; }},
};

// Lights are handed out in small runs so that the shared counter is not
// contended, yet the last runs still spread over every thread.
constexpr std::size_t kRun = 8;

// Rates one light into rated (and oneNm for a measured one), or returns why
// it cannot be rated.
std::string rateOne(std::span<const float> row, const RowLayout& layout,
                    const core::ObserverTables& tables, const core::LevelRatio& ratios,
                    std::optional<core::LightRating>& record,
                    std::optional<core::LightRating>& oneNm) {
    core::Spectrum spectrum;
    core::OneNmSpectrum measured{};
    if (layout.measured()) {
        measured = core::resampleTo1nm(layout.wavelengthNm, row);
        spectrum = core::bandMeans(measured);
    } else {
        std::copy_n(row.begin(), core::kBands, spectrum.begin());
    }
    auto rating = core::rateLight(spectrum, tables, ratios);
    if (!rating.ok()) return rating.error().message;
    record.emplace(std::move(rating).value());
    if (!layout.measured()) return {};
    auto fine = core::rateFineLight(core::oneNmBins(measured), tables, ratios);
    if (!fine.ok()) return "its 1-nm analysis: " + fine.error().message;
    oneNm.emplace(std::move(fine).value());
    return {};
}

}  // namespace

std::vector<Column> columns(const RowLayout& layout) {
    std::vector<Column> list;
    for (const ColumnWriter& writer : kColumns) {
        if (!writer.measuredOnly || layout.measured()) list.push_back(writer.column);
    }
    return list;
}

std::optional<std::size_t> firstNonFinite(std::span<const float> values) {
    const auto found =
        std::find_if(values.begin(), values.end(), [](float v) { return !std::isfinite(v); });
    if (found == values.end()) return std::nullopt;
    return std::size_t(found - values.begin());
}

core::Spectrum recordOf(std::span<const float> wavelengthNm, std::span<const float> values) {
    return core::bandMeans(core::resampleTo1nm(wavelengthNm, values));
}

void rateRows(std::span<const float> values, const RowLayout& layout,
              const core::ObserverTables& tables, const core::LevelRatio& ratios, int jobs,
              std::span<float* const> outputs, std::vector<std::string>& errors) {
    const std::size_t width = layout.width();
    rate::parallelFor(values.size() / width, jobs, kRun, [&](std::size_t i) {
        std::optional<core::LightRating> record, oneNm;
        try {
            errors[i] =
                rateOne(values.subspan(i * width, width), layout, tables, ratios, record, oneNm);
        } catch (const std::bad_alloc&) {
            errors[i] = "out of memory";  // short enough for the string's own buffer
        }
        std::size_t c = 0;
        for (const ColumnWriter& writer : kColumns) {
            if (writer.measuredOnly && !layout.measured()) continue;
            const std::size_t columnWidth = std::size_t(writer.column.width);
            float* const out = outputs[c++] + i * columnWidth;
            if (errors[i].empty()) {
                writer.write(Rated{*record, oneNm ? &*oneNm : nullptr}, out);
            } else {
                std::fill_n(out, columnWidth, std::numeric_limits<float>::quiet_NaN());
            }
        }
    });
}

}  // namespace tinta::python
