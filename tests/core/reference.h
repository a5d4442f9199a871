// A plain, unhurried implementation of the gamut search and the projection,
// written step by step from the algorithm's description with no reuse of
// sums.  The optimised core must agree with it to the bit.
#pragma once
#include <vector>

#include "core/projection.h"
#include "core/rating.h"

namespace tinta::core::reference {

// How each band that reached its target ended, in the order of the search.
struct Step {
    bool stop;   // stop band (true) or pass band
    int start;   // first bin of the band
    int k;       // the bin where the band's running Y sum met the target
    bool exact;  // the sum there equals the target
    bool point;  // the band gave a boundary point (before repeats are removed)
};

[[nodiscard]] Result<GamutLevel> searchGamutLevel(int n, const FineSpectrum& fine,
                                                  const ObserverTables& tables,
                                                  const LightColorimetry& light,
                                                  const LevelRatio& ratios,
                                                  std::vector<Step>* trace = nullptr);

// rateLight with the plain search; colorimetry and areas are the core's own.
[[nodiscard]] Result<LightRating> rateLight(const Spectrum& spectrum, const ObserverTables& tables,
                                            const LevelRatio& ratios);

[[nodiscard]] Status projectViews(const GamutStore& store, float displayScale, ViewSet& views);

}  // namespace tinta::core::reference
