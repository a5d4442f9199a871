// The polygon areas' edge terms on vectors of eight 32-bit lanes, and their
// sums on vectors of eight floats.  This file alone with band_kernels_8.cpp
// and projection_wide.cpp is built for AVX2 (without FMA); solid.cpp calls
// it only where hasEightLanes() says the processor has the 8-lane path.
#include "core/solid_wide.h"

#include <immintrin.h>

#include "core/band_vectors.h"

#if !defined(__AVX2__)
#error "solid_wide.cpp must be compiled with -mavx2"
#endif
#if defined(__FMA__)
#error "solid_wide.cpp must be compiled without FMA"
#endif

namespace tinta::core::detail {
namespace {

// A level's row of terms: the kSlots in whole 32-byte blocks.
constexpr int kTermRow = (kSlots + 7) / 8 * 8;

// a[0 ... 7] as 32-bit lanes.
I<8> eight(const int16_t* a) { return widen<8>(load<8, S<8>>(a)); }

// The smallest and largest differences and sums seen.
struct Range {
    I<8> lowDu = {}, highDu = {}, lowVv = {}, highVv = {};

    // Eight edges from points a, c to points b, d, their terms written to `to`.
    void edges(I<8> a, I<8> b, I<8> c, I<8> d, float* to) {
        const I<8> du = b - a, vv = d + c;
        lowDu = du < lowDu ? du : lowDu;
        highDu = du > highDu ? du : highDu;
        lowVv = vv < lowVv ? vv : lowVv;
        highVv = vv > highVv ? vv : highVv;
        const F<8> t = __builtin_convertvector(du, F<8>) * __builtin_convertvector(vv + 1000, F<8>);
        put<8>(to, t);
    }

    // Exact differences and sums in 32-bit lanes; they fit 16 bits where
    // du and vv do and vv + 1000 <= 32767 (vv + 1000 >= -32768 follows).
    [[nodiscard]] bool fits() const {
        const I<8> out = (lowDu < -32768) | (highDu > 32767) | (lowVv < -32768) | (highVv > 31767);
        return bits<8>(out) == 0;
    }
};

// The terms of a level of count points, 1 <= count < kSlots, as
// edgeTermsWide gives them.  Always inlined, so that the range stays in
// registers from one level to the next.
[[gnu::always_inline]] inline void levelTerms(const int16_t* u, const int16_t* v, int count,
                                              float* twice, Range& range) {
    // Blocks of eight edges from slot 0; the last holds the closing edge.
    const int last = (count - 1) / 8 * 8;
    for (int p = 0; p < last; p += 8) {
        range.edges(eight(u + p), eight(u + p + 1), eight(v + p), eight(v + p + 1), twice + p);
    }
    if (last + 9 <= kSlots) {
        // The last block where its next points (up to slot last + 8) lie
        // within the kSlots: the closing edge from the last point to the
        // first, and after it edges from and to (0, 0), whose terms are +0
        // and whose differences and sums fit.
        const I<8> slot = iota<8>() + last;
        const I<8> closing = slot == splatInt<8>(count - 1);
        const I<8> inside = slot < splatInt<8>(count);
        const I<8> b = closing ? splatInt<8>(u[0]) : eight(u + last + 1);
        const I<8> d = closing ? splatInt<8>(v[0]) : eight(v + last + 1);
        range.edges(eight(u + last) & inside, b & inside, eight(v + last) & inside, d & inside,
                    twice + last);
    } else {
        // Else the last eight edges, up to slot count, the closing one in
        // lane 7; edges already made are made again, the same.
        const int q = count - 8;
        const I<8> closing = lane<8>(7);
        range.edges(eight(u + q), closing ? splatInt<8>(u[0]) : eight(u + q + 1), eight(v + q),
                    closing ? splatInt<8>(v[0]) : eight(v + q + 1), twice + q);
    }
}

}  // namespace

bool edgeTermsWide(const int16_t* u, const int16_t* v, int count, float* twice) {
    Range range;
    levelTerms(u, v, count, twice, range);
    return range.fits();
}

bool areasWide(const int16_t* const* u, const int16_t* const* v, const int16_t* count,
               float* area) {
    alignas(32) float twice[kLevels][kTermRow];
    Range range;
    int longest = 0;
    for (int n = 0; n < kLevels; ++n) {
        if (count[n] == 0) continue;
        levelTerms(u[n], v[n], count[n], twice[n], range);
        longest = count[n] > longest ? count[n] : longest;
    }
    // Eight terms of each of levels 1 ... 8 turned around (a transpose of
    // eight by eight), so that each vector holds one term of every level and
    // the eight areas take their terms in turn; level 9 alone.  The blocks
    // after a level's terms hold anything: in the lanes of the levels whose
    // count a block passes, its terms are masked to +0 after the transpose.
    // A +0 leaves an area as it is: an area starts at +0 and so is never -0.
    const I<8> levelCount = widen<8>(load<8, S<8>>(count));
    __m256 sum = _mm256_setzero_ps();
    float ninth = 0;
    for (int p = 0; p < longest; p += 8) {
        __m256 r[8], t[8], q[8];
        for (int n = 0; n < 8; ++n) r[n] = _mm256_load_ps(twice[n] + p);
        for (int n = 0; n < 8; n += 2) {
            t[n] = _mm256_unpacklo_ps(r[n], r[n + 1]);
            t[n + 1] = _mm256_unpackhi_ps(r[n], r[n + 1]);
        }
        for (int n = 0; n < 8; n += 4) {
            q[n] = _mm256_shuffle_ps(t[n], t[n + 2], 0x44);
            q[n + 1] = _mm256_shuffle_ps(t[n], t[n + 2], 0xee);
            q[n + 2] = _mm256_shuffle_ps(t[n + 1], t[n + 3], 0x44);
            q[n + 3] = _mm256_shuffle_ps(t[n + 1], t[n + 3], 0xee);
        }
        const __m256 in = reinterpret_cast<__m256>(splatInt<8>(p) < levelCount);
        // Term p + i of the eight levels, for i = 0 ... 7 in turn.
        for (int i = 0; i < 4; ++i) {
            const __m256 term = _mm256_permute2f128_ps(q[i], q[i + 4], 0x20);
            sum = _mm256_add_ps(_mm256_and_ps(term, in), sum);
        }
        for (int i = 0; i < 4; ++i) {
            const __m256 term = _mm256_permute2f128_ps(q[i], q[i + 4], 0x31);
            sum = _mm256_add_ps(_mm256_and_ps(term, in), sum);
        }
        if (p < count[8]) {
            for (int i = 0; i < 8; ++i) ninth = twice[8][p + i] + ninth;
        }
    }
    _mm256_storeu_ps(area, sum);
    area[8] = ninth;
    return range.fits();
}

}  // namespace tinta::core::detail
