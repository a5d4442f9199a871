// core/plain_search.h -- the optimal-colour search and the views, written
// plainly, one band and one level at a time.
//
// Read this before core/gamut.h.  The fast search there gives the same bits
// as this version; it only shares sums between bands and levels and runs
// bands side by side in vector lanes.  This version is kept as the algorithm's
// description, as the oracle of the core's identity tests and as the baseline
// of the core benchmark.  It reuses no sum and is many times slower.
//
// The search, for lightness level n (L* = 10 n) of a light with white Y:
//
//  1. Targets.  yr = Y * ratio[n], the Y of the level's colours, and
//     yc = Y - yr, what a stop band must take away from the white.
//  2. Pass bands.  For each start 380, 390, ..., 760 nm (bin 10 b): add the
//     bins' YBar * S from the start until the sum reaches yr, at bin k.  The
//     colour reflects the bins start ... k fully, less the part
//     w = (sum - yr) / YBar[k] of bin k, so that its Y is yr.  The first band
//     that never reaches yr ends the pass bands.
//  3. Stop bands.  The same from bins 10 b + 2 with target yc; the colour
//     reflects every bin outside start ... k, plus the part w of bin k that the
//     stop band overshot.  A band whose first bin alone passes yc gives no
//     point; one that meets yc exactly at the last bin ends the stop bands
//     without a point, as does (after its point) any band that ends there.
//  4. Each colour (X, yr, Z) becomes CIE 1976 u* = 13 L* (u' - u'n),
//     v* = 13 L* (v' - v'n) with the light as white, rounded half to even into
//     16 bits; consecutive repeats are removed.
//
// Every sum is single precision, one term at a time in bin order, each term
// YBar[k] * S[k] rounded to single first.
#pragma once
#include <vector>

#include "core/gamut.h"
#include "core/projection.h"
#include "core/rating.h"

namespace tinta::core::plain {

// How each band that reached its target ended, in the order of the search.
struct Step {
    bool stop;   // stop band (true) or pass band
    int start;   // first bin of the band
    int k;       // the bin where the band's running Y sum met the target
    bool exact;  // the sum there equals the target
    bool point;  // the band gave a boundary point (before repeats are removed)
};

// Level n (1 ... 9) by the steps above; with trace, also how each band ended.
// Fails, without saying why, where the fast search reports an error.
[[nodiscard]] Result<GamutLevel> searchGamutLevel(int n, const FineSpectrum& fine,
                                                  const ObserverTables& tables,
                                                  const LightColorimetry& light,
                                                  const LevelRatio& ratios,
                                                  std::vector<Step>* trace = nullptr);

// rateLight with the plain search; colorimetry and areas are the core's own.
[[nodiscard]] Result<LightRating> rateLight(const Spectrum& spectrum, const ObserverTables& tables,
                                            const LevelRatio& ratios);

// projectViews one point at a time, in double, rounded by the C library.
[[nodiscard]] Status projectViews(const GamutStore& store, float displayScale, ViewSet& views);

}  // namespace tinta::core::plain
