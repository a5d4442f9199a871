// core/band_sums.h -- internal to the gamut search.
//
// The running sums of the optimal-colour search, arranged so that the bands
// of a kind run side by side and each band's running Y sum serves all nine
// levels.  Every sum is the same sequence of single-precision additions, term
// by term in bin order, that a band-by-band scan performs, so the results
// agree with it to the bit.
#pragma once
#include <array>
#include <bit>
#include <cstdint>

#include "core/records.h"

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

inline bool any(I4 mask) {
#if defined(__SSE__)
    return __builtin_ia32_movmskps(std::bit_cast<F4>(mask)) != 0;
#else
    const auto words = std::bit_cast<std::array<uint64_t, 2> >(mask);
    return (words[0] | words[1]) != 0;
#endif
}

inline F4 splat(float value) { return F4{value, value, value, value}; }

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

// For the stop bands of every level: x[n][b], z[n][b] = the X and Z sums over
// bins 0 ... start - 1 (start = 10 b + 2), continued over bins from[n][b] + 1
// ... 389.  A band with from[n][b] = -1 is not needed; its sums are left.
using BandEnds = std::array<std::array<int16_t, kBands>, kLevels>;
using BandSums = std::array<std::array<float, kBands>, kLevels>;
void sumOutsideBands(const BinProducts& p, const BandEnds& from, BandSums& x, BandSums& z);

// The colours of one level's bands before rounding: u*, v* and the
// denominator d = X + 15 Y + 3 Z, with Y the level's target yr.
// Filled whole by passPoints or stopPoints, so left uninitialised here.
struct BandPoints {
    alignas(16) float u[kGroups * kGroupSize], v[kGroups * kGroupSize], d[kGroups * kGroupSize];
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
