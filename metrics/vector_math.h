// metrics/vector_math.h
#pragma once
#include <cstdint>

// Every function here is inlined into its caller, so no 32-byte vector
// crosses a call, and GCC's note that such calls changed ABI in GCC 4.6
// does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tinta::metrics::simd {

#define TINTA_SIMD_INLINE [[nodiscard, gnu::always_inline]] inline

// Four doubles side by side, for the appearance model's many powers.  The
// compiler splits each operation into as many as the processor's vectors
// need; each lane is computed by the same IEEE operations whatever the
// split (no fused multiply-add), so the bits do not depend on the vector
// width.
inline constexpr int kLanes = 4;
using D4 = double __attribute__((vector_size(kLanes * sizeof(double))));
using I4 = int64_t __attribute__((vector_size(kLanes * sizeof(int64_t))));

TINTA_SIMD_INLINE D4 splat(double x) { return D4{} + x; }

// The same bits as the other type: a cast between vector types of one size
// reinterprets them (GCC's vector extension; std::bit_cast on these types
// trips UndefinedBehaviorSanitizer in GCC 12 without cause).
TINTA_SIMD_INLINE I4 bitsOf(D4 x) { return (I4)x; }
TINTA_SIMD_INLINE D4 fromBits(I4 x) { return (D4)x; }

TINTA_SIMD_INLINE D4 sqrt(D4 x) {
    D4 r;
    for (int i = 0; i < kLanes; ++i) r[i] = __builtin_sqrt(x[i]);
    return r;
}

// Whole numbers of magnitude below 2^51 to and from their bits: 1.5 * 2^52
// added to a whole number keeps one exponent, so the number is the
// difference of the integer bits (the processor has no four-lane conversion
// between double and 64-bit integers before AVX-512).
inline constexpr double kMagic = 0x1.8p52;
TINTA_SIMD_INLINE I4 toInteger(D4 whole) { return bitsOf(whole + kMagic) - bitsOf(splat(kMagic)); }
TINTA_SIMD_INLINE D4 toDouble(I4 whole) { return fromBits(whole + bitsOf(splat(kMagic))) - kMagic; }

// c[0] + c[1] x + ... + c[N-1] x^(N-1) by Estrin's scheme: pairs of terms
// first, then pairs of pairs with x^2, x^4, ...; the chain of dependent
// operations grows with log N instead of N.
template <int N>
TINTA_SIMD_INLINE D4 polynomial(const double (&c)[N], D4 x) {
    static_assert(N <= 16);
    D4 level[(N + 1) / 2];
    int count = 0;
    for (int i = 0; i < N; i += 2) level[count++] = i + 1 < N ? c[i] + c[i + 1] * x : splat(c[i]);
    D4 power = x * x;
    while (count > 1) {
        int next = 0;
        for (int i = 0; i < count; i += 2)
            level[next++] = i + 1 < count ? level[i] + level[i + 1] * power : level[i];
        count = next;
        power = power * power;
    }
    return level[0];
}

// ln 2 in two parts (fdlibm's): k ln2Hi is exact for |k| < 2^20.
inline constexpr double kLn2Hi = 6.93147180369123816490e-01;
inline constexpr double kLn2Lo = 1.90821492927058770002e-10;

// e^x within two units in the last place for -708 <= x <= 709; 0 below.
// Cody and Waite's reduction x = k ln 2 + r, |r| <= ln 2 / 2, then the
// Taylor series of e^r to r^13 (the next term is below 5e-18 of the sum)
// and k added to the exponent.
TINTA_SIMD_INLINE D4 exp(D4 x) {
    constexpr double kLog2e = 1.44269504088896340736;
    const D4 clamped = x < -708.0 ? splat(-708.0) : (x > 709.0 ? splat(709.0) : x);
    const D4 k = (clamped * kLog2e + kMagic) - kMagic;
    const D4 r = (clamped - k * kLn2Hi) - k * kLn2Lo;
    static constexpr double kInverseFactorials[] = {1.0,
                                                    1.0,
                                                    1.0 / 2,
                                                    1.0 / 6,
                                                    1.0 / 24,
                                                    1.0 / 120,
                                                    1.0 / 720,
                                                    1.0 / 5040,
                                                    1.0 / 40320,
                                                    1.0 / 362880,
                                                    1.0 / 3628800,
                                                    1.0 / 39916800,
                                                    1.0 / 479001600,
                                                    1.0 / 6227020800};
    const D4 p = polynomial(kInverseFactorials, r);
    const D4 result = p * fromBits((toInteger(k) + 1023) << 52);
    return x < -708.0 ? D4{} : result;
}

// ln x for positive, normal x within three units in the last place: x =
// m 2^e with m in [sqrt(1/2), sqrt(2)), then ln m = 2 atanh(s) with
// s = (m - 1) / (m + 1), |s| <= 0.172, by its series to s^19 (the next
// term is below 3e-17 of the sum).
TINTA_SIMD_INLINE D4 log(D4 x) {
    constexpr double kSqrt2 = 1.41421356237309504880;
    const I4 bits = bitsOf(x);
    D4 m = fromBits((bits & 0x000fffffffffffff) | 0x3ff0000000000000);
    D4 e = toDouble((bits >> 52) - 1023);
    const auto large = m > kSqrt2;
    m = large ? m * 0.5 : m;
    e = large ? e + 1.0 : e;
    const D4 s = (m - 1.0) / (m + 1.0);
    static constexpr double kOddReciprocals[] = {1.0,      1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,
                                                 1.0 / 11, 1.0 / 13, 1.0 / 15, 1.0 / 17, 1.0 / 19};
    const D4 series = polynomial(kOddReciprocals, s * s);
    return e * kLn2Hi + (2.0 * s * series + e * kLn2Lo);
}

// ln(1 + y) for y >= 0 within four units in the last place, without
// losing the digits of a small y: u = 1 + y is rounded, and ln(u) y / (u - 1)
// takes the rounding back out (Goldberg, ACM Computing Surveys 23 (1991),
// theorem 4); u = 1 leaves y itself.
TINTA_SIMD_INLINE D4 log1p(D4 y) {
    const D4 u = 1.0 + y;
    const auto rounded = u == 1.0;
    return rounded ? y : log(u) * y / (rounded ? splat(1.0) : u - 1.0);
}

#undef TINTA_SIMD_INLINE

}  // namespace tinta::metrics::simd
