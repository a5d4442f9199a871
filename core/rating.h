// core/rating.h
#pragma once
#include "core/colorimetry.h"
#include "core/records.h"
#include "core/result.h"
#include "core/solid.h"

namespace tinta::core {

// Everything one analysis of a light yields, short of the views.
struct LightRating {
    LightColorimetry colorimetry;
    SolidSummary summary;
    GamutStore store;
};

// The whole rating of one light: expand, colorimetry, the nine levels with
// their areas, the capacity.  The window, the batch rater and the benchmark
// all call this one function, so they agree to the bit.
[[nodiscard]] Result<LightRating> rateLight(const Spectrum& spectrum, const ObserverTables& tables,
                                            const LevelRatio& ratios);

// The same analysis of a spectrum measured at every nanometre from 380 to
// 769 nm, searched as it stands (no step expansion); its colorimetry is
// computeFineColorimetry's.  The capacity it gives is capacity_1nm.
[[nodiscard]] Result<LightRating> rateFineLight(const FineSpectrum& fine,
                                                const ObserverTables& tables,
                                                const LevelRatio& ratios);

}  // namespace tinta::core
