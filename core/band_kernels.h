// core/band_kernels.h -- the search's kernels for vectors of W floats.
//
// Included only by band_kernels_4.cpp and band_kernels_8.cpp, each compiled
// for its own processor (the 8-lane file with AVX2).  Everything here has
// internal linkage and uses no standard-library templates, so that no copy
// built for AVX2 can stand in for the baseline one at link time.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/band_sums.h"

namespace tinta::core::detail {
namespace {

template <int W>
struct Vec;
template <>
struct Vec<4> {
    using F = float __attribute__((vector_size(16)));
    using I = int32_t __attribute__((vector_size(16)));
};
template <>
struct Vec<8> {
    using F = float __attribute__((vector_size(32)));
    using I = int32_t __attribute__((vector_size(32)));
};
template <int W>
using F = typename Vec<W>::F;
template <int W>
using I = typename Vec<W>::I;

// value in every lane, as one broadcast.
template <int W>
inline F<W> splat(float value) {
    if constexpr (W == 4) {
        return F<W>{value, value, value, value};
    } else {
        return F<W>{value, value, value, value, value, value, value, value};
    }
}

template <int W, class T>
inline T load(const void* from) {
    T v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <int W, class T>
inline void put(void* to, T v) {
    std::memcpy(to, &v, sizeof v);
}

// One bit per lane whose mask is set.
template <int W>
inline unsigned bits(I<W> mask) {
#if defined(__AVX__)
    if constexpr (W == 8) return __builtin_ia32_movmskps256((F<8>)mask);
#endif
#if defined(__SSE__)
    if constexpr (W == 4) return __builtin_ia32_movmskps((F<4>)mask);
#endif
    unsigned out = 0;
    for (int i = 0; i < W; ++i) out |= static_cast<unsigned>(mask[i] != 0) << i;
    return out;
}

template <int W>
inline I<W> splatInt(int32_t value) {
    if constexpr (W == 4) {
        return I<W>{value, value, value, value};
    } else {
        return I<W>{value, value, value, value, value, value, value, value};
    }
}

// 0, 1, 2, ... W - 1.
template <int W>
inline I<W> iota() {
    if constexpr (W == 4) {
        return I<W>{0, 1, 2, 3};
    } else {
        return I<W>{0, 1, 2, 3, 4, 5, 6, 7};
    }
}

// A mask with only lane i set.
template <int W>
inline I<W> lane(int i) {
    return iota<W>() == splatInt<W>(i);
}

// ---------------------------------------------------------------------------
// Crossings

// The nine targets by rising value; target[9] is kNoTarget.
struct Order {
    int level[kLevels];
    float target[kLevels + 1];
};

inline void byTarget(const float* targets, Order& order) {
    for (int n = 0; n < kLevels; ++n) {
        int i = n;
        for (; i > 0 && targets[order.level[i - 1]] > targets[n]; --i) {
            order.level[i] = order.level[i - 1];
        }
        order.level[i] = n;
    }
    for (int i = 0; i < kLevels; ++i) {
        order.target[i] = targets[order.level[i]];
    }
    order.target[kLevels] = kNoTarget;
}

// Every lane of v set to lane i of v.
template <int W>
inline F<W> broadcastLane(F<W> v, int i) {
    return __builtin_shuffle(v, splatInt<W>(i));
}

// V vectors of W bands, the bands firstBand ... firstBand + V W - 1, walking
// the bins together.  Band b starts at bin 10 b + offset; the lanes of vector
// v start 10 W v bins after those of vector v - 1, so at any bin at most one
// vector is partly started: it adds under a mask, the vectors after it are
// not touched yet.  Since the targets come in rising order, a band that
// reaches one has reached every lower one, so each lane watches only its next
// target.
template <int W, int V, bool kWithXZ>
struct Walk {
    const BinProducts& p;
    const Order& order;
    Crossings& out;
    int firstBand, offset;
    F<W> y[V] = {}, x[V] = {}, z[V] = {}, next[V] = {}, start[V] = {};
    int index[V * W] = {};  // per lane: how many targets it has reached
    int pending = 0;        // lanes with targets still ahead

    Walk(const BinProducts& products, const Order& o, Crossings& c, int first, int off)
        : p(products), order(o), out(c), firstBand(first), offset(off) {
        for (int v = 0; v < V; ++v) {
            for (int i = 0; i < W; ++i) {
                const int b = first + v * W + i;
                const bool real = b < kBands;
                start[v][i] = static_cast<float>(real ? 10 * b + off : kBins);
                next[v][i] = real ? order.target[0] : kNoTarget;
                pending += real;
            }
        }
    }

    // Lane i of vector v has passed its next target at bin k, with sums y, x,
    // z: stores them, with the tables at k, for every level it has now
    // reached, and returns the lanes' next targets.  The lane comes out of
    // the registers by a shuffle: writing one lane in memory and reading the
    // vector back would stall the store forwarding.
    [[gnu::always_inline]] F<W> recordLane(int k, int v, int i, F<W> ys, F<W> xs, F<W> zs,
                                           F<W> nextOf) {
        const int b = firstBand + v * W + i;
        int& at = index[v * W + i];
        const float sum = broadcastLane<W>(ys, i)[0];
        const float sx = kWithXZ ? broadcastLane<W>(xs, i)[0] : 0;
        const float sz = kWithXZ ? broadcastLane<W>(zs, i)[0] : 0;
        const float xb = p.XBar[k], yb = p.YBar[k], zb = p.ZBar[k];
        // The target watched, and usually no more: neighbouring targets lie
        // bins apart.
        do {
            const int n = order.level[at];
            out.k[n][b] = static_cast<int16_t>(k);
            out.y[n][b] = sum;
            out.x[n][b] = sx;
            out.z[n][b] = sz;
            out.xb[n][b] = xb;
            out.yb[n][b] = yb;
            out.zb[n][b] = zb;
            ++at;
        } while (at < kLevels && order.target[at] <= sum);
        pending -= at == kLevels;
        return lane<W>(i) ? splat<W>(order.target[at]) : nextOf;
    }

    // recordLane for every lane of vector v in mask.  Inline: a call would
    // save and restore every vector register around it (all are
    // caller-saved) at each crossing.
    [[gnu::always_inline]] F<W> record(int k, int v, unsigned mask, F<W> ys, F<W> xs, F<W> zs,
                                       F<W> nextOf) {
        for (; mask != 0; mask &= mask - 1) {
            nextOf = recordLane(k, v, __builtin_ctz(mask), ys, xs, zs, nextOf);
        }
        return nextOf;
    }

    // Bins k ... end - 1 with vectors 0 ... A - 1 started, the last of them
    // only partly when kMasked.  Returns where it stopped: end, or earlier
    // once every lane has reached all its targets.  The sums live in locals,
    // so that they stay in registers.
    template <int A, bool kMasked>
    int run(int k, int end) {
        const F<W> zero = {};
        F<W> ly[A], lx[A], lz[A], ln[A];
#pragma GCC unroll 8
        for (int v = 0; v < A; ++v) ly[v] = y[v], lx[v] = x[v], lz[v] = z[v], ln[v] = next[v];
        const F<W> lastStart = start[A - 1];
        for (; k < end; ++k) {
            const F<W> py = splat<W>(p.y[k]);
            const I<W> started = lastStart <= static_cast<float>(k);
            I<W> hit[A];
#pragma GCC unroll 8
            for (int v = 0; v < A; ++v) {
                const bool masked = kMasked && v == A - 1;
                ly[v] += masked ? (started ? py : zero) : py;
                if (kWithXZ) {
                    const F<W> px = splat<W>(p.x[k]), pz = splat<W>(p.z[k]);
                    lx[v] += masked ? (started ? px : zero) : px;
                    lz[v] += masked ? (started ? pz : zero) : pz;
                }
                hit[v] = ly[v] >= ln[v];
                if (masked) hit[v] &= started;
            }
            I<W> any = hit[0];
#pragma GCC unroll 8
            for (int v = 1; v < A; ++v) any |= hit[v];
            if (bits<W>(any) != 0) [[unlikely]] {
#pragma GCC unroll 8
                for (int v = 0; v < A; ++v) {
                    if (const unsigned m = bits<W>(hit[v]); m != 0) {
                        ln[v] = record(k, v, m, ly[v], lx[v], lz[v], ln[v]);
                    }
                }
                if (pending == 0) {
                    ++k;
                    break;
                }
            }
        }
#pragma GCC unroll 8
        for (int v = 0; v < A; ++v) y[v] = ly[v], x[v] = lx[v], z[v] = lz[v], next[v] = ln[v];
        return k;
    }

    template <int A>
    int segments(int k) {
        // Vector A - 1 starts at segment A - 1; its lanes have all started
        // by the start of the next vector.
        const int segmentEnd = 10 * (firstBand + A * W) + offset;
        const int end = segmentEnd < kBins ? segmentEnd : kBins;
        k = run<A, true>(k, end);
        if (pending == 0 || k >= kBins) return k;
        if constexpr (A < V) {
            return segments<A + 1>(k);
        } else {
            return run<A, false>(k, kBins);
        }
    }
};

template <int W, int V, bool kWithXZ>
void walkBands(const BinProducts& p, int offset, const Order& order, Crossings& out, int* count) {
    for (int first = 0; first < kBands; first += V * W) {
        Walk<W, V, kWithXZ> walk(p, order, out, first, offset);
        walk.template segments<1>(10 * first + offset);
        for (int l = 0; l < V * W && first + l < kBands; ++l) count[first + l] = walk.index[l];
    }
}

template <int W>
void findCrossings(const BinProducts& p, int offset, const float* targets, bool withXZ,
                   Crossings& out) {
    Order order;
    byTarget(targets, order);
    int rank[kLevels];
    for (int r = 0; r < kLevels; ++r) rank[order.level[r]] = r;
    int count[kBands];
    if (withXZ) {
        // Three add chains a vector.  With two vectors the twelve sums and
        // targets fill the registers and the recording spills them; one
        // vector at a time measured faster.
        walkBands<W, 1, true>(p, offset, order, out, count);
    } else {
        walkBands<W, 5, false>(p, offset, order, out, count);
    }
    // Band b has reached level n when n's rank is below the number of
    // targets the band passed; reached counts the bands before the first
    // that has not.
    int reached[kLevels] = {}, alive[kLevels];
    for (int n = 0; n < kLevels; ++n) alive[n] = 1;
    for (int b = 0; b < kBands; ++b) {
        for (int n = 0; n < kLevels; ++n) {
            alive[n] &= rank[n] < count[b];
            reached[n] += alive[n];
        }
    }
    for (int n = 0; n < kLevels; ++n) out.reached[n] = static_cast<int16_t>(reached[n]);
}

// ---------------------------------------------------------------------------
// Outside sums

struct OutsideLane {
    int16_t n, b, from;
};

// The wanted bands of all levels, by rising from: neighbours then start
// their sums at nearly the same bin and share vectors with little waste.
inline int sortedLanes(const OutsideSums& sums, OutsideLane* lanes) {
    int16_t count[kBins + 1] = {};
    for (int n = 0; n < kLevels; ++n) {
        for (int b = 0; b < sums.used[n]; ++b) {
            const int16_t f = sums.from[n][b];
            if (f >= 0) ++count[f + 1];
        }
    }
    for (int k = 1; k <= kBins; ++k) count[k] = static_cast<int16_t>(count[k] + count[k - 1]);
    for (int n = 0; n < kLevels; ++n) {
        for (int b = 0; b < sums.used[n]; ++b) {
            const int16_t f = sums.from[n][b];
            if (f >= 0) lanes[count[f]++] = {static_cast<int16_t>(n), static_cast<int16_t>(b), f};
        }
    }
    return count[kBins];
}

// Sums for lanes[0 ... size - 1], size <= 4 W: four vectors of W lanes side
// by side.  Vector j starts at the bin after its first lane's from and adds
// under a mask until the bin after its last lane's from; lanes are sorted, so
// that is before vector j + 1 starts and at most one vector is masked at a
// time.  A lane adds nothing until it is past its own from.
template <int W>
struct OutsideBlock {
    static constexpr int kVectors = 4;
    const BinProducts& p;
    F<W> x[kVectors] = {}, z[kVectors] = {}, after[kVectors] = {};
    int begin[kVectors + 1], maskEnd[kVectors];

    OutsideBlock(const BinProducts& products, const OutsideLane* lane, int size) : p(products) {
        for (int j = 0; j < kVectors; ++j) {
            const int first = j * W;
            const int last = first + W - 1 < size - 1 ? first + W - 1 : size - 1;
            begin[j] = first < size ? lane[first].from + 1 : kBins;
            maskEnd[j] = first < size ? lane[last].from + 1 : kBins;
        }
        begin[kVectors] = kBins;
        for (int i = 0; i < kVectors * W; ++i) {
            F<W>& a = after[i / W];
            if (i >= size) {
                a[i % W] = static_cast<float>(kBins);  // idle: never adds
                continue;
            }
            const int start = 10 * lane[i].b + 2;
            x[i / W][i % W] = p.prefixX[start - 1];  // bins 0 ... start - 1
            z[i / W][i % W] = p.prefixZ[start - 1];
            a[i % W] = lane[i].from;
        }
    }

    // Bins k ... end - 1 with vectors 0 ... A - 1, the last under its mask
    // when kMasked.
    template <int A, bool kMasked>
    void run(int k, int end) {
        const F<W> zero = {}, last = after[A - 1];
        F<W> lx[A], lz[A];
#pragma GCC unroll 8
        for (int j = 0; j < A; ++j) lx[j] = x[j], lz[j] = z[j];
        for (; k < end; ++k) {
            const F<W> px = splat<W>(p.x[k]), pz = splat<W>(p.z[k]);
            const I<W> past = static_cast<float>(k) > last;
#pragma GCC unroll 8
            for (int j = 0; j < A; ++j) {
                const bool masked = kMasked && j == A - 1;
                lx[j] += masked ? (past ? px : zero) : px;
                lz[j] += masked ? (past ? pz : zero) : pz;
            }
        }
#pragma GCC unroll 8
        for (int j = 0; j < A; ++j) x[j] = lx[j], z[j] = lz[j];
    }

    template <int A>
    void from() {
        run<A, true>(begin[A - 1], maskEnd[A - 1]);
        run<A, false>(maskEnd[A - 1], begin[A]);
        if constexpr (A < kVectors) from<A + 1>();
    }
};

template <int W>
void sumBlock(const BinProducts& p, const OutsideLane* lane, int size, OutsideSums& sums) {
    OutsideBlock<W> block(p, lane, size);
    block.template from<1>();
    for (int i = 0; i < size; ++i) {
        sums.x[lane[i].n][lane[i].b] = block.x[i / W][i % W];
        sums.z[lane[i].n][lane[i].b] = block.z[i / W][i % W];
    }
}

template <int W>
void sumOutsideBands(const BinProducts& p, OutsideSums& sums) {
    OutsideLane lanes[kLevels * kBands];
    const int total = sortedLanes(sums, lanes);
    for (int first = 0; first < total; first += 4 * W) {
        const int size = total - first < 4 * W ? total - first : 4 * W;
        sumBlock<W>(p, lanes + first, size, sums);
    }
}

// ---------------------------------------------------------------------------
// Colours

// Lanes b ... b + W - 1 of a level's row, 0 in the lanes from limit on: the
// entries there were left as they were.
template <int W>
inline F<W> loadBelow(const float* row, int b, int limit) {
    return iota<W>() + b < limit ? load<W, F<W>>(row + b) : F<W>{};
}

// u* rounded half to even and whether it fits 16 bits.  Adding and removing
// 1.5 * 2^23 leaves the nearest integer, ties to even, for |u| < 2^22; the
// range test comes first and also refuses NaN.
template <int W>
inline I<W> roundHalfEven(F<W> u, I<W>& fits) {
    fits = (u >= -32768.5f) & (u <= 32767.5f);
    const F<W> r = fits ? (u + 0x1.8p23f) - 0x1.8p23f : F<W>{};
    const I<W> out = __builtin_convertvector(r, I<W>);
    fits &= out <= 32767;  // 32767.5 rounds to 32768
    return out;
}

// u*, v* and d of colours with tristimulus x, yr, z, operation by operation
// as the scalar expressions (15 yr + x + 3 z, (4 x / d - un) f, ...).
template <int W>
inline void finish(F<W> x, F<W> z, I<W> divided, const LevelFrame& f, int first, BandPoints& out) {
    const F<W> d = (15.0f * f.yr + x) + 3.0f * z;
    const F<W> u = (4.0f * x / d - f.un) * f.f;
    const F<W> v = (9.0f * f.yr / d - f.vn) * f.f;
    I<W> fitsU, fitsV;
    const I<W> ru = roundHalfEven<W>(u, fitsU), rv = roundHalfEven<W>(v, fitsV);
    const I<W> ok = (d != 0) & fitsU & fitsV & divided;
    put<W>(out.u + first, ru);
    put<W>(out.v + first, rv);
    put<W>(out.ok + first, ok);
    put<W>(out.uf + first, u);
    put<W>(out.vf + first, v);
    put<W>(out.d + first, d);
}

template <int W>
void passPoints(const Crossings& c, int n, const LevelFrame& frame, BandPoints& out) {
    const int reached = c.reached[n];
    for (int b = 0; b < reached; b += W) {
        const F<W> yb = loadBelow<W>(c.yb[n], b, reached);
        const F<W> w = (loadBelow<W>(c.y[n], b, reached) - frame.yr) / yb;
        finish<W>(loadBelow<W>(c.x[n], b, reached) - w * loadBelow<W>(c.xb[n], b, reached),
                  loadBelow<W>(c.z[n], b, reached) - w * loadBelow<W>(c.zb[n], b, reached), yb != 0,
                  frame, b, out);
    }
}

template <int W>
void stopPoints(const Crossings& c, const OutsideSums& outside, int n, const LevelFrame& frame,
                BandPoints& out) {
    const int reached = c.reached[n], used = outside.used[n];
    for (int b = 0; b < reached; b += W) {
        const F<W> y = loadBelow<W>(c.y[n], b, reached), yb = loadBelow<W>(c.yb[n], b, reached);
        // A skipped band's outside sums are left as they were; it gives no point.
        const F<W> sx = loadBelow<W>(outside.x[n], b, used);
        const F<W> sz = loadBelow<W>(outside.z[n], b, used);
        const F<W> w = (y - frame.yc) / yb;
        const I<W> partial = y != frame.yc;
        finish<W>(partial ? w * loadBelow<W>(c.xb[n], b, reached) + sx : sx,
                  partial ? w * loadBelow<W>(c.zb[n], b, reached) + sz : sz, ~(partial & (yb == 0)),
                  frame, b, out);
    }
}

template <int W>
constexpr Kernels kernels() {
    return {W, findCrossings<W>, sumOutsideBands<W>, passPoints<W>, stopPoints<W>};
}

}  // namespace
}  // namespace tinta::core::detail
