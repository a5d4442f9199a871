// core/gamut.h -- the optimal-colour boundary of the nine lightness levels.
//
// Read core/plain_search.h first: it states the search step by step, one band
// and one level at a time.  The search here is its optimisation and gives the
// same bits, every sum in the same order and no fused multiply-add.  It makes
// each bin's products once; walks every band's running Y sum once for all
// nine levels, many bands side by side in vector lanes, watching only each
// band's next target; continues the stop bands' outside sums of all levels
// together, sorted by where they start; and makes the colours of a level's
// bands, and its list of points from them, a vector at a time.  The steps'
// data are in core/band_sums.h; their vector code is in band_crossings.h,
// band_outside.h and band_colours.h, gathered by core/band_kernels.h and
// built for 4 lanes everywhere and for 8 where the processor has AVX2 (chosen
// at run time).
#pragma once
#include <array>
#include <cstdint>

#include "core/colorimetry.h"
#include "core/records.h"
#include "core/result.h"

namespace tinta::core {

struct GamutStore;  // core/solid.h

// The optimal-colour boundary of one lightness level, in integer CIE 1976
// u*, v* with the light as reference white.  Points 0 ... count - 1 are in
// use, pass bands first (shortest band start first), then stop bands; slots
// after count keep whatever the search left there.
struct GamutLevel {
    std::array<int16_t, kSlots> u{};
    std::array<int16_t, kSlots> v{};
    int16_t count = 0;
};

// Searches level n (1 ... 9, L* = 10 n) and removes consecutive repeats.
// Fails, naming the level and band, on a division by zero (a YBar of 0 where
// a band ends), a non-finite value, or a u* or v* outside the 16-bit range.
[[nodiscard]] Result<GamutLevel> searchGamutLevel(int n, const FineSpectrum& fine,
                                                  const ObserverTables& tables,
                                                  const LightColorimetry& light,
                                                  const LevelRatio& ratios);

// The nine levels of one search; level n is level[n - 1].
struct GamutLevels {
    std::array<GamutLevel, kLevels> level;
    int found = 0;  // levels 1 ... found are complete
};

// Searches the nine levels, each as searchGamutLevel does it, the sums they
// share made once.  Fails with the error of the first level that fails,
// found then being the number of levels before it.
[[nodiscard]] Status searchGamut(const FineSpectrum& fine, const ObserverTables& tables,
                                 const LightColorimetry& light, const LevelRatio& ratios,
                                 GamutLevels& levels);

namespace detail {

struct BinProducts;  // core/band_sums.h

// The vector width searchGamut runs with here: 8 lanes where the processor
// has AVX2, else 4.
[[nodiscard]] int widestLanes();

// searchGamut on vectors of `lanes` floats, 4 or (where widestLanes() is 8)
// 8; both give the same bits.  For the tests, which run both.  Fails for a
// width this processor cannot run.
[[nodiscard]] Status searchGamutWithLanes(int lanes, const FineSpectrum& fine,
                                          const ObserverTables& tables,
                                          const LightColorimetry& light, const LevelRatio& ratios,
                                          GamutLevels& levels);

// searchGamut from the light's products (binProducts of its bins), made
// beforehand for its colorimetry too, writing each level's points and count
// straight into the store (without the end markers; the slots after a
// level's points are 0 or hold what they held).  found counts the levels
// finished.
[[nodiscard]] Status searchGamutIntoStore(const BinProducts& products,
                                          const LightColorimetry& light, const LevelRatio& ratios,
                                          GamutStore& store, int& found);

}  // namespace detail

// Removes consecutive repeats in place, keeping the first of each run; a
// first point at (0, 0) is removed too.  Repeats that are not adjacent stay.
void removeRepeats(GamutLevel& level);

}  // namespace tinta::core
