// core/band_sums.h -- internal to the gamut search.
//
// The running sums of the optimal-colour search, arranged so that the bands
// of a kind run side by side and each band's running Y sum serves all nine
// levels.  Every sum is the same sequence of single-precision additions, term
// by term in bin order, that a band-by-band scan performs, so the results
// agree with it to the bit.
#pragma once
#include <array>
#include <cstdint>

#include "core/spectrum.h"

namespace tinta::core::detail {

// Four bands to a vector in the baseline 128-bit registers of x86-64 and
// ARM64; two vectors make a group of eight.  Vector additions round each lane
// exactly as scalar ones do.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
inline constexpr int kLanes = 4;
inline constexpr int kHalves = 2;
inline constexpr int kGroupSize = kLanes * kHalves;
inline constexpr int kGroups = (kBands + kGroupSize - 1) / kGroupSize;  // 5; lane 39 is idle

// XBar[k] * S[k], YBar[k] * S[k], ZBar[k] * S[k], each rounded to single once
// and kept in every lane, and the running X and Z sums from bin 0.
struct BinProducts {
    std::array<F4, kBins> x{}, y{}, z{};
    std::array<float, kBins> prefixX{}, prefixZ{};
};
void binProducts(const FineSpectrum& fine, const ObserverTables& tables, BinProducts& out);

// Where the running Y sum of the band starting at bin 10 b + offset first
// reaches a level's target: the bin k (-1 when it never does), the Y sum
// there and, when asked for, the band's X and Z sums up to and including k.
struct Crossing {
    int16_t k = -1;
    float y = 0, x = 0, z = 0;
};
using Crossings = std::array<std::array<Crossing, kBands>, kLevels>;

// Fills out for every level whose target is not NaN; the others keep k = -1.
void findCrossings(const BinProducts& p, int offset, const std::array<float, kLevels>& targets,
                   bool withXZ, Crossings& out);

// For the stop bands of one level: x[b], z[b] = the X and Z sums over bins
// 0 ... start - 1 (start = 10 b + 2), continued over bins from[b] + 1 ... 389;
// a band with from[b] = -1 is not needed and gets an unspecified sum.
void sumOutsideBands(const BinProducts& p, const std::array<int16_t, kBands>& from,
                     std::array<float, kBands>& x, std::array<float, kBands>& z);

// The colours of one level's bands before rounding: u*, v* and the
// denominator d = X + 15 Y + 3 Z, with Y the level's target yr.
struct BandPoints {
    std::array<float, kBands> u{}, v{}, d{};
};

// What fixes a level's colours: its target, the white point and 13 L*.
struct LevelFrame {
    float yr, yc, un, vn, f;
};

// Pass bands: the colour reflects the band up to bin k, less the part
// w = (y - yr) / YBar[k] of bin k.  Meaningless where crossing k is -1.
void passPoints(const std::array<Crossing, kBands>& crossing, const ObserverTables& tables,
                const LevelFrame& frame, BandPoints& out);

// Stop bands: the colour reflects what lies outside the band (x, z from
// sumOutsideBands) plus the part w = (y - yc) / YBar[k] of bin k, when y
// passed yc.  Meaningless where crossing k is -1.
void stopPoints(const std::array<Crossing, kBands>& crossing, const std::array<float, kBands>& x,
                const std::array<float, kBands>& z, const ObserverTables& tables,
                const LevelFrame& frame, BandPoints& out);

}  // namespace tinta::core::detail
