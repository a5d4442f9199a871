// report/page_data.cpp
#include "report/page_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tinta::report {

std::string unitText(core::SpectralQuantity quantity) {
    switch (quantity) {
        case core::SpectralQuantity::Irradiance:
            return "W\u00b7m\u207b\u00b2\u00b7nm\u207b\u00b9";
        case core::SpectralQuantity::Radiance:
            return "W\u00b7m\u207b\u00b2\u00b7sr\u207b\u00b9\u00b7nm\u207b\u00b9";
        case core::SpectralQuantity::Flux:
            return "W\u00b7nm\u207b\u00b9";
        case core::SpectralQuantity::Relative:
            break;
    }
    return {};
}

// The first key that contains "model" and has a value wins: with "Model Name" empty and "Model"
// filled, the second one is returned.
std::string meterModel(const files::Readings& readings) {
    for (const auto& [key, value] : readings) {
        std::string lower(key);
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which a plain char outside ASCII can have.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("model") != std::string::npos && !value.empty()) return value;
    }
    return {};
}

std::string_view tintaVersion() { return TINTA_VERSION; }

std::string quantityText(core::SpectralQuantity quantity) {
    if (!core::isAbsolute(quantity)) return {};
    return "spectral " + std::string(core::quantityName(quantity));
}

namespace {

// The line the spectrum section draws: the samples as measured, or the 1-nm
// values over the measured range.
void fillCurve(const LightSource& light, PageData& page) {
    // Samples are used only when each wavelength has its value; with unequal lengths the curve
    // falls back to the 1-nm values.
    if (!light.sampleNm.empty() && light.sampleNm.size() == light.sampleValues.size()) {
        page.curveNm = light.sampleNm;
        page.curveValues = light.sampleValues;
        return;
    }
    // A light with only its 39 values leaves the curve empty.
    if (!light.oneNm) return;
    // Rounds inward, so that only whole nanometres inside the measured range are drawn: 400.5 to
    // 700.5 gives 401 to 700.
    const int first = std::max(core::kOneNmFirstNm, static_cast<int>(std::ceil(light.firstNm)));
    int last = static_cast<int>(std::floor(light.lastNm));
    // An unset range (firstNm and lastNm both 0) gives first = 380 and last = 0, and so draws the
    // whole 1-nm spectrum up to its end.
    if (last < first || last > core::kOneNmLastNm) last = core::kOneNmLastNm;
    for (int nm = first; nm <= last; ++nm) {
        page.curveNm.push_back(nm);
        page.curveValues.push_back(
            (*light.oneNm)[static_cast<std::size_t>(nm - core::kOneNmFirstNm)]);
    }
}

}  // namespace

// Fills the page inside the result it returns; a failure at any step returns an error instead, so
// no half-built page gets out. The rating goes first because the views are projected from its
// store.
core::Result<PageData> buildPageData(const LightSource& light, const core::ObserverTables& tables,
                                     const core::LevelRatio& ratios, const std::string& date) {
    core::Result<PageData> result(std::in_place);
    PageData& page = result.value();
    page.name = light.name;
    page.file = light.file;
    page.version = std::string(tintaVersion());
    page.date = date;
    page.quantity = quantityText(light.quantity);
    page.unit = unitText(light.quantity);
    page.meter = light.meter;
    page.bands = light.bands;
    page.stepNm = light.stepNm;

    auto rating = core::rateLight(light.bands, tables, ratios);
    if (!rating) return core::fail("cannot be rated: " + rating.error().message);
    page.colorimetry = rating.value().colorimetry;
    page.summary = rating.value().summary;
    page.store = rating.value().store;
    if (auto projected = core::projectViews(page.store, core::kLargerDisplay, page.views);
        !projected) {
        return core::fail("cannot be drawn: " + projected.error().message);
    }
    // Only the capacity is kept from the 1-nm rating; the colorimetry, summary and store on the
    // page stay those of the 39 values.
    if (light.oneNm) {
        auto fine = core::rateFineLight(core::oneNmBins(*light.oneNm), tables, ratios);
        if (!fine) return core::fail("cannot be rated at 1 nm: " + fine.error().message);
        page.capacity1nm = fine.value().summary.capacity;
        page.quality = metrics::computeMetrics(*light.oneNm, {}, light.quantity);
        if (core::isAbsolute(light.quantity)) {
            page.photometry = metrics::photometryOf(*light.oneNm, light.quantity);
        }
        // Skipped while the range is unset or empty, as there are then no measured limits to pass
        // on.
        if (light.lastNm > light.firstNm) {
            metrics::withholdCctMetrics(page.quality, light.firstNm, light.lastNm);
        }
    } else {
        // Here capacity1nm and photometry stay empty, even for an absolute quantity, since both
        // are worked out from the 1-nm spectrum.
        page.quality = metrics::computeMetricsOfBands(light.bands);
    }
    fillCurve(light, page);
    return result;
}

}  // namespace tinta::report
