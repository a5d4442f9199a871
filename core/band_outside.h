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
// (4 lanes) or six (8 lanes) vectors at a time walk the bins from the first
// crossing to the last bin.
#pragma once

#include <type_traits>

#include "core/band_vectors.h"

namespace tinta::core::detail {
namespace {

// The X and Z sums over bins 0 ... 10 b + 1, below stop band b, and 0 for
// the idle lane: the running sums from bin 0, one bin at a time, as the plain
// search adds them.  The colorimetry's chains of additions passed through
// them on their way to X and Z (tristimulusTerms).  Written W lanes at a
// time, as findPieces reads them.
template <int W>
struct Below {
    static_assert(kLanes == kBands + 1 && kLanes % W == 0);
    alignas(32) float x[kLanes], z[kLanes];

    explicit Below(const BinProducts& p) {
        fill(p.belowX, x);
        fill(p.belowZ, z);
    }

    static void fill(const float* from, float* to) {
        constexpr int kLast = kLanes - W;
        for (int b = 0; b < kLast; b += W) put<W>(to + b, load<W, F<W>>(from + b));
        // The last three bands, from the four floats that end with them.
        const F<4> end = load<4, F<4>>(from + kBands - 4);
        const F<4> tail = __builtin_shufflevector(end, F<4>{}, 1, 2, 3, 4);
        if constexpr (W == 4) {
            put<4>(to + kLast, tail);
        } else {
            put<8>(to + kLast, __builtin_shufflevector(load<4, F<4>>(from + kLast), tail, 0, 1, 2,
                                                       3, 4, 5, 6, 7));
        }
    }
};

// The sets of four neighbouring bands b ... b + 3 of level n whose sums need
// bins after their crossings, side by side: piece i starts at lane
// at[i] = n * kLanes + b[i] of the tables of OutsideSums; its first lane adds
// from bin begin(i) on, every lane from maskEnd[i].  key[i] holds begin(i)
// and i (see sortPieces), and order[] lists the pieces in the order of begin.
inline constexpr int kPiece = 4;
struct OutsidePieces {
    static constexpr int kMost = kLevels * kLanes / kPiece;
    alignas(32) int16_t key[kMost + 48];
    int16_t at[kMost], b[kMost], maskEnd[kMost];
    uint8_t order[kMost + 1];
    int count;

    [[nodiscard]] int begin(int i) const { return (key[i] + 32768) >> 7; }
};

// Lane at = n * kLanes + b of a table of OutsideSums.
template <class T>
inline auto* lanesAt(T (&rows)[kLevels][kLanes], int at) {
    using Byte = std::conditional_t<std::is_const_v<T>, const char, char>;
    return reinterpret_cast<Byte*>(rows) + at * sizeof(T);
}

// The minimum or the largest value of each four lanes, in its first lane.
template <int W, bool kLargest>
inline I<W> acrossPieces(I<W> v) {
    I<W> swapPairs, swapHalves;
    if constexpr (W == 4) {
        swapPairs = I<W>{1, 0, 3, 2}, swapHalves = I<W>{2, 3, 0, 1};
    } else {
        swapPairs = I<W>{1, 0, 3, 2, 5, 4, 7, 6}, swapHalves = I<W>{2, 3, 0, 1, 6, 7, 4, 5};
    }
    const auto pick = [](I<W> a, I<W> b) {
        if constexpr (kLargest) {
            return a > b ? a : b;
        } else {
            return a < b ? a : b;
        }
    };
    v = pick(v, __builtin_shuffle(v, swapPairs));
    return pick(v, __builtin_shuffle(v, swapHalves));
}

// The pieces of every level with a lane that needs bins after its crossing,
// in the order of the levels and bands, W lanes at a time.  Every lane takes
// the sums below it first: a band ending at the last bin continues over
// nothing, so they are its sums, and a piece without a lane that needs more
// is finished so.
template <int W>
inline void findPieces(const Below<W>& below, OutsideSums& sums, OutsidePieces& pieces) {
    int count = 0;
    for (int n = 0; n < kLevels; ++n) {
        const int used = sums.used[n];
        const I<W> usedLanes = splatInt<W>(used);
        I<W> band = iota<W>();
        for (int b = 0; b < used; b += W, band += W) {
            put<W>(sums.x[n] + b, load<W, F<W>>(below.x + b));
            put<W>(sums.z[n] + b, load<W, F<W>>(below.z + b));
            const I<W> from = widen<W>(load<W, S<W>>(sums.from[n] + b));
            // 0 <= from < kBins - 1, as one unsigned comparison.
            const I<W> needed = (band < usedLanes) & (I<W>)((U<W>)from < kBins - 1);
            // The first and the last crossing of the lanes needed.
            const I<W> first = acrossPieces<W, false>(needed ? from : splatInt<W>(kBins));
            const I<W> last = acrossPieces<W, true>(needed ? from : splatInt<W>(-1));
            const unsigned any = bits<W>(needed);
#pragma GCC unroll 2
            for (int i = 0; i < W / kPiece; ++i) {
                const int begin = first[kPiece * i] + 1;
                pieces.key[count] = static_cast<int16_t>(begin * 128 + count - 32768);
                pieces.at[count] = static_cast<int16_t>(n * kLanes + b + kPiece * i);
                pieces.b[count] = static_cast<int16_t>(b + kPiece * i);
                pieces.maskEnd[count] = static_cast<int16_t>(last[kPiece * i] + 1);
                count += ((any >> (kPiece * i)) & 15) != 0;
            }
        }
    }
    pieces.count = count;
}

// The pieces in the order of their begin, stable: neighbours then start at
// nearly the same bin and share vectors and the loop over the bins well.  A
// piece's place is the number of pieces before it in that order, counted for
// 24 or 48 pieces at a time and without a branch.  The last piece comes once
// more at the end, to fill a vector.
template <int W>
inline void sortPieces(OutsidePieces& pieces) {
    // Three vectors of 2 W keys of 16 bits: as many as one of W floats holds.
    constexpr int kKeys = 2 * W, kRows = 3;
    using V = S<kKeys>;
    static_assert(OutsidePieces::kMost <= 128 && kBins * 128 < 65536);
    // key has room for the padding below, the 48 of OutsidePieces.
    static_assert(sizeof(OutsidePieces::key) / sizeof(int16_t) >=
                  OutsidePieces::kMost + kRows * kKeys);
    const int count = pieces.count;
    int16_t* key = pieces.key;
    // Keys past the last compare as after every piece.
    for (int i = count; i < count + kRows * kKeys; ++i) key[i] = 32767;
    alignas(32) int16_t place[OutsidePieces::kMost + kRows * kKeys];
    for (int c = 0; c < count; c += kRows * kKeys) {
        V mine[kRows], before[kRows];
#pragma GCC unroll 4
        for (int r = 0; r < kRows; ++r) {
            mine[r] = load<W, V>(key + c + r * kKeys);
            before[r] = V{};
        }
        for (int j = 0; j < count; j += 2) {
            const V theirs = V{} + key[j], next = V{} + key[j + 1];
#pragma GCC unroll 4
            for (int r = 0; r < kRows; ++r) {
                before[r] -= theirs < mine[r];
                before[r] -= next < mine[r];
            }
        }
#pragma GCC unroll 4
        for (int r = 0; r < kRows; ++r) put<W>(place + c + r * kKeys, before[r]);
    }
    for (int i = 0; i < count; ++i) pieces.order[place[i]] = static_cast<uint8_t>(i);
    if (count > 0) pieces.order[count] = pieces.order[count - 1];
}

// W / 4 pieces side by side: piece(0) and, on 8 lanes, piece(1) after it.
template <int W, class Piece>
inline auto joined(Piece piece) {
    if constexpr (W == 4) {
        return piece(0);
    } else {
        return __builtin_shufflevector(piece(0), piece(1), 0, 1, 2, 3, 4, 5, 6, 7);
    }
}
// Pieces which[0], which[1], ... side by side: of a table of OutsideSums, of
// a row of Below, and of the crossings as 32-bit lanes.
template <int W, class T>
inline F<W> joinPieces(T (&rows)[kLevels][kLanes], const OutsidePieces& pieces,
                       const uint8_t* which) {
    return joined<W>([&](int i) { return load<4, F<4>>(lanesAt(rows, pieces.at[which[i]])); });
}
template <int W>
inline F<W> joinBelow(const float* row, const OutsidePieces& pieces, const uint8_t* which) {
    return joined<W>([&](int i) { return load<4, F<4>>(row + pieces.b[which[i]]); });
}
template <int W>
inline I<W> joinFrom(const OutsideSums& sums, const OutsidePieces& pieces, const uint8_t* which) {
    return widen<W>(
        joined<W>([&](int i) { return load<4, S<4>>(lanesAt(sums.from, pieces.at[which[i]])); }));
}
// Piece i of a vector of W / 4 pieces.
template <int W>
inline F<4> pieceOf(F<W> v, int i) {
    if constexpr (W == 4) {
        return v;
    } else {
        return i == 0 ? __builtin_shufflevector(v, v, 0, 1, 2, 3)
                      : __builtin_shufflevector(v, v, 4, 5, 6, 7);
    }
}

// a + b, rounded once, on the fused multiply-add units, which on x86-64
// processors sit beside the two add units: 1 * b is exact, so the one
// rounding of 1 * b + a is the add's own, bit for bit, for every a and b.
// The compiler itself never fuses (the kernels are built with -mno-fma);
// this is the one instruction, written out, on 8 lanes.
template <int W>
[[gnu::always_inline]] inline F<W> addOnMultiplyUnit(F<W> a, F<W> b) {
#if defined(__AVX2__)
    if constexpr (W == 8) {
        static constexpr F<W> kOnes = {1, 1, 1, 1, 1, 1, 1, 1};
        asm("vfmadd231ps %[one], %[b], %[a]" : [a] "+x"(a) : [b] "x"(b), [one] "m"(kOnes));
        return a;
    }
#endif
    return a + b;
}

// Up to kVectors vectors, sorted by begin, side by side.  At bin k the
// vectors with begin <= k add; from the first of them that is still before
// its maskEnd on, they add only in the lanes past their crossing.  All of
// them carry on to the last bin.  Four vectors' eight chains keep the two add
// units busy (an add waits three cycles for the one before); on 8 lanes a
// fifth and a sixth vector add on the multiply-add units, which take four
// cycles an add, so that six vectors take the time of four.
template <int W>
struct OutsideBlock {
    static constexpr int kVectors = W == 8 ? 6 : 4, kPieces = W / kPiece;
    const BinProducts& p;
    F<W> x[kVectors], z[kVectors];
    I<W> from[kVectors];  // per lane: its crossing; a lane not needed adds what it may
    int begin[kVectors + 1];
    int masked[kVectors];  // the last maskEnd of vectors 0 ... j

    // The vectors of the pieces order[0 ... kPieces * vectors - 1], at most
    // kVectors of them.
    OutsideBlock(const BinProducts& products, const Below<W>& below, const OutsideSums& sums,
                 const OutsidePieces& pieces, const uint8_t* order, int vectors)
        : p(products) {
        for (int j = 0; j < kVectors; ++j) {
            if (j >= vectors) {
                x[j] = z[j] = F<W>{};
                from[j] = splatInt<W>(-1);
                begin[j] = masked[j] = kBins;
                continue;
            }
            const uint8_t* which = order + j * kPieces;
            x[j] = joinBelow<W>(below.x, pieces, which);
            z[j] = joinBelow<W>(below.z, pieces, which);
            from[j] = joinFrom<W>(sums, pieces, which);
            begin[j] = pieces.begin(which[0]);
            const int end = pieces.maskEnd[which[0]], second = pieces.maskEnd[which[kPieces - 1]];
            const int before = j > 0 ? masked[j - 1] : 0, own = end > second ? end : second;
            masked[j] = own > before ? own : before;
        }
        begin[kVectors] = kBins;
    }

    // Bins k ... end - 1 with vectors 0 ... A - 1 of lx, lz, vectors M ...
    // A - 1 masked by their lanes' crossings.
    template <int A, int M>
    [[gnu::always_inline]] void run(F<W>* lx, F<W>* lz, int k, int end) const {
        const F<W> zero = {};
        for (; k < end; ++k) {
            const F<W> px = splat<W>(p.x[k]), pz = splat<W>(p.z[k]);
            const I<W> bin = splatInt<W>(k);
#pragma GCC unroll 8
            for (int j = 0; j < A; ++j) {
                const F<W> ax = j >= M ? (from[j] < bin ? px : zero) : px;
                const F<W> az = j >= M ? (from[j] < bin ? pz : zero) : pz;
                if (j >= 4) {
                    lx[j] = addOnMultiplyUnit<W>(lx[j], ax);
                    lz[j] = addOnMultiplyUnit<W>(lz[j], az);
                } else {
                    lx[j] += ax;
                    lz[j] += az;
                }
            }
        }
    }

    // Bins k ... end - 1 with vectors 0 ... A - 1, which are all past their
    // crossings from masked[A - 1] on: vectors M ... A - 1 masked until
    // masked[M], then M + 1 ... A - 1, and so on.
    template <int A, int M = 0>
    [[gnu::always_inline]] void masks(F<W>* lx, F<W>* lz, int k, int end) const {
        if constexpr (M < A) {
            const int until = masked[M] < k ? k : masked[M] > end ? end : masked[M];
            run<A, M>(lx, lz, k, until);
            masks<A, M + 1>(lx, lz, until, end);
        } else {
            run<A, A>(lx, lz, k, end);
        }
    }

    // From begin[A - 1], where vector A - 1 starts, to begin[A].  The same
    // steps for every block, so that only the loops' lengths vary.
    template <int A>
    [[gnu::always_inline]] void steps(F<W>* lx, F<W>* lz) const {
        masks<A>(lx, lz, begin[A - 1], begin[A]);
        if constexpr (A < kVectors) steps<A + 1>(lx, lz);
    }

    // All the bins of the block.  The sums live in locals, so that they stay
    // in registers from the first bin to the last; out of line, so that the
    // rest of the block does not take registers from them.
    [[gnu::noinline]] void sum() {
        F<W> lx[kVectors], lz[kVectors];
#pragma GCC unroll 8
        for (int j = 0; j < kVectors; ++j) lx[j] = x[j], lz[j] = z[j];
        steps<1>(lx, lz);
#pragma GCC unroll 8
        for (int j = 0; j < kVectors; ++j) x[j] = lx[j], z[j] = lz[j];
    }

    // The sums of the vectors' pieces into sums.  A lane whose band ends at
    // the last bin keeps the sums below it, which findPieces put there.
    void store(const OutsidePieces& pieces, const uint8_t* order, int vectors,
               OutsideSums& sums) const {
        for (int j = 0; j < vectors; ++j) {
            const uint8_t* which = order + j * kPieces;
            const I<W> last = from[j] == kBins - 1;
            const F<W> xs = last ? joinPieces<W>(sums.x, pieces, which) : x[j];
            const F<W> zs = last ? joinPieces<W>(sums.z, pieces, which) : z[j];
#pragma GCC unroll 2
            for (int i = 0; i < kPieces; ++i) {
                const int at = pieces.at[which[i]];
                put<4>(lanesAt(sums.x, at), pieceOf<W>(xs, i));
                put<4>(lanesAt(sums.z, at), pieceOf<W>(zs, i));
            }
        }
    }
};

template <int W>
void sumOutsideBands(const BinProducts& p, OutsideSums& sums) {
    const Below<W> below(p);

    OutsidePieces pieces;
    findPieces<W>(below, sums, pieces);
    sortPieces<W>(pieces);

    using Block = OutsideBlock<W>;
    const int vectors = (pieces.count + Block::kPieces - 1) / Block::kPieces;
    // As few blocks as hold the vectors, of sizes that differ by one at
    // most: a small last block's few chains would each wait on its adds.
    const int blocks = (vectors + Block::kVectors - 1) / Block::kVectors;
    for (int first = 0, b = 0; b < blocks; ++b) {
        const int size = vectors / blocks + (b < vectors % blocks ? 1 : 0);
        const uint8_t* order = pieces.order + first * Block::kPieces;
        Block block(p, below, sums, pieces, order, size);
        block.sum();
        block.store(pieces, order, size, sums);
        first += size;
    }
}

}  // namespace
}  // namespace tinta::core::detail
