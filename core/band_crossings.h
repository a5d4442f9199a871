// core/band_crossings.h -- where each band's running Y sum meets the levels'
// targets (part of the kernels in core/band_kernels.h).
#pragma once

#include "core/band_vectors.h"

namespace tinta::core::detail {
namespace {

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

}  // namespace
}  // namespace tinta::core::detail
