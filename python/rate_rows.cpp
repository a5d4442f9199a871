// python/rate_rows.cpp
#include "python/rate_rows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

#include "core/rating.h"
#include "core/resample.h"
#include "files/measured/companion.h"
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
        const metrics::HueBinValues bins = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                                            0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        const std::array<double, metrics::kAlphaOpics> alpha{};
        light.quality = metrics::QualityMetrics{
            .cct = 0,
            .duv = 0,
            .ra = 0,
            .r = std::array<double, metrics::kTcsCount>{},
            .rf = 0,
            .rg = 0,
            .rfH = bins,
            .rcsH = bins,
            .rhsH = bins,
            .rfCes = std::array<double, metrics::kCesCount>{},
            .rfSkin = 0,
            .annexE = metrics::PriorityLevels{1, 1, 1},
            .alphaOpic = metrics::AlphaOpicQuantities{alpha, alpha, alpha, alpha},
            .reason = {}};
        light.photometry = metrics::Photometry{0, 0, 0, 0};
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
        if (column.kind == rate::CellKind::Text || column.kind == rate::CellKind::Readings ||
            column.textOnly) {
            continue;
        }
        const bool words = column.kind == rate::CellKind::Category;
        if (words ? column.text(row, 0).has_value() : column.number(row, 0).has_value())
            list.push_back(&column);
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

// What the wanted columns need computed beyond the colorimetry.
struct Needs {
    bool gamut = false;    // areas, volume, capacity
    bool oneNm = false;    // capacity_1nm
    bool metrics = false;  // the colour-quality metrics
};

Needs needsOf(std::span<const rate::Column* const> table, std::span<float* const> outputs,
              std::span<std::string_view* const> words) {
    const auto plain = rate::outputColumns(false);
    Needs needs;
    for (std::size_t c = 0; c < table.size(); ++c) {
        if (outputs[c] == nullptr && words[c] == nullptr) continue;
        const std::string_view key = table[c]->key;
        const bool isMetric = std::none_of(plain.begin(), plain.end(),
                                           [&](const rate::Column& p) { return p.key == key; });
        needs.metrics = needs.metrics || isMetric;
        needs.oneNm = needs.oneNm || key == "capacity_1nm";
        needs.gamut = needs.gamut || key == "areas" || key == "volume" || key == "capacity";
    }
    return needs;
}

// How often the calling thread asks whether to stop: often enough that
// Ctrl-C takes effect at once, seldom enough to cost nothing.
constexpr std::chrono::milliseconds kWatchInterval{20};

// Lights are handed out in small runs so that the shared counter is not
// contended, yet the last runs still spread over every thread.
constexpr std::size_t kRun = 8;

// Rates one light as far as needs asks, or returns why it cannot be rated.
core::Problem rateOne(std::span<const float> row, const RowLayout& layout, const Needs& needs,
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
    // As tinta-rate takes a light whose file does not say what it measures.
    const rate::QuantityChoice& choice = layout.quantity;
    if (choice.illuminanceLx || core::isAbsolute(choice.unit.quantity)) {
        const rate::LightScale scale =
            rate::scaleOf(core::SpectralQuantity::Relative,
                          layout.measured() ? oneNm : metrics::oneNmFromBands(spectrum), choice);
        rate::scaleValues(spectrum, scale.factor);
        if (layout.measured()) rate::scaleValues(oneNm, scale.factor);
        light.quantity = scale.quantity;
    }
    // As tinta-rate rates an absolute light: on its band means scaled so
    // that the largest is 100, as the window rates it once imported.
    const core::Spectrum rated =
        core::isAbsolute(light.quantity) ? files::scaledToHundred(spectrum) : spectrum;
    if (needs.gamut) {
        const auto rating = core::rateLight(rated, tables, ratios);
        if (!rating.ok()) return rating.error();
        light.colorimetry = rating.value().colorimetry;
        light.summary = rating.value().summary;
    } else {
        // The same colorimetry as the whole rating's, to the bit, without
        // the search.
        const auto colorimetry =
            core::computeColorimetry(rated, core::expandSpectrum(rated), tables);
        if (!colorimetry.ok()) return colorimetry.error();
        light.colorimetry = colorimetry.value();
    }
    if (layout.measured() && needs.oneNm) {
        const auto fine = core::rateFineLight(core::oneNmBins(oneNm), tables, ratios);
        if (!fine.ok()) return core::fail("its 1-nm analysis: " + fine.error().message);
        light.capacity1nm = fine.value().summary.capacity;
    }
    if (needs.metrics) {
        if (!layout.measured()) oneNm = metrics::oneNmFromBands(spectrum);
        light.quality = metrics::computeMetrics(oneNm, {}, light.quantity);
        light.photometry = metrics::photometryOf(oneNm, light.quantity);
        if (layout.measured()) {
            metrics::withholdCctMetrics(*light.quality, layout.wavelengthNm.front(),
                                        layout.wavelengthNm.back());
        }
    }
    return {};
}

}  // namespace

std::vector<Column> columns(const RowLayout& layout) {
    std::vector<Column> list;
    for (const rate::Column* column : tableColumns(layout)) {
        list.push_back(
            {column->key, column->count, column->labels, column->kind == rate::CellKind::Category});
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

bool rateRows(std::span<const float> values, const RowLayout& layout,
              const core::ObserverTables& tables, const core::LevelRatio& ratios, int jobs,
              std::span<float* const> outputs, std::span<std::string_view* const> words,
              std::vector<RowError>& errors, const std::function<bool()>& stop) {
    const std::size_t width = layout.width();
    const std::vector<const rate::Column*> table = tableColumns(layout);
    const Needs needs = needsOf(table, outputs, words);
    const std::shared_ptr<const rate::MeasuredInput> samples = batchSamples(layout);
    std::mutex errorsMutex;
    std::atomic<bool> stopped{false};
    const auto work = [&](std::size_t i) {
        if (stopped.load(std::memory_order_relaxed)) return;
        rate::RatedLight light;
        core::Problem error;
        try {
            light.measured = samples;
            error = rateOne(values.subspan(i * width, width), layout, needs, tables, ratios, light);
        } catch (const std::bad_alloc&) {
            error = core::fail("out of memory");  // short enough for the string's own buffer
        }
        const bool rated = !error;
        if (!rated) {
            const std::lock_guard lock(errorsMutex);
            try {
                errors.push_back({i, std::move(error->message)});
            } catch (const std::bad_alloc&) {
                // The values stay NaN; the light's reason alone is lost.
            }
        }
        const rate::OutputRow row{"", &light};
        for (std::size_t c = 0; c < table.size(); ++c) {
            const int count = table[c]->count;
            if (words[c] != nullptr) {
                std::string_view* const to = words[c] + i * std::size_t(count);
                for (int k = 0; k < count; ++k)
                    to[k] = rated ? table[c]->text(row, k).value_or(std::string_view()) : "";
                continue;
            }
            if (outputs[c] == nullptr) continue;
            float* const out = outputs[c] + i * std::size_t(count);
            for (int k = 0; k < count; ++k) {
                out[k] = rated ? table[c]->number(row, k).value_or(kNaN) : kNaN;
            }
        }
    };
    const auto watch = [&](std::size_t) {
        if (!stopped.load() && stop()) stopped.store(true);
    };
    rate::parallelFor(values.size() / width, jobs, kRun, work,
                      stop ? std::function<void(std::size_t)>(watch) : nullptr, kWatchInterval);
    std::sort(errors.begin(), errors.end(),
              [](const RowError& a, const RowError& b) { return a.row < b.row; });
    return !stopped.load();
}

}  // namespace tinta::python
