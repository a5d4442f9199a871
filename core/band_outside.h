// core/band_outside.h -- the X and Z sums outside the stop bands (part of the
// kernels in core/band_kernels.h).
//
// A stop band's sum is the running sum below its start, continued over the
// bins after its crossing (core/plain_search.h, step 3): one chain of
// additions per band and level, so the lanes of a vector are bands and
// levels side by side, each adding only once past its own crossing.
//
// The lanes go in pieces of four neighbouring bands of one level, as
// OutsideSums holds them, so that a piece goes in and out of a vector by one
// load and one store; the bands of a level cross at nearby bins, so a lane
// waits for its neighbours only a little.  The pieces are ordered by their
// first crossing, taken one (4 lanes) or two (8 lanes) to a vector, and four
// vectors at a time walk the bins from the first crossing to the last bin.
#pragma once

#include "core/band_vectors.h"

namespace tinta::core::detail {
namespace {

// The X and Z sums over bins 0 ... 10 b + 1, below stop band b, for the bands
// 0 ... bands - 1 (0 for the rest): the running sums from bin 0, one bin at a
// time, as the plain search adds them.  The colorimetry's chains of additions
// passed through them on their way to X and Z (tristimulusTerms).
struct Below {
    alignas(32) float x[kLanes], z[kLanes];

    Below(const BinProducts& p, int bands) {
        for (int b = 0; b < bands; ++b) {
            x[b] = p.belowX[b];
            z[b] = p.belowZ[b];
        }
        for (int b = bands; b < kLanes; ++b) x[b] = z[b] = 0;
    }
};

// Four neighbouring bands b ... b + 3 of level n whose sums need bins after
// their crossings: the first lane adds from bin begin on, every lane from
// maskEnd.
inline constexpr int kPiece = 4;
struct OutsidePiece {
    int16_t n, b, begin, maskEnd;
};

// from[n][b ... b + 3] as 32-bit lanes.
inline I<4> pieceFrom(const OutsideSums& sums, int n, int b) {
    return loadShorts<4>(sums.from[n] + b);
}

// The pieces of every level with a lane that needs bins after its crossing,
// in the order of the levels and bands.  A piece without one (only skipped
// bands and bands ending at the last bin) is finished here: a band ending at
// the last bin continues over nothing, so its sums are those below it.
inline int findPieces(const Below& below, OutsideSums& sums, OutsidePiece* pieces) {
    int count = 0;
    for (int n = 0; n < kLevels; ++n) {
        const int used = sums.used[n];
        for (int b = 0; b < used; b += kPiece) {
            const I<4> from = pieceFrom(sums, n, b);
            const I<4> needed = (iota<4>() + b < used) & (from >= 0) & (from < kBins - 1);
            if (bits<4>(needed) == 0) {
                put<4>(sums.x[n] + b, load<4, F<4>>(below.x + b));
                put<4>(sums.z[n] + b, load<4, F<4>>(below.z + b));
                continue;
            }
            // The first and the last crossing of the lanes needed.
            I<4> first = needed ? from : splatInt<4>(kBins);
            I<4> last = needed ? from : splatInt<4>(-1);
            const I<4> swapPairs = {1, 0, 3, 2}, swapHalves = {2, 3, 0, 1};
            I<4> other = __builtin_shuffle(first, swapPairs);
            first = other < first ? other : first;
            other = __builtin_shuffle(first, swapHalves);
            first = other < first ? other : first;
            other = __builtin_shuffle(last, swapPairs);
            last = other > last ? other : last;
            other = __builtin_shuffle(last, swapHalves);
            last = other > last ? other : last;
            pieces[count++] = {static_cast<int16_t>(n), static_cast<int16_t>(b),
                               static_cast<int16_t>(first[0] + 1),
                               static_cast<int16_t>(last[0] + 1)};
        }
    }
    return count;
}

// Pieces in the order of their begin, stable: neighbours then start at nearly
// the same bin and share vectors and the loop over the bins well.  A piece's
// place is the number of pieces before it in that order, counted for eight
// or sixteen pieces at a time and without a branch.
template <int W>
inline void sortPieces(const OutsidePiece* pieces, int count, OutsidePiece* sorted) {
    // 2 W keys of 16 bits: as many as one vector of W floats holds.
    constexpr int kKeys = 2 * W;
    using V = S<kKeys>;
    constexpr int kMax = kLevels * kLanes / kPiece;
    static_assert(kMax <= 128 && kBins * 128 < 65536);
    // begin and index in 16 bits, shifted to the signed range.
    alignas(32) int16_t key[kMax + kKeys];
    for (int i = 0; i < count; ++i)
        key[i] = static_cast<int16_t>(pieces[i].begin * 128 + i - 32768);
    for (int i = count; i < count + kKeys; ++i) key[i] = 32767;
    alignas(32) int16_t place[kMax + kKeys];
    for (int c = 0; c < count; c += kKeys) {
        const V mine = load<W, V>(key + c);
        V before = {};
        for (int j = 0; j < count; ++j) {
            const V theirs = V{} + key[j];
            before -= theirs < mine;
        }
        put<W>(place + c, before);
    }
    for (int i = 0; i < count; ++i) sorted[place[i]] = pieces[i];
}

// The pieces of vector lanes: W / 4 pieces side by side.
template <int W>
inline F<W> joinPieces(const float* row0, const float* row1) {
    if constexpr (W == 4) {
        return load<4, F<4>>(row0);
    } else {
        return __builtin_shufflevector(load<4, F<4>>(row0), load<4, F<4>>(row1), 0, 1, 2, 3, 4, 5,
                                       6, 7);
    }
}
template <int W>
inline I<W> joinFrom(const OutsideSums& sums, const OutsidePiece* piece) {
    if constexpr (W == 4) {
        return pieceFrom(sums, piece[0].n, piece[0].b);
    } else {
        return __builtin_shufflevector(pieceFrom(sums, piece[0].n, piece[0].b),
                                       pieceFrom(sums, piece[1].n, piece[1].b), 0, 1, 2, 3, 4, 5, 6,
                                       7);
    }
}
template <int W>
inline F<4> pieceOf(F<W> v, int i) {
    if constexpr (W == 4) {
        return v;
    } else {
        return i == 0 ? __builtin_shufflevector(v, v, 0, 1, 2, 3)
                      : __builtin_shufflevector(v, v, 4, 5, 6, 7);
    }
}

// Up to four vectors, sorted by begin, side by side.  At bin k the vectors
// with begin <= k add, and while one of them is before its maskEnd, all add
// only in the lanes past their crossing.  All of them carry on to the last
// bin.
template <int W>
struct OutsideBlock {
    static constexpr int kVectors = 4, kPieces = W / kPiece;
    const BinProducts& p;
    F<W> x[kVectors], z[kVectors];
    I<W> from[kVectors];  // per lane: its crossing; a lane not needed adds what it may
    int begin[kVectors + 1], maskEnd[kVectors];

    // The vectors of pieces[0 ... size - 1], size <= 4 W / 4.
    OutsideBlock(const BinProducts& products, const Below& below, const OutsideSums& sums,
                 const OutsidePiece* pieces, int size)
        : p(products) {
        const int count = (size + kPieces - 1) / kPieces;
        for (int j = 0; j < kVectors; ++j) {
            if (j >= count) {
                x[j] = z[j] = F<W>{};
                from[j] = splatInt<W>(-1);
                begin[j] = maskEnd[j] = kBins;
                continue;
            }
            // A missing second piece repeats the first; it is not stored.
            const OutsidePiece* piece = pieces + j * kPieces;
            const OutsidePiece* second = j * kPieces + 1 < size ? piece + 1 : piece;
            x[j] = joinPieces<W>(below.x + piece->b, below.x + second->b);
            z[j] = joinPieces<W>(below.z + piece->b, below.z + second->b);
            const OutsidePiece both[2] = {*piece, *second};
            from[j] = joinFrom<W>(sums, both);
            begin[j] = piece->begin;
            maskEnd[j] = piece->maskEnd > second->maskEnd ? piece->maskEnd : second->maskEnd;
        }
        begin[kVectors] = kBins;
    }

    // Bins k ... end - 1 with vectors 0 ... A - 1, masked by their lanes'
    // crossings when kMasked.  The sums live in locals, so that they stay in
    // registers; out of line, so that the rest of the block does not take
    // registers from them.
    template <int A, bool kMasked>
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
                if (kMasked) {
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

    // From begin[A - 1], where vector A - 1 starts, to begin[A]: masked until
    // the last maskEnd of vectors 0 ... A - 1, then without masks.  The same
    // steps for every block, so that only the loops' lengths vary.
    template <int A = 1>
    void sum(int maskUntil = 0) {
        if (maskEnd[A - 1] > maskUntil) maskUntil = maskEnd[A - 1];
        const int start = begin[A - 1], end = begin[A];
        const int masked = maskUntil < end ? maskUntil : end;
        run<A, true>(start, masked);
        run<A, false>(masked > start ? masked : start, end);
        if constexpr (A < kVectors) sum<A + 1>(maskUntil);
    }

    // The sums of pieces[0 ... size - 1] into sums.  A lane whose band ends at
    // the last bin takes the sums below it, as in findPieces.
    void store(const Below& below, const OutsidePiece* pieces, int size, OutsideSums& sums) const {
        for (int i = 0; i < size; ++i) {
            const int j = i / kPieces, half = i % kPieces;
            const int n = pieces[i].n, b = pieces[i].b;
            const I<4> last = pieceFrom(sums, n, b) == kBins - 1;
            put<4>(sums.x[n] + b, last ? load<4, F<4>>(below.x + b) : pieceOf<W>(x[j], half));
            put<4>(sums.z[n] + b, last ? load<4, F<4>>(below.z + b) : pieceOf<W>(z[j], half));
        }
    }
};

template <int W>
void sumOutsideBands(const BinProducts& p, OutsideSums& sums) {
    int bands = 0;
    for (int n = 0; n < kLevels; ++n) bands = sums.used[n] > bands ? sums.used[n] : bands;
    const Below below(p, bands);

    OutsidePiece pieces[kLevels * kLanes / kPiece], sorted[kLevels * kLanes / kPiece];
    const int count = findPieces(below, sums, pieces);
    sortPieces<W>(pieces, count, sorted);

    constexpr int kBlock = OutsideBlock<W>::kVectors * OutsideBlock<W>::kPieces;
    for (int first = 0; first < count; first += kBlock) {
        const int size = count - first < kBlock ? count - first : kBlock;
        OutsideBlock<W> block(p, below, sums, sorted + first, size);
        block.sum();
        block.store(below, sorted + first, size, sums);
    }
}

}  // namespace
}  // namespace tinta::core::detail
