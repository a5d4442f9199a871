// python/rate_rows.cpp
#include "python/rate_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "core/rating.h"
#include "core/resample.h"
#include "files/measured/measured.h"
#include "metrics/quality_metrics.h"
#include "rate/columns.h"
#include "rate/parallel.h"

namespace tinta::python {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A light of this layout as tinta-rate's columns see it, for telling which
// columns have a value for it: a measured one brings capacity_1nm and what
// its samples were, and with metrics every metric is defined.
rate::RatedLight probeLight(const RowLayout& layout) {
    rate::RatedLight light;
    if (layout.measured()) {
        light.capacity1nm = 0;
        light.measured = std::make_shared<rate::MeasuredInput>();
    }
    if (layout.metrics) {
        light.quality = metrics::QualityMetrics{.cct = 0,
                                                .duv = 0,
                                                .ra = 0,
                                                .r = std::array<double, metrics::kTcsCount>{},
                                                .rf = 0,
                                                .rg = 0,
                                                .rfH = std::array<double, metrics::kHueBins>{},
                                                .rcsH = std::array<double, metrics::kHueBins>{},
                                                .rhsH = std::array<double, metrics::kHueBins>{},
                                                .melanopicDer = 0,
                                                .reason = {}};
    }
    return light;
}

// The numeric columns of tinta-rate's json (the text table's own R9 aside)
// that have a value for a light of this layout.
std::vector<const rate::Column*> tableColumns(const RowLayout& layout) {
    const rate::RatedLight probe = probeLight(layout);
    const rate::OutputRow row{"", &probe};
    std::vector<const rate::Column*> list;
    for (const rate::Column& column : rate::outputColumns(layout.metrics)) {
        if (column.kind == rate::CellKind::Text || column.textOnly) continue;
        if (column.number(row, 0)) list.push_back(&column);
    }
    return list;
}

// What every light of a measured batch shares: its samples' step and range.
std::shared_ptr<const rate::MeasuredInput> batchSamples(const RowLayout& layout) {
    if (!layout.measured()) return nullptr;
    auto input = std::make_shared<rate::MeasuredInput>();
    input->stepNm = files::smallestStepNm(layout.wavelengthNm);
    input->firstNm = layout.wavelengthNm.front();
    input->lastNm = layout.wavelengthNm.back();
    return input;
}

// Lights are handed out in small runs so that the shared counter is not
// contended, yet the last runs still spread over every thread.
constexpr std::size_t kRun = 8;

// Rates one light, or returns why it cannot be rated.
std::string rateOne(std::span<const float> row, const RowLayout& layout,
                    const core::ObserverTables& tables, const core::LevelRatio& ratios,
                    rate::RatedLight& light) {
    core::Spectrum spectrum;
    core::OneNmSpectrum oneNm{};
    if (layout.measured()) {
        oneNm = core::resampleTo1nm(layout.wavelengthNm, row);
        spectrum = core::bandMeans(oneNm);
    } else {
        std::copy_n(row.begin(), core::kBands, spectrum.begin());
    }
    const auto rating = core::rateLight(spectrum, tables, ratios);
    if (!rating.ok()) return rating.error().message;
    light.colorimetry = rating.value().colorimetry;
    light.summary = rating.value().summary;
    if (layout.measured()) {
        const auto fine = core::rateFineLight(core::oneNmBins(oneNm), tables, ratios);
        if (!fine.ok()) return "its 1-nm analysis: " + fine.error().message;
        light.capacity1nm = fine.value().summary.capacity;
    }
    if (layout.metrics) {
        light.quality = layout.measured() ? metrics::computeMetrics(oneNm)
                                          : metrics::computeMetricsOfBands(spectrum);
    }
    return {};
}

}  // namespace

std::vector<Column> columns(const RowLayout& layout) {
    std::vector<Column> list;
    for (const rate::Column* column : tableColumns(layout)) {
        list.push_back({column->key, column->count});
    }
    return list;
}

std::optional<std::size_t> firstNonFinite(std::span<const float> values) {
    const auto found =
        std::find_if(values.begin(), values.end(), [](float v) { return !std::isfinite(v); });
    if (found == values.end()) return std::nullopt;
    return std::size_t(found - values.begin());
}

core::Spectrum recordOf(std::span<const double> wavelengthNm, std::span<const float> values) {
    return core::bandMeans(core::resampleTo1nm(wavelengthNm, values));
}

void rateRows(std::span<const float> values, const RowLayout& layout,
              const core::ObserverTables& tables, const core::LevelRatio& ratios, int jobs,
              std::span<float* const> outputs, std::vector<std::string>& errors) {
    const std::size_t width = layout.width();
    const std::vector<const rate::Column*> table = tableColumns(layout);
    const std::shared_ptr<const rate::MeasuredInput> samples = batchSamples(layout);
    rate::parallelFor(values.size() / width, jobs, kRun, [&](std::size_t i) {
        rate::RatedLight light;
        try {
            light.measured = samples;
            errors[i] = rateOne(values.subspan(i * width, width), layout, tables, ratios, light);
        } catch (const std::bad_alloc&) {
            errors[i] = "out of memory";  // short enough for the string's own buffer
        }
        const bool rated = errors[i].empty();
        const rate::OutputRow row{"", &light};
        for (std::size_t c = 0; c < table.size(); ++c) {
            const int count = table[c]->count;
            float* const out = outputs[c] + i * std::size_t(count);
            for (int k = 0; k < count; ++k) {
                out[k] = rated ? table[c]->number(row, k).value_or(kNaN) : kNaN;
            }
        }
    });
}

}  // namespace tinta::python
