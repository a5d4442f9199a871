// core/gamut.h
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "core/colorimetry.h"
#include "core/records.h"
#include "core/result.h"

namespace tinta::core {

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

// Receives each level (n = 1 ... 9) as soon as it is found; an error stops
// the search.
using LevelSink = std::function<Status(int n, const GamutLevel& level)>;

// Searches the nine levels in order, as searchGamutLevel does each, and hands
// every one to onLevel before the next.  The sums shared by the levels are
// made once.  Fails with the first error of the search or of onLevel.
[[nodiscard]] Status searchGamut(const FineSpectrum& fine, const ObserverTables& tables,
                                 const LightColorimetry& light, const LevelRatio& ratios,
                                 const LevelSink& onLevel);

// Removes consecutive repeats in place, keeping the first of each run; a
// first point at (0, 0) is removed too.  Repeats that are not adjacent stay.
void removeRepeats(GamutLevel& level);

}  // namespace tinta::core
