// core/band_crossings.h -- where each band's running Y sum meets the levels'
// targets (part of the kernels in core/band_kernels.h): the walk, for every
// light, and the sweep, the same crossings without a branch on the data at
// each bin, for the 8-lane kernels and lights whose running sums never fall.
#pragma once

#include "core/band_vectors.h"

namespace tinta::core::detail {
namespace {

// The nine targets by rising value; target[9] is kNoTarget.
struct Order {
    int level[kLevels];
    float target[kLevels + 1];
};

// The stop bands' targets, yc = Y - yr, fall as the levels rise: they are
// sorted by reversing them.  Any others by insertion, which takes rising
// targets (the pass bands' yr) as they come and keeps equal ones in the
// order of their levels.
inline void byTarget(const float* targets, Order& order) {
    bool falling = true;
    for (int n = 1; n < kLevels && falling; ++n) falling = targets[n - 1] > targets[n];
    if (falling) {
        for (int n = 0; n < kLevels; ++n) order.level[n] = kLevels - 1 - n;
    } else {
        for (int n = 0; n < kLevels; ++n) {
            int i = n;
            for (; i > 0 && targets[order.level[i - 1]] > targets[n]; --i) {
                order.level[i] = order.level[i - 1];
            }
            order.level[i] = n;
        }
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

// The lanes of a vector of bands that have started, j bins after the first
// of them started (j < 10 W): lane i starts 10 i bins after lane 0.  The lanes
// past the last band start too, but have no target to reach.
struct StartedLanes {
    int32_t mask[80][8];
    constexpr StartedLanes() : mask{} {
        for (int j = 0; j < 80; ++j) {
            for (int i = 0; i < 8; ++i) mask[j][i] = 10 * i <= j ? -1 : 0;
        }
    }
};
inline constexpr StartedLanes kStartedLanes{};

template <int W>
inline I<W> startedLanes(int j) {
    return load<W, I<W>>(kStartedLanes.mask[j]);
}

// v in the lanes of mask (all bits set or none), 0 in the others.
template <int W>
inline F<W> onlyIn(F<W> v, I<W> mask) {
    return (F<W>)((I<W>)v & mask);
}

// Where vector v of the group from band first starts: its lane 0's start.
inline int vectorStart(int first, int v, int width, int offset) {
    return 10 * (first + v * width) + offset;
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
    F<W> y[V] = {}, x[V] = {}, z[V] = {}, next[V] = {};
    int index[V * W] = {};  // per lane: how many targets it has reached
    int pending = 0;        // lanes with targets still ahead

    Walk(const BinProducts& products, const Order& o, Crossings& c, int first, int off)
        : p(products), order(o), out(c), firstBand(first), offset(off) {
        for (int v = 0; v < V; ++v) {
            for (int i = 0; i < W; ++i) {
                const int b = first + v * W + i;
                const bool real = b < kBands;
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
        F<W> ly[A], lx[A], lz[A], ln[A];
#pragma GCC unroll 8
        for (int v = 0; v < A; ++v) ly[v] = y[v], lx[v] = x[v], lz[v] = z[v], ln[v] = next[v];
        const int lastStart = vectorStart(firstBand, A - 1, W, offset);
        for (; k < end; ++k) {
            const F<W> py = splat<W>(p.y[k]);
            const I<W> started = kMasked ? startedLanes<W>(k - lastStart) : I<W>{};
            I<W> hit[A];
#pragma GCC unroll 8
            for (int v = 0; v < A; ++v) {
                const bool masked = kMasked && v == A - 1;
                ly[v] += masked ? onlyIn<W>(py, started) : py;
                if (kWithXZ) {
                    const F<W> px = splat<W>(p.x[k]), pz = splat<W>(p.z[k]);
                    lx[v] += masked ? onlyIn<W>(px, started) : px;
                    lz[v] += masked ? onlyIn<W>(pz, started) : pz;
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

    [[nodiscard]] bool finished() const { return pending == 0; }
};

// Walks (or sweeps) a group's bins from k with vectors 0 ... A - 1 started:
// vector A - 1 starts at segment A - 1 and adds under a mask until the next
// vector starts, by when all its lanes have started.  Stops early once the
// walker has finished.
template <int W, int V, int A, class Walker>
int inSegments(Walker& walker, int k) {
    const int segmentEnd = vectorStart(walker.firstBand, A, W, walker.offset);
    const int end = segmentEnd < kBins ? segmentEnd : kBins;
    k = walker.template run<A, true>(k, end);
    if (walker.finished() || k >= kBins) return k;
    if constexpr (A < V) {
        return inSegments<W, V, A + 1>(walker, k);
    } else {
        return walker.template run<A, false>(k, kBins);
    }
}

template <int W, int V, bool kWithXZ>
void walkBands(const BinProducts& p, int offset, const Order& order, Crossings& out, int* count) {
    for (int first = 0; first < kBands; first += V * W) {
        Walk<W, V, kWithXZ> walk(p, order, out, first, offset);
        inSegments<W, V, 1>(walk, 10 * first + offset);
        for (int l = 0; l < V * W && first + l < kBands; ++l) count[first + l] = walk.index[l];
    }
}

// ---------------------------------------------------------------------------
// The sweep: the same crossings without a branch on the data at each bin, for
// lights whose running Y sums never fall (no product YBar S below 0) and whose
// targets all lie above 0.  The walk above takes every other light.
//
// Each lane watches its next target as in the walk, but crossings are taken
// in blocks of eight bins (sixteen for the stop bands), and every lane's
// sums are kept for the latest bins.  A lane counts the bins of the block
// where its sum is still below the target; since the sums never fall, a lane
// that has reached the target at the block's end crossed it at the bin after
// those.  The lanes that crossed are packed into a list of events by a
// shuffle (no branch per lane), and every few blocks the list goes into
// Crossings with the sums kept at the crossing bins.  A lane that passes a
// second target within the same block is rare for smooth lights (a narrow
// band does it): the block's kept sums are counted again against the new
// targets.
//
// A lane stops watching once it has passed every target it can matter for:
// no band reaches a target its whole sum stays below, and a band reaching one
// that an earlier band missed changes nothing (the level's bands have ended).
// ---------------------------------------------------------------------------

// The crossings found by a sweep of one group of bands, in the order found,
// as k << 20 | row << 9 | slot: the bin, where the sums at the bin lie in the
// recent sums (row k % kRows times the stride, plus the lane), and where the
// crossing goes in the [level][band] tables (level times kLanes, plus the
// band).  Recording them then takes no arithmetic beyond the fields.
struct Events {
    // Every band crosses each target once; a whole vector is stored at the
    // end of the list, the lanes past its count being overwritten later.
    static constexpr int kMost = kBands * kLevels + 8;
    int32_t code[kMost];
    int count = 0;
};

// The running sums of a group's lanes at the latest bins, bin k in row
// k % kRows; X and Z for the pass bands only.  The events of a few blocks at
// a time are recorded while their bins are still here (and in the cache).
template <int W, int V, bool kWithXZ>
struct RecentSums {
    static constexpr int kRows = 64, kXZRows = kWithXZ ? kRows : 1;
    // Lanes a row: V W, rounded up to a power of two for the events' rows.
    static constexpr int kStrideBits = V * W <= 8 ? 3 : V * W <= 16 ? 4 : 5;
    static constexpr int kStride = 1 << kStrideBits;
    float y[kRows][kStride], x[kXZRows][kStride], z[kXZRows][kStride];
};

// For each mask of 8 lanes, the lanes set in it in rising order, lane j of
// the list in bits 4 j ... 4 j + 3.
struct LaneLists {
    uint32_t packed[256];
    constexpr LaneLists() : packed{} {
        for (unsigned m = 0; m < 256; ++m) {
            unsigned j = 0;
            for (unsigned i = 0; i < 8; ++i) {
                if ((m >> i & 1) != 0) packed[m] |= i << (4 * j++);
            }
        }
    }
};
inline constexpr LaneLists kLaneLists{};

// Shuffle indices that move the lanes set in mask to the front.
template <int W>
inline I<W> packedLanes(unsigned mask) {
    const auto list = static_cast<int32_t>(kLaneLists.packed[mask]);
    return (splatInt<W>(list) >> (iota<W>() * 4)) & 7;
}

// table[rank[i]] in lane i, rank[i] < 16; table holds 16 entries, floats (F)
// or 32-bit integers (I).
template <int W, class Vector, class Entry>
inline Vector byRank(const Entry* table, I<W> rank) {
    static_assert(W == 8, "two halves of eight entries");
    // One shuffle of each half (by the index's low three bits), chosen by bit
    // 3 of the rank moved to the sign.
    const Vector low = __builtin_shuffle(load<W, Vector>(table), rank & 7);
    const Vector high = __builtin_shuffle(load<W, Vector>(table + 8), rank & 7);
    return rank << 28 < 0 ? high : low;
}

// Whether the sweep finds the walk's crossings for these products and
// targets: every product at or above 0 (not NaN), so that no running sum
// falls, and every target above 0, so that a lane that has not started (its
// sum still 0) has not reached one.
template <int W>
inline bool sweepFits(const BinProducts& p, const Order& order) {
    static_assert(kLevels == W + 1, "the targets: one vector and one more");
    // The last vector overlaps the one before.
    I<W> fits = load<W, F<W>>(order.target) > F<W>{};
#pragma GCC unroll 8
    for (int k = 0; k + W <= kBins; k += W) fits &= load<W, F<W>>(p.y + k) >= F<W>{};
    fits &= load<W, F<W>>(p.y + kBins - W) >= F<W>{};
    return bits<W>(fits) == (1u << W) - 1 && order.target[W] > 0;
}

// The lanes that hold a band: bands 0 ... 38, for every group of a sweep.
inline constexpr int kSweepLanes = 48;

// Lane i: the sum of the lanes of v[i], for eight vectors.
template <int W>
inline F<W> sumEach(const F<W>* v) {
    static_assert(W == 8, "eight vectors of eight");
    // Pairs within each 128-bit half, then quads; then the halves added.
    const auto pairs = [](F<W> a, F<W> b) {
        return __builtin_shuffle(a, b, I<W>{0, 2, 8, 10, 4, 6, 12, 14}) +
               __builtin_shuffle(a, b, I<W>{1, 3, 9, 11, 5, 7, 13, 15});
    };
    const F<W> low = pairs(pairs(v[0], v[1]), pairs(v[2], v[3]));
    const F<W> high = pairs(pairs(v[4], v[5]), pairs(v[6], v[7]));
    return __builtin_shuffle(low, high, I<W>{0, 1, 2, 3, 8, 9, 10, 11}) +
           __builtin_shuffle(low, high, I<W>{4, 5, 6, 7, 12, 13, 14, 15});
}

// Lane i: the sum of lanes i ... 7 of v.
template <int W>
inline F<W> sumFromEachLane(F<W> v) {
    static_assert(W == 8, "eight lanes");
    const F<W> zero = {};
    v += __builtin_shuffle(v, zero, I<W>{1, 2, 3, 4, 5, 6, 7, 8});
    v += __builtin_shuffle(v, zero, I<W>{2, 3, 4, 5, 6, 7, 8, 8});
    return v + __builtin_shuffle(v, zero, I<W>{4, 5, 6, 7, 8, 8, 8, 8});
}

// The smallest normal float, 2^-126, written out: a call of
// std::numeric_limits<float>::min() is not folded at -O0 and would leave an
// AVX2 copy of it that the linker may give the baseline code too.
inline constexpr float kSmallestNormal = 0x1p-126f;

// How many targets (by rank) each band must be watched for, in need[0 ...
// kSweepLanes - 1]: the number at or below a bound of its whole sum, and 0
// from the first band that needs none on (no later band matters: every band
// before it has reached some target while it has not).  Returns that band.
// A float sum of n terms at or above 0, in any order and grouping, lies
// within gamma(n - 1) = (n - 1) u / (1 - (n - 1) u), u = 2^-24, of the exact
// sum relative to it (Higham, Accuracy and Stability of Numerical Algorithms,
// 2nd ed., section 4.2); for 390 terms that is 2.4e-5, for the band's running
// sum and for the bound's sum alike, so 1e-4 above the bound's sum (and the
// smallest normal float, for sums that underflow) lies above the running sum.
template <int W>
inline int bandNeeds(const BinProducts& p, int offset, const Order& order, int32_t* need) {
    static_assert(W == 8, "the sums take eight bins a load");
    constexpr int kVectors = kLanes / W;
    // Each band's ten bins (eight at the last stop band), eight bands a
    // vector; then each band's sum from there to the last bin, summed as a
    // tree over the lanes and from the last vector back.
    const I<W> lastTwo = iota<W>() >= 6;
    F<W> tens[kVectors];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
        F<W> bins[W];
#pragma GCC unroll 8
        for (int i = 0; i < W; ++i) {
            const int b = v * W + i, start = 10 * b + offset;
            bins[i] = F<W>{};
            if (b >= kBands) continue;
            bins[i] = load<W, F<W>>(p.y + start);
            if (start + 10 <= kBins) {
                bins[i] += onlyIn<W>(load<W, F<W>>(p.y + start + 2), lastTwo);
            }
        }
        tens[v] = sumEach<W>(bins);
    }
    I<W> count[kVectors];
    F<W> after = {};
    unsigned none[kVectors];
#pragma GCC unroll 8
    for (int v = kVectors - 1; v >= 0; --v) {
        const F<W> whole = sumFromEachLane<W>(tens[v]) + after;
        after = broadcastLane<W>(whole, 0);
        const F<W> bound = whole * 1.0001f + kSmallestNormal;
        count[v] = I<W>{};
#pragma GCC unroll 9
        for (int r = 0; r < kLevels; ++r) count[v] -= splat<W>(order.target[r]) <= bound;
        none[v] = bits<W>(count[v] == 0);
    }
    uint64_t noneAt = 1ull << kBands;
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) noneAt |= static_cast<uint64_t>(none[v]) << (v * W);
    const int from = __builtin_ctzll(noneAt);
#pragma GCC unroll 8
    for (int v = 0; v < kSweepLanes / W; ++v) {
        const I<W> real = iota<W>() + v * W < from;
        put<W>(need + v * W, v < kVectors ? count[v] & real : I<W>{});
    }
    return from;
}

// V vectors of W bands, firstBand ... firstBand + V W - 1, walking the bins
// together as Walk does; the vector started last adds under a mask.
template <int W, int V, bool kWithXZ>
struct Sweep {
    // Blocks of 16 bins halve the work at the blocks' ends, but the pass
    // bands pass two targets in one block too often for them.
    static constexpr int kBlock = kWithXZ ? 8 : 16;
    static constexpr int kBlocksARecord = 32 / kBlock;
    const BinProducts& p;
    const float* table;    // the targets by rank, kNoTarget from rank 9 on
    const int32_t* slots;  // by rank, where the level's row starts: level * kLanes
    Events& events;
    RecentSums<W, V, kWithXZ>& sums;
    Crossings& out;
    int firstBand, offset;
    int recorded = 0;         // events already in out
    bool done = false;        // every lane has passed the targets it needs
    bool crossedYet = false;  // some lane has passed a target
    bool idleFrom[V + 1];     // vectors a ... V - 1 need nothing
    // Between the runs; run() keeps them in locals.
    F<W> y[V], x[V], z[V], next[V];
    I<W> rank[V];   // how many targets the band passed
    I<W> need[V];   // how many it must pass
    I<W> fixed[V];  // the parts of the lanes' events that stay: lane and band

    Sweep(const BinProducts& products, const float* byRankTable, const int32_t* byRankSlots,
          const int* needs, Events& e, RecentSums<W, V, kWithXZ>& s, Crossings& c, int first,
          int off)
        : p(products),
          table(byRankTable),
          slots(byRankSlots),
          events(e),
          sums(s),
          out(c),
          firstBand(first),
          offset(off) {
        // Set a vector at a time: as arrays set to 0 they became a string
        // store each, which takes longer to start.
        for (int v = 0; v < V; ++v) {
            y[v] = x[v] = z[v] = F<W>{};
            rank[v] = I<W>{};
            fixed[v] = (iota<W>() + v * W) << 9 | (iota<W>() + (first + v * W));  // row, slot
            need[v] = load<W, I<W>>(needs + first + v * W);
            next[v] = need[v] > 0 ? splat<W>(table[0]) : splat<W>(kNoTarget);
        }
        idleFrom[V] = true;
        for (int v = V - 1; v >= 0; --v) {
            idleFrom[v] = idleFrom[v + 1] && bits<W>(need[v] > 0) == 0;
        }
    }

    // The lanes of vector v in `crossed` passed their next target, the
    // lane's of `watched`, at bin `at`: into the list, and on to the
    // following target; ranks is the vector's rank, kept by the run.
    [[gnu::always_inline]] void passed(int v, I<W> crossed, I<W> at, F<W>& watched, I<W>& ranks,
                                       int& count) {
        using Sums = RecentSums<W, V, kWithXZ>;
        // The fields do not overlap, but the level's row and the band add.
        const I<W> code = (at << 20 | (at & (Sums::kRows - 1)) << (9 + Sums::kStrideBits)) +
                          fixed[v] + byRank<W, I<W>>(slots, ranks);
        const unsigned mask = bits<W>(crossed);
        put<W>(events.code + count, __builtin_shuffle(code, packedLanes<W>(mask)));
        count += __builtin_popcount(mask);
        ranks -= crossed;
        watched = byRank<W, F<W>>(table, ranks);
    }

    // The events not yet recorded into Crossings, with the sums at their
    // bins.  Out of line: the loop's registers are the run's.
    [[gnu::noinline]] void record(int count) {
        // The tables as rows of kLanes one after the other.
        const float *ringY = sums.y[0], *ringX = sums.x[0], *ringZ = sums.z[0];
        int16_t* outK = out.k[0];
        float *outY = out.y[0], *outX = out.x[0], *outZ = out.z[0];
        float *outXb = out.xb[0], *outYb = out.yb[0], *outZb = out.zb[0];
        for (int e = recorded; e < count; ++e) {
            const int code = events.code[e];
            const int slot = code & 511, row = code >> 9 & 2047, k = code >> 20;
            outK[slot] = static_cast<int16_t>(k);
            outY[slot] = ringY[row];
            if (kWithXZ) {
                outX[slot] = ringX[row];
                outZ[slot] = ringZ[row];
            }
            outXb[slot] = p.XBar[k];
            outYb[slot] = p.YBar[k];
            outZb[slot] = p.ZBar[k];
        }
        recorded = count;
    }

    // Bins k ... end - 1 (end - k a multiple of kBlock, but for the last
    // bins) with vectors 0 ... A - 1 started, the last only partly when
    // kMasked.  Returns where it stopped.  The sums, ranks and needs live in
    // locals, so that they stay in registers.
    template <int A, bool kMasked>
    int run(int k, int end) {
        F<W> ly[A], lx[A], lz[A], ln[A];
        I<W> la[A], lr[A], lneed[A];
#pragma GCC unroll 8
        for (int v = 0; v < A; ++v) {
            ly[v] = y[v], lx[v] = x[v], lz[v] = z[v], ln[v] = next[v];
            lr[v] = rank[v], lneed[v] = need[v];
        }
        const float* py = p.y;
        const float* px = p.x;
        const float* pz = p.z;
        const int lastStart = vectorStart(firstBand, A - 1, W, offset);
        const bool restIdle = idleFrom[A];
        using Sums = RecentSums<W, V, kWithXZ>;
        constexpr int kRow = Sums::kRows - 1;
        int count = events.count, blocks = 0, lagging = count;
        while (k < end) {
            const int blockStart = k;
            const int blockEnd = k + kBlock < end ? k + kBlock : end;
            // Counting the bins below the target from here gives a lane
            // that crossed its crossing bin.
#pragma GCC unroll 8
            for (int v = 0; v < A; ++v) la[v] = splatInt<W>(blockStart - 1);
            for (; k < blockEnd; ++k) {
                const F<W> yk = splat<W>(py[k]);
                const I<W> started = kMasked ? startedLanes<W>(k - lastStart) : I<W>{};
#pragma GCC unroll 8
                for (int v = 0; v < A; ++v) {
                    const bool masked = kMasked && v == A - 1;
                    la[v] -= ly[v] < ln[v];
                    ly[v] += masked ? onlyIn<W>(yk, started) : yk;
                    put<W>(sums.y[k & kRow] + v * W, ly[v]);
                    if (kWithXZ) {
                        const F<W> xk = splat<W>(px[k]), zk = splat<W>(pz[k]);
                        lx[v] += masked ? onlyIn<W>(xk, started) : xk;
                        lz[v] += masked ? onlyIn<W>(zk, started) : zk;
                        put<W>(sums.x[k & kRow] + v * W, lx[v]);
                        put<W>(sums.z[k & kRow] + v * W, lz[v]);
                    }
                }
            }
            // Until the group's first crossing (often half its bins) the
            // blocks end here, with no events yet to record; after it each
            // block goes on, with no branch on whether it had one.
            if (!crossedYet) {
                I<W> crossed = ly[0] >= ln[0];
#pragma GCC unroll 8
                for (int v = 1; v < A; ++v) crossed |= ly[v] >= ln[v];
                if (bits<W>(crossed) == 0) continue;
                crossedYet = true;
            }
            // The block's crossings into the list; then the next targets.
            unsigned again = 0;
#pragma GCC unroll 8
            for (int v = 0; v < A; ++v) {
                passed(v, ly[v] >= ln[v], la[v], ln[v], lr[v], count);
                again |= bits<W>(ly[v] >= ln[v]);
            }
            if (again != 0) [[unlikely]] {
                // Lanes past a second target: count the block's bins again.
                for (int v = 0; v < A; ++v) {
                    for (I<W> crossed; bits<W>(crossed = ly[v] >= ln[v]) != 0;) {
                        I<W> at = splatInt<W>(blockStart);
                        for (int j = blockStart; j < blockEnd; ++j) {
                            at -= load<W, F<W>>(sums.y[j & kRow] + v * W) < ln[v];
                        }
                        passed(v, crossed, at, ln[v], lr[v], count);
                    }
                }
            }
            // 32 bins of events at a time, well before their rows are
            // written again.  The pass bands' a record late: their events'
            // codes and sums were just stored as vectors, and a scalar load
            // of a vector still being stored waits for the whole store (the
            // stop bands, with fewer events and sums, measured slower so).
            if (++blocks % kBlocksARecord == 0) {
                record(kWithXZ ? lagging : count);
                lagging = count;
            }
            unsigned allPassed = ~0u;
#pragma GCC unroll 8
            for (int v = 0; v < A; ++v) allPassed &= bits<W>(lr[v] >= lneed[v]);
            if (restIdle && allPassed == (1u << W) - 1) {
                done = true;
                break;
            }
        }
        events.count = count;
        record(count);
#pragma GCC unroll 8
        for (int v = 0; v < A; ++v) {
            y[v] = ly[v], x[v] = lx[v], z[v] = lz[v], next[v] = ln[v];
            rank[v] = lr[v];
        }
        return k;
    }

    [[nodiscard]] bool finished() const { return done; }
};

template <int W, int V, bool kWithXZ>
void sweepBands(const BinProducts& p, int offset, const Order& order, Crossings& out, int* count) {
    float table[16];
    int32_t slots[16];
    for (int r = 0; r < 16; ++r) {
        table[r] = r < kLevels ? order.target[r] : kNoTarget;
        slots[r] = r < kLevels ? order.level[r] * kLanes : 0;
    }
    alignas(32) int32_t need[kSweepLanes];
    const int needed = bandNeeds<W>(p, offset, order, need);
    Events events;
    RecentSums<W, V, kWithXZ> sums;
    for (int first = 0; first < needed; first += V * W) {
        events.count = 0;
        Sweep<W, V, kWithXZ> sweep(p, table, slots, need, events, sums, out, first, offset);
        inSegments<W, V, 1>(sweep, 10 * first + offset);
        // A band matters while every band before it has reached some target.
        unsigned missed = 0;
        for (int v = 0; v < V; ++v) {
            const I<W> passed = sweep.rank[v];
            put<W>(count + first + v * W, passed);
            missed |= bits<W>((passed == 0) & (iota<W>() + (first + v * W) < kBands));
        }
        if (missed != 0) return;
    }
}

// The sweep, where it finds the walk's crossings; false where the walk must
// run.  The sweep shuffles lanes by index: one instruction on 8 lanes (AVX2),
// many on the baseline 128-bit vectors, where the walk measured faster.
template <int W>
bool sweepWhereItFits(const BinProducts& p, int offset, const Order& order, bool withXZ,
                      Crossings& out, int* count) {
    if constexpr (W != 8) {
        return false;
    } else {
        if (!sweepFits<W>(p, order)) return false;
        if (withXZ) {
            sweepBands<W, 1, true>(p, offset, order, out, count);
        } else {
            sweepBands<W, 3, false>(p, offset, order, out, count);
        }
        return true;
    }
}

template <int W>
void findCrossings(const BinProducts& p, int offset, const float* targets, bool withXZ,
                   Crossings& out) {
    Order order;
    byTarget(targets, order);
    // How many targets each band passed, by rank; the lanes past the last
    // band are written by the sweep.  Set to 0 a vector at a time, as the
    // sweep's sums are.
    alignas(32) int32_t count[kSweepLanes];
#pragma GCC unroll 12
    for (int b = 0; b < kSweepLanes; b += W) put<W>(count + b, I<W>{});
    if (!sweepWhereItFits<W>(p, offset, order, withXZ, out, count)) {
        if (withXZ) {
            // Three add chains a vector.  With two vectors the twelve sums
            // and targets fill the registers and the recording spills them;
            // one vector at a time measured faster.
            walkBands<W, 1, true>(p, offset, order, out, count);
        } else {
            walkBands<W, 5, false>(p, offset, order, out, count);
        }
    }
    // Band b has reached the targets of ranks 0 ... count[b] - 1.  Bands 0
    // ... b have all reached rank r while r is below the fewest they passed,
    // so the bands of rank r end where that running minimum falls to r.
    // after[f]: the band after the last whose running minimum is f (stored,
    // not counted up, so that no band waits on the one before in memory).
    int after[kLevels + 1] = {}, fewest = kLevels;
    for (int b = 0; b < kBands && fewest > 0; ++b) {
        fewest = count[b] < fewest ? count[b] : fewest;
        after[fewest] = b + 1;
    }
    int reached[kLevels], longer = 0;  // bands whose running minimum is above r
    for (int r = kLevels - 1; r >= 0; --r) {
        longer = after[r + 1] > longer ? after[r + 1] : longer;
        reached[order.level[r]] = longer;
    }
    for (int n = 0; n < kLevels; ++n) out.reached[n] = static_cast<int16_t>(reached[n]);
}

}  // namespace
}  // namespace tinta::core::detail
