// report/page_data.h
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/projection.h"
#include "core/rating.h"
#include "core/records.h"
#include "core/resample.h"
#include "core/result.h"
#include "core/spectral_quantity.h"
#include "files/measured/measured.h"
#include "metrics/photometry.h"
#include "metrics/quality_metrics.h"

namespace tinta::report {

// A light as its caller has it: the window's 39 values, a line of a table,
// or a measured file's spectrum.
struct LightSource {
    std::string name;
    std::string file;        // the file it was read from, as shown; may be empty
    core::Spectrum bands{};  // the 39 values (band means of a measured light)
    // A measured light: its spectrum at 1 nm from 380 to 780 nm (the rating
    // at 1 nm and the metrics take it), and the samples as measured, drawn
    // at their own step.  Without samples the 1-nm values over firstNm ...
    // lastNm are drawn, which is the same line.
    std::optional<core::OneNmSpectrum> oneNm;
    std::vector<double> sampleNm;
    std::vector<float> sampleValues;
    double stepNm = 0, firstNm = 0, lastNm = 0;
    // What the values measure, in the quantity's SI unit (an absolute
    // light's metrics include its alpha-opic irradiances and EDIs).
    core::SpectralQuantity quantity = core::SpectralQuantity::Relative;
    std::string meter;  // the meter's model where the file reports one
};

// Everything the page shows, as plain values: built from a light by
// buildPageData, or filled in by hand (a test, a caller with its own
// rating).  drawPage reads nothing else.
struct PageData {
    // The head.
    std::string name, file, version, date;
    std::string quantity, unit;  // "spectral irradiance", "W·m⁻²·nm⁻¹"; empty when relative
    std::string meter;
    // The spectrum: the 39 band means, and for a measured light its curve.
    core::Spectrum bands{};
    std::vector<double> curveNm;
    std::vector<float> curveValues;
    double stepNm = 0;
    // The rating of the 39 values, as the window makes it.
    core::LightColorimetry colorimetry;
    core::SolidSummary summary;
    core::GamutStore store;
    core::ViewSet views;  // at the larger display scale; the page draws view 1
    std::optional<float> capacity1nm;
    // The standard metrics: of the 1-nm spectrum of a measured light, else of
    // the 39 values as point samples (tinta-rate --metrics does the same).
    metrics::QualityMetrics quality;
    // An absolute light's illuminance (or luminance or flux) and PPFD.
    std::optional<metrics::Photometry> photometry;
};

// The head's words for a quantity: "spectral irradiance"; empty for
// relative data.
[[nodiscard]] std::string quantityText(core::SpectralQuantity quantity);

// The SI unit of an absolute quantity as the page prints it
// ("W·m⁻²·nm⁻¹"); empty for relative data.
[[nodiscard]] std::string unitText(core::SpectralQuantity quantity);

// The meter's model where its export names one (a key with "model" in it,
// any letter case: "Model Name", "Model"); empty when none does.
[[nodiscard]] std::string meterModel(const files::Readings& readings);

// Tinta's version, "0.1.0".
[[nodiscard]] std::string_view tintaVersion();

// Rates light as tinta-rate does (core::rateLight of the 39 values, a
// measured light also at 1 nm, and the standard metrics) and gathers what
// the page shows; date goes into the head as given.  Fails, with the core's
// message, when the light cannot be rated or its views projected.  Safe to
// call from any number of threads.
[[nodiscard]] core::Result<PageData> buildPageData(const LightSource& light,
                                                   const core::ObserverTables& tables,
                                                   const core::LevelRatio& ratios,
                                                   const std::string& date);

}  // namespace tinta::report
