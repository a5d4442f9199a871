// core/band_colours.h -- the colours of a level's bands as u*, v*, and the
// level's boundary made of them (part of the kernels in core/band_kernels.h).
#pragma once

#include "core/band_outside.h"
#include "core/band_vectors.h"

namespace tinta::core::detail {
namespace {

// Lanes b ... b + W - 1 of a level's row where `in` is set, 0 in the others
// (the bands from the row's limit on: their entries were left as they were).
template <int W>
inline F<W> loadIn(const float* row, int b, I<W> in) {
    return in ? load<W, F<W>>(row + b) : F<W>{};
}

// x + 32768, wrapping around as x86 does, in unsigned lanes.
template <int W>
inline I<W> plus32768(I<W> x) {
    return reinterpret_cast<I<W>>(reinterpret_cast<U<W>>(x) + 32768u);
}

// u* rounded half to even, plus 32768: in 0 ... 65535 (its bits above the
// low 16 clear) exactly where u* rounds to a value that fits 16 bits.  x86
// converts under the rounding mode, to nearest with ties to even as every
// float operation of the program relies on, and gives INT_MIN for NaN and
// for what int32 cannot hold.  Elsewhere adding and removing 1.5 * 2^23
// leaves the nearest integer, ties to even, for |u| < 2^22, after a range
// test that also refuses NaN.
template <int W>
inline I<W> roundOffset(F<W> u) {
#if defined(__AVX__)
    if constexpr (W == 8) return plus32768<W>(__builtin_ia32_cvtps2dq256(u));
#endif
#if defined(__SSE2__)
    if constexpr (W == 4) return plus32768<W>(__builtin_ia32_cvtps2dq(u));
#endif
    const I<W> inRange = (u >= -32768.5f) & (u <= 32767.5f);
    // 65536 stands for a value out of range; 32767.5 rounds to 32768.
    const F<W> r = inRange ? (u + 0x1.8p23f) - 0x1.8p23f : F<W>{} + 65536.0f;
    return plus32768<W>(__builtin_convertvector(r, I<W>));
}

// A band's colour before it becomes a point: its X and Z (its Y is the
// level's yr).  X is NaN where the part of the crossing bin could not be
// divided out (YBar is 0 there): the point then does not fit 16 bits, as a
// NaN never does.
template <int W>
struct Tristimulus {
    F<W> x, z;
};

// NaN in the lanes of `undivided`, x in the others.
template <int W>
inline F<W> nanWhere(I<W> undivided, F<W> x) {
    return undivided ? splat<W>(__builtin_nanf("")) : x;
}

// The colours with tristimulus x, yr, z: d = X + 15 Y + 3 Z, u* and v*
// before rounding, operation by operation as the scalar expressions
// (15 yr + x + 3 z, (4 x / d - un) f, ...); then rounded.
template <int W>
struct Colours {
    F<W> d, u, v;
    I<W> ou, ov;  // u* and v* rounded, plus 32768

    Colours(F<W> x, F<W> z, const LevelFrame& f) {
        d = (15.0f * f.yr + x) + 3.0f * z;
        u = (4.0f * x / d - f.un) * f.f;
        v = (9.0f * f.yr / d - f.vn) * f.f;
        ou = roundOffset<W>(u);
        ov = roundOffset<W>(v);
    }

    // Not 0 where u* or v* does not fit 16 bits.  That covers d = 0 too:
    // 4 x / d and so u* are then infinite or NaN.
    [[nodiscard]] I<W> unfit() const { return (ou | ov) & ~0xffff; }

    // The point as one 32-bit key, u* + 32768 in the high half and
    // v* + 32768 in the low: two points are the same exactly when their keys
    // are (where both fit).
    [[nodiscard]] I<W> key() const { return (ou << 16) | ov; }
};

// The key of the point (0, 0).
inline constexpr int32_t kOriginKey = static_cast<int32_t>(0x80008000u);

// The colours of bands first ... first + W - 1, ok where they fit.
template <int W>
inline void store(const Colours<W>& c, int first, BandPoints& out) {
    put<W>(out.u + first, c.ou - 32768);
    put<W>(out.v + first, c.ov - 32768);
    put<W>(out.ok + first, c.unfit() == 0);
    put<W>(out.uf + first, c.u);
    put<W>(out.vf + first, c.v);
    put<W>(out.d + first, c.d);
}

// Pass bands b ... b + W - 1 of level n, those in `in` (below reached[n]):
// the band up to bin k, less the part w = (y - yr) / YBar[k] of bin k.
template <int W>
inline Tristimulus<W> passBands(const Crossings& c, int n, int b, I<W> in,
                                const LevelFrame& frame) {
    const F<W> yb = loadIn<W>(c.yb[n], b, in);
    const F<W> w = (loadIn<W>(c.y[n], b, in) - frame.yr) / yb;
    return {nanWhere<W>(yb == 0, loadIn<W>(c.x[n], b, in) - w * loadIn<W>(c.xb[n], b, in)),
            loadIn<W>(c.z[n], b, in) - w * loadIn<W>(c.zb[n], b, in)};
}

// Stop bands b ... b + W - 1 of level n, those in `in` (below used[n]): what
// lies outside the band plus the part w = (y - yc) / YBar[k] of bin k, when y
// passed yc.
template <int W>
inline Tristimulus<W> stopBands(const Crossings& c, const OutsideSums& outside, int n, int b,
                                I<W> in, const LevelFrame& frame) {
    const F<W> y = loadIn<W>(c.y[n], b, in), yb = loadIn<W>(c.yb[n], b, in);
    // A skipped band's outside sums are left as they were; it gives no point.
    const F<W> sx = loadIn<W>(outside.x[n], b, in);
    const F<W> sz = loadIn<W>(outside.z[n], b, in);
    const F<W> w = (y - frame.yc) / yb;
    const I<W> partial = y != frame.yc;
    return {nanWhere<W>(partial & (yb == 0), partial ? w * loadIn<W>(c.xb[n], b, in) + sx : sx),
            partial ? w * loadIn<W>(c.zb[n], b, in) + sz : sz};
}

template <int W>
void passPoints(const Crossings& c, int n, const LevelFrame& frame, BandPoints& out) {
    for (int b = 0; b < c.reached[n]; b += W) {
        const I<W> in = iota<W>() + b < c.reached[n];
        const Tristimulus<W> t = passBands<W>(c, n, b, in, frame);
        store<W>(Colours<W>(t.x, t.z, frame), b, out);
    }
}

// The bands the level uses only: the entries of the others get whatever.
template <int W>
void stopPoints(const Crossings& c, const OutsideSums& outside, int n, const LevelFrame& frame,
                BandPoints& out) {
    for (int b = 0; b < outside.used[n]; b += W) {
        const I<W> in = iota<W>() + b < outside.used[n];
        const Tristimulus<W> t = stopBands<W>(c, outside, n, b, in, frame);
        store<W>(Colours<W>(t.x, t.z, frame), b, out);
    }
}

// The tristimulus values of a level's bands, W at a time: its pass bands
// and then the stop bands it uses, one after the other.
struct BandTristimulus {
    // 39 pass and 39 stop bands, and the lanes after them that the last
    // vectors reach: none of those read or written starts after 80 - W.
    alignas(32) float x[2 * kLanes], z[2 * kLanes];

    // Bands t to slots b ... b + W - 1.
    template <int W>
    void put(int b, const Tristimulus<W>& t) {
        detail::put<W>(x + b, t.x);
        detail::put<W>(z + b, t.z);
    }
    // Lanes to[0], to[1], ... of t to slots b, b + 1, ...
    template <int W>
    void put(int b, const Tristimulus<W>& t, I<W> to) {
        detail::put<W>(x + b, __builtin_shuffle(t.x, to));
        detail::put<W>(z + b, __builtin_shuffle(t.z, to));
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

// Points as keys with the 32768 taken off each half (u* << 16 | v* & 0xffff),
// split into their u* and v*, W of each.
template <int W>
inline void putPoints(I<W> points, int16_t* u, int16_t* v) {
    using Halves = S<2 * W>;
#if defined(__AVX2__)
    if constexpr (W == 8) {
        // In each 128-bit half its four v* and then its four u*, then the
        // halves' v* together and their u* together: two instructions, where
        // GCC makes four of the shuffle written for the other widths.
        using Bytes = char __attribute__((vector_size(32)));
        using Quads = long long __attribute__((vector_size(32)));
        const Bytes order = {0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15,
                             0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15};
        const Bytes inHalves = __builtin_ia32_pshufb256(reinterpret_cast<Bytes>(points), order);
        const Quads split = __builtin_ia32_permdi256(reinterpret_cast<Quads>(inHalves), 0xd8);
        std::memcpy(v, &split, sizeof split / 2);
        std::memcpy(u, reinterpret_cast<const char*>(&split) + sizeof split / 2, sizeof split / 2);
        return;
    }
#endif
    Halves order;
    if constexpr (W == 8) {
        order = Halves{0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15};
    } else {
        order = Halves{0, 2, 4, 6, 1, 3, 5, 7};
    }
    const Halves split = __builtin_shuffle(reinterpret_cast<Halves>(points), order);
    std::memcpy(v, &split, sizeof split / 2);
    std::memcpy(u, reinterpret_cast<const char*>(&split) + sizeof split / 2, sizeof split / 2);
}

// How many lanes mask sets.
template <int W>
inline int keptLanes(unsigned mask) {
#if defined(__POPCNT__)
    return __builtin_popcount(mask);
#else
    return kCompaction<W>.kept[mask];
#endif
}

// Level n's boundary as finishLevel in core/gamut.cpp lists it: the points of
// the pass bands by their start, then those of the stop bands the level
// uses, less the stop bands whose first bin alone passes yc; consecutive
// repeats dropped, and a first point at the origin.  Writes the points to u
// and v (room for kSlots each; slots after the count get 0 or keep what they
// held) and returns how many, or -1 when a band cannot give its point
// (passPoints and stopPoints then tell which and why).  Nothing branches on the points: the
// bands that give none and the repeats are dropped by shuffling them out.
template <int W>
int levelPoints(const Crossings& pass, const Crossings& stop, const OutsideSums& outside, int n,
                const LevelFrame& frame, int16_t* u, int16_t* v) {
    static_assert(2 * kBands <= kSlots, "every band's point has a slot");
    // First every band's tristimulus values, then their colours: the
    // divisions of each step do not wait for one another, so the divider
    // takes them back to back.  The stop bands that give a point are listed
    // right after the pass bands, so that the colours take whole vectors of
    // both kinds.
    const int passCount = pass.reached[n];
    // The stop bands the level uses come before the first that ends at the
    // last bin, and include it unless it meets yc exactly there: the bands
    // whose outside sums were made.
    const int stopCount = outside.used[n];
    BandTristimulus bands;
    // lanes holds the bands b ... b + W - 1, carried from step to step.
    I<W> lanes = iota<W>();
    for (int b = 0; b < passCount; b += W, lanes += W) {
        bands.put<W>(b, passBands<W>(pass, n, b, lanes < passCount, frame));
    }
    int count = passCount;
    lanes = iota<W>();
    for (int b = 0; b < stopCount; b += W, lanes += W) {
        const I<W> in = lanes < stopCount;
        // A skipped band's from is -1: it has no outside sums to continue.
        const unsigned mask = bits<W>(in & ~(widen<W>(load<W, S<W>>(outside.from[n] + b)) >> 31));
        const I<W> to = load<W, I<W>>(kCompaction<W>.lane[mask]);
        bands.put<W>(count, stopBands<W>(stop, outside, n, b, in, frame), to);
        count += keptLanes<W>(mask);
    }

    // The bands' points as keys, listed from slot 1; slot 0 is the origin,
    // which the first point is compared with.
    alignas(32) int32_t listed[1 + 2 * kLanes + W];
    listed[0] = kOriginKey;
    I<W> failed = {};
    lanes = iota<W>();
    for (int b = 0; b < count; b += W, lanes += W) {
        const Colours<W> c(load<W, F<W>>(bands.x + b), load<W, F<W>>(bands.z + b), frame);
        failed |= (lanes < count) & c.unfit();
        put<W>(listed + 1 + b, c.key());
    }
    if (bits<W>(failed != 0) != 0) [[unlikely]] {
        return -1;
    }

    // The lanes after the last point repeat it, so that they drop out as
    // repeats too.
    put<W>(listed + 1 + count, splatInt<W>(listed[count]));
    // The points that differ from the one before, as u and v.  A vector
    // store writes W slots, those after the points with 0; near the end of
    // the slots the rest goes one by one.
    int kept = 0;
    for (int p = 0; p < count; p += W) {
        const I<W> here = load<W, I<W>>(listed + 1 + p), before = load<W, I<W>>(listed + p);
        const I<W> same = here == before;
        const unsigned keep = ~bits<W>(same) & ((1u << W) - 1);
        const I<W> moved = toFront<W>((here ^ kOriginKey) & ~same, keep);
        const int many = keptLanes<W>(keep);
        if (kept + W <= kSlots) [[likely]] {
            putPoints<W>(moved, u + kept, v + kept);
        } else {
            int16_t lastU[W], lastV[W];
            putPoints<W>(moved, lastU, lastV);
            for (int i = 0; i < many; ++i) u[kept + i] = lastU[i], v[kept + i] = lastV[i];
        }
        kept += many;
    }
    return kept;
}

}  // namespace
}  // namespace tinta::core::detail
