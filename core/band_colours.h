// core/band_colours.h -- the colours of a level's bands as u*, v*, and the
// level's boundary made of them (part of the kernels in core/band_kernels.h).
#pragma once

#include "core/band_vectors.h"

namespace tinta::core::detail {
namespace {

// Lanes b ... b + W - 1 of a level's row, 0 in the lanes from limit on: the
// entries there were left as they were.
template <int W>
inline F<W> loadBelow(const float* row, int b, int limit) {
    return iota<W>() + b < limit ? load<W, F<W>>(row + b) : F<W>{};
}

// u* rounded half to even and whether it fits 16 bits.  x86 converts under
// the rounding mode, to nearest with ties to even as every float operation
// of the program relies on, and gives INT_MIN for NaN and for what int32
// cannot hold.  Elsewhere adding and removing 1.5 * 2^23 leaves the nearest
// integer, ties to even, for |u| < 2^22, after a range test that also
// refuses NaN.
template <int W>
inline I<W> roundHalfEven(F<W> u, I<W>& fits) {
#if defined(__AVX__)
    if constexpr (W == 8) {
        const I<W> out = __builtin_ia32_cvtps2dq256(u);
        fits = (out >= -32768) & (out <= 32767);
        return out;
    }
#endif
#if defined(__SSE2__)
    if constexpr (W == 4) {
        const I<W> out = __builtin_ia32_cvtps2dq(u);
        fits = (out >= -32768) & (out <= 32767);
        return out;
    }
#endif
    fits = (u >= -32768.5f) & (u <= 32767.5f);
    const F<W> r = fits ? (u + 0x1.8p23f) - 0x1.8p23f : F<W>{};
    const I<W> out = __builtin_convertvector(r, I<W>);
    fits &= out <= 32767;  // 32767.5 rounds to 32768
    return out;
}

// A band's colour before it becomes a point: its X and Z (its Y is the
// level's yr), and whether the part of the crossing bin could be divided
// out.
template <int W>
struct Tristimulus {
    F<W> x, z;
    I<W> divided;
};

// The colours with tristimulus x, yr, z: d = X + 15 Y + 3 Z, u* and v*
// before rounding, operation by operation as the scalar expressions
// (15 yr + x + 3 z, (4 x / d - un) f, ...); then rounded, with ok set where
// d is not 0, both fit 16 bits and the part of the crossing bin could be
// divided out.
template <int W>
struct Colours {
    F<W> d, u, v;
    I<W> ru, rv, ok;

    Colours(const Tristimulus<W>& t, const LevelFrame& f) {
        d = (15.0f * f.yr + t.x) + 3.0f * t.z;
        u = (4.0f * t.x / d - f.un) * f.f;
        v = (9.0f * f.yr / d - f.vn) * f.f;
        I<W> fitsU, fitsV;
        ru = roundHalfEven<W>(u, fitsU);
        rv = roundHalfEven<W>(v, fitsV);
        ok = (d != 0) & fitsU & fitsV & t.divided;
    }

    // The point as one 32-bit key, u* in the high half and v* in the low:
    // two points are the same exactly when their keys are (where ok).
    [[nodiscard]] I<W> key() const { return (ru << 16) | (rv & 0xffff); }
};

template <int W>
inline void store(const Colours<W>& c, int first, BandPoints& out) {
    put<W>(out.u + first, c.ru);
    put<W>(out.v + first, c.rv);
    put<W>(out.ok + first, c.ok);
    put<W>(out.uf + first, c.u);
    put<W>(out.vf + first, c.v);
    put<W>(out.d + first, c.d);
}

// Pass bands b ... b + W - 1 of level n: the band up to bin k, less the part
// w = (y - yr) / YBar[k] of bin k.
template <int W>
inline Tristimulus<W> passBands(const Crossings& c, int n, int b, const LevelFrame& frame) {
    const int reached = c.reached[n];
    const F<W> yb = loadBelow<W>(c.yb[n], b, reached);
    const F<W> w = (loadBelow<W>(c.y[n], b, reached) - frame.yr) / yb;
    return {loadBelow<W>(c.x[n], b, reached) - w * loadBelow<W>(c.xb[n], b, reached),
            loadBelow<W>(c.z[n], b, reached) - w * loadBelow<W>(c.zb[n], b, reached), yb != 0};
}

// Stop bands b ... b + W - 1 of level n: what lies outside the band plus the
// part w = (y - yc) / YBar[k] of bin k, when y passed yc.
template <int W>
inline Tristimulus<W> stopBands(const Crossings& c, const OutsideSums& outside, int n, int b,
                                const LevelFrame& frame) {
    const int reached = c.reached[n], used = outside.used[n];
    const F<W> y = loadBelow<W>(c.y[n], b, reached), yb = loadBelow<W>(c.yb[n], b, reached);
    // A skipped band's outside sums are left as they were; it gives no point.
    const F<W> sx = loadBelow<W>(outside.x[n], b, used);
    const F<W> sz = loadBelow<W>(outside.z[n], b, used);
    const F<W> w = (y - frame.yc) / yb;
    const I<W> partial = y != frame.yc;
    return {partial ? w * loadBelow<W>(c.xb[n], b, reached) + sx : sx,
            partial ? w * loadBelow<W>(c.zb[n], b, reached) + sz : sz, ~(partial & (yb == 0))};
}

template <int W>
void passPoints(const Crossings& c, int n, const LevelFrame& frame, BandPoints& out) {
    for (int b = 0; b < c.reached[n]; b += W) {
        store<W>(Colours<W>(passBands<W>(c, n, b, frame), frame), b, out);
    }
}

template <int W>
void stopPoints(const Crossings& c, const OutsideSums& outside, int n, const LevelFrame& frame,
                BandPoints& out) {
    for (int b = 0; b < c.reached[n]; b += W) {
        store<W>(Colours<W>(stopBands<W>(c, outside, n, b, frame), frame), b, out);
    }
}

// The tristimulus values of bands, W at a time.
struct BandTristimulus {
    alignas(32) float x[kLanes], z[kLanes];
    alignas(32) int32_t divided[kLanes];

    template <int W>
    void put(int b, const Tristimulus<W>& t) {
        detail::put<W>(x + b, t.x);
        detail::put<W>(z + b, t.z);
        detail::put<W>(divided + b, t.divided);
    }
    template <int W>
    [[nodiscard]] Tristimulus<W> at(int b) const {
        return {load<W, F<W>>(x + b), load<W, F<W>>(z + b), load<W, I<W>>(divided + b)};
    }
};

// For each mask of W lanes: the set lanes in order, and how many there are.
// Shuffling a vector by lane[mask] moves its masked lanes to the front, in
// order: a branch-free way to drop lanes.  The places after them take the
// first lane not set, so a vector whose dropped lanes are 0 ends in zeros.
template <int W>
struct Compaction {
    alignas(4 * W) int32_t lane[1 << W][W];
    uint8_t kept[1 << W];
};

template <int W>
constexpr Compaction<W> compaction() {
    Compaction<W> table{};
    for (int mask = 0; mask < (1 << W); ++mask) {
        int kept = 0, dropped = W;
        for (int i = W - 1; i >= 0; --i) {
            if (!(mask & (1 << i))) dropped = i;
        }
        for (int i = 0; i < W; ++i) {
            if (mask & (1 << i)) table.lane[mask][kept++] = i;
        }
        table.kept[mask] = static_cast<uint8_t>(kept);
        for (int i = kept; i < W; ++i) table.lane[mask][i] = dropped;
    }
    return table;
}

template <int W>
inline constexpr Compaction<W> kCompaction = compaction<W>();

// The lanes of v set in mask, in order, moved to the front (the lanes after
// them hold whatever).
template <int W>
inline I<W> toFront(I<W> v, unsigned mask) {
    return __builtin_shuffle(v, load<W, I<W>>(kCompaction<W>.lane[mask]));
}

// The set lanes of mask kept, in order, written from `to` on (all W lanes are
// written, those after the kept ones with whatever); returns how many.
template <int W>
inline int compact(I<W> v, unsigned mask, int32_t* to) {
    put<W>(to, toFront<W>(v, mask));
    return kCompaction<W>.kept[mask];
}

// Level n's boundary as finishLevel in core/gamut.cpp lists it: the points of
// the pass bands by their start, then those of the stop bands the level
// uses, less the stop bands whose first bin alone passes yc; consecutive
// repeats dropped, and a first point at the origin.  Writes the points to u
// and v (room for kSlots each; slots after the count get 0 or keep what they
// held) and
// returns how many, or -1 when a band cannot give its point (passPoints and
// stopPoints then tell which and why).  Nothing branches on the points: the
// bands that give none and the repeats are dropped by shuffling them out.
template <int W>
int levelPoints(const Crossings& pass, const Crossings& stop, const OutsideSums& outside, int n,
                const LevelFrame& frame, int16_t* u, int16_t* v) {
    static_assert(2 * kBands <= kSlots, "every band's point has a slot");
    // First every band's tristimulus values, then their colours: the
    // divisions of each step do not wait for one another, so the divider
    // takes them back to back.
    const int passCount = pass.reached[n];
    // The stop bands the level uses come before the first that ends at the
    // last bin, and include it unless it meets yc exactly there: the bands
    // whose outside sums were made.
    const int stopCount = outside.used[n];
    BandTristimulus passed, stopped;
    for (int b = 0; b < passCount; b += W) passed.put<W>(b, passBands<W>(pass, n, b, frame));
    for (int b = 0; b < stopCount; b += W) {
        stopped.put<W>(b, stopBands<W>(stop, outside, n, b, frame));
    }

    // The bands' points as keys, listed from slot 1; slot 0 is the origin,
    // which the first point is compared with.  Lanes after the listed ones
    // hold whatever a vector store left there.
    alignas(32) int32_t listed[1 + 2 * kLanes + W];
    listed[0] = 0;
    I<W> failed = {};
    for (int b = 0; b < passCount; b += W) {
        const Colours<W> c(passed.at<W>(b), frame);
        failed |= (iota<W>() + b < passCount) & ~c.ok;
        put<W>(listed + 1 + b, c.key());
    }
    int count = passCount;
    for (int b = 0; b < stopCount; b += W) {
        const Colours<W> c(stopped.at<W>(b), frame);
        // A skipped band's from is -1: it has no outside sums to continue.
        const I<W> used = (iota<W>() + b < stopCount) & (loadShorts<W>(outside.from[n] + b) >= 0);
        failed |= used & ~c.ok;
        count += compact<W>(c.key(), bits<W>(used), listed + 1 + count);
    }
    if (bits<W>(failed) != 0) [[unlikely]] {
        return -1;
    }

    // The points that differ from the one before, as u and v.  A vector
    // store writes W slots, those after the points with 0; near the end of
    // the slots the rest goes one by one.
    int kept = 0;
    for (int p = 0; p < count; p += W) {
        const I<W> here = load<W, I<W>>(listed + 1 + p), before = load<W, I<W>>(listed + p);
        const I<W> differs = (here != before) & (iota<W>() + p < count);
        const unsigned keep = bits<W>(differs);
        const I<W> moved = toFront<W>(here & differs, keep);
        if (kept + W <= kSlots) [[likely]] {
            put<W>(u + kept, __builtin_convertvector(moved >> 16, S<W>));
            put<W>(v + kept, __builtin_convertvector(moved, S<W>));
        } else {
            for (int i = 0; i < kCompaction<W>.kept[keep]; ++i) {
                u[kept + i] = static_cast<int16_t>(moved[i] >> 16);
                v[kept + i] = static_cast<int16_t>(moved[i]);
            }
        }
        kept += kCompaction<W>.kept[keep];
    }
    return kept;
}

}  // namespace
}  // namespace tinta::core::detail
