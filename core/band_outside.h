// core/band_outside.h -- the X and Z sums outside the stop bands (part of the
// kernels in core/band_kernels.h).
#pragma once

#include "core/band_vectors.h"

namespace tinta::core::detail {
namespace {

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

}  // namespace
}  // namespace tinta::core::detail
