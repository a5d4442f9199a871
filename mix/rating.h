// mix/rating.h
#pragma once
#include <optional>

#include "core/colorimetry.h"
#include "core/records.h"
#include "core/resample.h"
#include "core/result.h"
#include "core/solid.h"
#include "metrics/quality_metrics.h"

namespace tinta::mix {

// What a rating of a mix works out: a search reads one or two values of
// thousands of mixes, so it rates only what those need.
enum Need : unsigned {
    kNeedRating = 1u << 0,     // core::rateLight of the band means: colorimetry, areas, capacity
    kNeedFine = 1u << 1,       // core::rateFineLight of the 1-nm bins: capacity_1nm
    kNeedCctDuv = 1u << 2,     // metrics::computeMetrics: CCT and Duv
    kNeedCie13_3 = 1u << 3,    // ... and Ra, R1 ... R14
    kNeedCie224 = 1u << 4,     // ... and Rf, Rg, the hue bins
    kNeedMelanopic = 1u << 5,  // ... and mel-DER
    kNeedAll = (1u << 6) - 1,  // everything, as tinta-rate --metrics rates a measured light
};

// The rating of a mix's 1-nm spectrum, as tinta-rate --metrics rates a
// measured light: the band means through core::rateLight, the 1-nm bins
// through core::rateFineLight, the 1-nm spectrum through
// metrics::computeMetrics.  What was not needed is left empty (colorimetry
// and summary zero).
struct MixRating {
    core::LightColorimetry colorimetry;
    core::SolidSummary summary;
    std::optional<float> capacity1nm;
    std::optional<metrics::QualityMetrics> quality;
};

// Rates oneNm for needs; fails when the light cannot be rated (no power).
[[nodiscard]] core::Result<MixRating> rateMix(const core::OneNmSpectrum& oneNm, unsigned needs,
                                              const core::ObserverTables& tables,
                                              const core::LevelRatio& ratios);

}  // namespace tinta::mix
