// core/band_outside.h -- the X and Z sums outside the stop bands (part of the
// kernels in core/band_kernels.h).
//
// A stop band's sum is the running sum below its start, continued over the
// bins after its crossing.  The lanes of a vector are W neighbouring bands of
// one level, as OutsideSums holds them: filling and emptying a vector is one
// load and one store, and the bands of a level cross at nearly the same bins,
// so a lane waits for its neighbours only a little.
#pragma once

#include "core/band_vectors.h"

namespace tinta::core::detail {
namespace {

// The X and Z sums over bins 0 ... 10 b + 1, below stop band b, for the bands
// 0 ... bands - 1 (0 for the rest): the running sums from bin 0, one bin at a
// time, as the plain search adds them.  One dependent chain of additions, so
// it runs only as far as the last band used.
struct Below {
    alignas(32) float x[kLanes], z[kLanes];

    Below(const BinProducts& p, int bands) {
        float sx = 0, sz = 0;
        int k = 0;
        for (int b = 0; b < bands; ++b) {
            for (; k < 10 * b + 2; ++k) {
                sx = p.x[k] + sx;
                sz = p.z[k] + sz;
            }
            x[b] = sx;
            z[b] = sz;
        }
        for (int b = bands; b < kLanes; ++b) x[b] = z[b] = 0;
    }
};

template <int W>
struct Short;
template <>
struct Short<4> {
    using V = int16_t __attribute__((vector_size(8)));
};
template <>
struct Short<8> {
    using V = int16_t __attribute__((vector_size(16)));
};

// from[n][b ... b + W - 1] as 32-bit lanes.
template <int W>
inline I<W> loadFrom(const OutsideSums& sums, int n, int b) {
    return __builtin_convertvector(load<W, typename Short<W>::V>(sums.from[n] + b), I<W>);
}

// The smallest and the largest lane of v.
template <int W>
inline int smallest(I<W> v) {
    int out = v[0];
    for (int i = 1; i < W; ++i) out = v[i] < out ? v[i] : out;
    return out;
}
template <int W>
inline int largest(I<W> v) {
    int out = v[0];
    for (int i = 1; i < W; ++i) out = v[i] > out ? v[i] : out;
    return out;
}

// Bands b ... b + W - 1 of level n whose sums need bins after their
// crossings: they add from bin begin on, the first lane from begin and every
// lane from maskEnd.
struct OutsideRow {
    int16_t n, b, begin, maskEnd;
};

// Rows in the order of their begin, stable: neighbours then start at nearly
// the same bin and share the loop over the bins well.  A row's place is the
// number of rows before it in that order, counted without a branch.
template <int W>
inline void sortRows(const OutsideRow* rows, int count, OutsideRow* sorted) {
    constexpr int kMax = kLevels * kLanes / W;
    alignas(32) int32_t key[kMax + W];
    for (int i = 0; i < count; ++i) key[i] = rows[i].begin * 128 + i;  // count < 128
    for (int i = count; i < count + W; ++i) key[i] = 0x7fffffff;
    for (int i = 0; i < count; ++i) {
        const I<W> mine = splatInt<W>(key[i]);
        I<W> before = {};
        for (int j = 0; j < count; j += W) before -= load<W, I<W>>(key + j) < mine;
        int place = 0;
        for (int l = 0; l < W; ++l) place += before[l];
        sorted[place] = rows[i];
    }
}

// Up to four rows, sorted by begin, side by side.  At bin k the rows with
// begin <= k add; of these, a row before its maskEnd adds in the lanes past
// their crossing only.  All of them carry on to the last bin.
template <int W>
struct OutsideBlock {
    static constexpr int kVectors = 4;
    const BinProducts& p;
    F<W> x[kVectors], z[kVectors];
    I<W> from[kVectors];  // per lane: its crossing; lanes not needed add what they may
    int begin[kVectors + 1], maskEnd[kVectors];
    int count;

    OutsideBlock(const BinProducts& products, const Below& below, const OutsideSums& sums,
                 const OutsideRow* rows, int size)
        : p(products), count(size) {
        for (int j = 0; j < kVectors; ++j) {
            if (j >= size) {
                x[j] = z[j] = F<W>{};
                from[j] = splatInt<W>(-1);
                begin[j] = maskEnd[j] = kBins;
                continue;
            }
            const OutsideRow& row = rows[j];
            x[j] = load<W, F<W>>(below.x + row.b);
            z[j] = load<W, F<W>>(below.z + row.b);
            from[j] = loadFrom<W>(sums, row.n, row.b);
            begin[j] = row.begin;
            maskEnd[j] = row.maskEnd;
        }
        begin[kVectors] = kBins;
    }

    // Bins k ... end - 1 with rows 0 ... A - 1, rows Lo ... A - 1 masked by
    // their lanes' crossings.  The sums live in locals, so that they stay in
    // registers; out of line, so that the rest of the block does not take
    // registers from them.
    template <int A, int Lo>
    [[gnu::noinline]] void run(int k, int end) {
        const F<W> zero = {};
        F<W> lx[A], lz[A];
#pragma GCC unroll 8
        for (int j = 0; j < A; ++j) lx[j] = x[j], lz[j] = z[j];
        for (; k < end; ++k) {
            const F<W> px = splat<W>(p.x[k]), pz = splat<W>(p.z[k]);
            const I<W> bin = splatInt<W>(k);
#pragma GCC unroll 8
            for (int j = 0; j < A; ++j) {
                if (j >= Lo) {
                    const I<W> past = from[j] < bin;
                    lx[j] += past ? px : zero;
                    lz[j] += past ? pz : zero;
                } else {
                    lx[j] += px;
                    lz[j] += pz;
                }
            }
        }
#pragma GCC unroll 8
        for (int j = 0; j < A; ++j) x[j] = lx[j], z[j] = lz[j];
    }

    // run<a, lo>, from run-time a and lo.
    template <int A = 1, int Lo = 0>
    void runWith(int a, int lo, int k, int end) {
        if constexpr (A <= kVectors) {
            if (a != A) return runWith<A + 1, 0>(a, lo, k, end);
            if constexpr (Lo < A) {
                if (lo != Lo) return runWith<A, Lo + 1>(a, lo, k, end);
            }
            run<A, Lo>(k, end);
        }
    }

    // From the first begin to the last bin, in stretches where the same rows
    // add and the same rows are masked.  Rows from the first one still before
    // its maskEnd are masked; a row among them already past its own adds
    // under a mask that lets everything through.
    void sum() {
        for (int k = begin[0]; k < kBins;) {
            int a = 0;
            while (a < count && begin[a] <= k) ++a;
            int lo = 0;
            while (lo < a && maskEnd[lo] <= k) ++lo;
            int end = begin[a];
            for (int j = lo; j < a; ++j) {
                if (maskEnd[j] > k && maskEnd[j] < end) end = maskEnd[j];
            }
            runWith(a, lo, k, end);
            k = end;
        }
    }
};

// A lane whose band ends at the last bin continues over nothing: its sums are
// those below it.
template <int W>
inline void putRow(const Below& below, int b, I<W> from, F<W> x, F<W> z, OutsideSums& sums, int n) {
    const I<W> last = from == kBins - 1;
    put<W>(sums.x[n] + b, last ? load<W, F<W>>(below.x + b) : x);
    put<W>(sums.z[n] + b, last ? load<W, F<W>>(below.z + b) : z);
}

template <int W>
void sumOutsideBands(const BinProducts& p, OutsideSums& sums) {
    int bands = 0;
    for (int n = 0; n < kLevels; ++n) bands = sums.used[n] > bands ? sums.used[n] : bands;
    const Below below(p, bands);

    // The rows with a lane that needs bins after its crossing; the others
    // (only skipped bands and bands ending at the last bin) are done here.
    OutsideRow rows[kLevels * kLanes / W];
    int count = 0;
    for (int n = 0; n < kLevels; ++n) {
        for (int b = 0; b < sums.used[n]; b += W) {
            const I<W> from = loadFrom<W>(sums, n, b);
            const I<W> needed = (iota<W>() + b < sums.used[n]) & (from >= 0) & (from < kBins - 1);
            if (bits<W>(needed) == 0) {
                putRow<W>(below, b, from, F<W>{}, F<W>{}, sums, n);
                continue;
            }
            const int first = smallest<W>(needed ? from : splatInt<W>(kBins));
            const int last = largest<W>(needed ? from : splatInt<W>(-1));
            rows[count++] = {static_cast<int16_t>(n), static_cast<int16_t>(b),
                             static_cast<int16_t>(first + 1), static_cast<int16_t>(last + 1)};
        }
    }
    OutsideRow sorted[kLevels * kLanes / W];
    sortRows<W>(rows, count, sorted);

    for (int first = 0; first < count; first += OutsideBlock<W>::kVectors) {
        const int size =
            count - first < OutsideBlock<W>::kVectors ? count - first : OutsideBlock<W>::kVectors;
        OutsideBlock<W> block(p, below, sums, sorted + first, size);
        block.sum();
        for (int j = 0; j < size; ++j) {
            const OutsideRow& row = sorted[first + j];
            putRow<W>(below, row.b, block.from[j], block.x[j], block.z[j], sums, row.n);
        }
    }
}

}  // namespace
}  // namespace tinta::core::detail
