// core/band_sums.h -- internal to the gamut search (core/gamut.cpp) and the
// rating (core/rating.cpp), which makes the products once for both.
//
// The running sums of the optimal-colour search (core/plain_search.h states
// them band by band), arranged so that the bands of a kind run side by side in
// vector lanes and each band's running Y sum serves all nine levels at once.
// Every sum is the same sequence of single-precision additions, term by term
// in bin order, that the band-by-band scan performs, and vector operations
// round each lane exactly as scalar ones do, so the results agree to the bit.
//
// The kernels exist for vectors of 4 floats (the baseline 128-bit registers
// of x86-64 and ARM64) and of 8 (AVX2, chosen at run time).  Both give the same
// bits; band_kernels.h holds them, written once for any width.
#pragma once
#include <cstdint>
#include <limits>

#include "core/colorimetry.h"
#include "core/records.h"

namespace tinta::core::detail {

// Lanes for the 39 bands, a multiple of 8; lane 39 idles.
inline constexpr int kLanes = 40;

// The one "nothing here" value of the search: a target no sum reaches.
inline constexpr float kNoTarget = std::numeric_limits<float>::quiet_NaN();

// XBar[k] * S[k], YBar[k] * S[k], ZBar[k] * S[k], each rounded to single once
// (the colorimetry's terms), and the tables they came from.
struct BinProducts : TristimulusTerms {
    const float *XBar, *YBar, *ZBar;
};
void binProducts(const FineSpectrum& fine, const ObserverTables& tables, BinProducts& out);
// The same for the step expansion of a 39-value record.
void binProducts(const Spectrum& spectrum, const ObserverTables& tables, BinProducts& out);

// For each level and band: the bin k where the running Y sum of the band
// starting at bin 10 b + offset first reaches the level's target, the Y sum
// there, (pass bands) the band's X and Z sums up to and including k, and the
// tables at k.  Bands 0 ... reached[n] - 1 all reach level n's target; the
// entries of the others are left as they were.
struct Crossings {
    alignas(32) float y[kLevels][kLanes], x[kLevels][kLanes], z[kLevels][kLanes];
    alignas(32) float xb[kLevels][kLanes], yb[kLevels][kLanes], zb[kLevels][kLanes];
    int16_t k[kLevels][kLanes];
    int16_t reached[kLevels];

    [[nodiscard]] int bin(int n, int b) const { return k[n][b]; }
    [[nodiscard]] float sum(int n, int b) const { return y[n][b]; }
};

// For the stop bands of every level: from[n][b] is the bin after which the
// sums outside band b continue (its crossing), -1 for a band not needed.
// x[n][b], z[n][b] become the X and Z sums over bins 0 ... start - 1
// (start = 10 b + 2), continued over bins from + 1 ... 389; the entries of the
// bands not needed may take any value.
struct OutsideSums {
    int16_t from[kLevels][kLanes];  // bands used[n] and after: not needed, not read
    int16_t used[kLevels];
    alignas(32) float x[kLevels][kLanes], z[kLevels][kLanes];
};

// What fixes a level's colours: its targets, the white point and 13 L*.
struct LevelFrame {
    float yr, yc, un, vn, f;
};

// The colours of one level's bands: u*, v* rounded half to even, and for each
// band whether that worked (YBar[k] is not 0 where the part w of bin k was
// needed, d = X + 15 Y + 3 Z is not 0 and both fit 16 bits).  Meaningful for
// the bands that reached the target.
struct BandPoints {
    alignas(32) int32_t u[kLanes], v[kLanes], ok[kLanes];
    alignas(32) float uf[kLanes], vf[kLanes], d[kLanes];  // before rounding, for messages
};

// The search's steps for one vector width.  targets are the nine levels'
// targets (yr for pass bands at offset 0, yc for stop bands at offset 2).
struct Kernels {
    void (*findCrossings)(const BinProducts& p, int offset, const float* targets, bool withXZ,
                          Crossings& out);
    void (*sumOutsideBands)(const BinProducts& p, OutsideSums& sums);
    // Pass bands of level n: the band up to bin k, less the part
    // w = (y - yr) / YBar[k] of bin k.
    void (*passPoints)(const Crossings& c, int n, const LevelFrame& frame, BandPoints& out);
    // Stop bands of level n: what lies outside the band plus the part
    // w = (y - yc) / YBar[k] of bin k, when y passed yc.
    void (*stopPoints)(const Crossings& c, const OutsideSums& outside, int n,
                       const LevelFrame& frame, BandPoints& out);
    // Level n's boundary from those colours, consecutive repeats dropped,
    // written to u and v (kSlots each); returns the number of points, or -1
    // when a band cannot give its point (passPoints and stopPoints say why).
    int (*levelPoints)(const Crossings& pass, const Crossings& stop, const OutsideSums& outside,
                       int n, const LevelFrame& frame, int16_t* u, int16_t* v);
};

extern const Kernels kFourLanes;
extern const Kernels kEightLanes;  // needs AVX2 and FMA; only on x86-64

// Whether this processor runs kEightLanes.
[[nodiscard]] bool hasEightLanes();

}  // namespace tinta::core::detail
