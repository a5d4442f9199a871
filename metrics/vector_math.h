// metrics/vector_math.h
#pragma once
#include <cstdint>

// Every function here is inlined into its caller, so no 32-byte vector
// crosses a call, and GCC's note that such calls changed ABI in GCC 4.6
// does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tinta::metrics::simd {

#define TINTA_SIMD_INLINE [[nodiscard, gnu::always_inline]] inline

// Eight floats side by side, for the appearance model's many powers.  The
// compiler splits each operation into as many as the processor's vectors
// need; each lane is computed by the same IEEE operations whatever the
// split, so the bits do not depend on the vector width.
inline constexpr int kLanes = 8;
using F8 = float __attribute__((vector_size(kLanes * sizeof(float))));
using I8 = int32_t __attribute__((vector_size(kLanes * sizeof(int32_t))));

TINTA_SIMD_INLINE F8 splat(float x) { return F8{} + x; }

// The same bits as the other type: a cast between vector types of one size
// reinterprets them (GCC's vector extension; std::bit_cast on these types
// trips UndefinedBehaviorSanitizer in GCC 12 without cause).
TINTA_SIMD_INLINE I8 bitsOf(F8 x) { return (I8)x; }
TINTA_SIMD_INLINE F8 fromBits(I8 x) { return (F8)x; }

TINTA_SIMD_INLINE F8 sqrt(F8 x) {
    F8 r;
    for (int i = 0; i < kLanes; ++i) r[i] = __builtin_sqrtf(x[i]);
    return r;
}

// c[0] + c[1] x + ... + c[N-1] x^(N-1) by Estrin's scheme: pairs of terms
// first, then pairs of pairs with x^2, x^4, ...; the chain of dependent
// operations grows with log N instead of N.
template <int N>
TINTA_SIMD_INLINE F8 polynomial(const float (&c)[N], F8 x) {
    static_assert(N <= 16);
    F8 level[(N + 1) / 2];
    int count = 0;
    for (int i = 0; i < N; i += 2) level[count++] = i + 1 < N ? c[i] + c[i + 1] * x : splat(c[i]);
    F8 power = x * x;
    while (count > 1) {
        int next = 0;
        for (int i = 0; i < count; i += 2)
            level[next++] = i + 1 < count ? level[i] + level[i + 1] * power : level[i];
        count = next;
        power = power * power;
    }
    return level[0];
}

// e^x within two units in the last place; 0 below -87 (where e^x is below
// the smallest normal float).  Cody and Waite's reduction x = k ln 2 + r,
// |r| <= ln 2 / 2, with ln 2 in two parts, then the Taylor series of e^r to
// r^7 (the next term is below 6e-9 of the sum) and k added to the exponent.
TINTA_SIMD_INLINE F8 exp(F8 x) {
    constexpr float kLog2e = 1.44269504f;
    constexpr float kLn2Hi = 0.693359375f;     // ln 2 to 9 bits: k ln2Hi is exact
    constexpr float kLn2Lo = -2.12194440e-4f;  // the rest
    constexpr float kRound = 0x1.8p23f;        // adds and subtracts to the nearest integer
    const F8 clamped = x < -87.0f ? splat(-87.0f) : (x > 88.0f ? splat(88.0f) : x);
    const F8 k = (clamped * kLog2e + kRound) - kRound;
    const F8 r = (clamped - k * kLn2Hi) - k * kLn2Lo;
    static constexpr float kInverseFactorials[] = {1.0f,      1.0f,       1.0f / 2,   1.0f / 6,
                                                   1.0f / 24, 1.0f / 120, 1.0f / 720, 1.0f / 5040};
    const F8 p = polynomial(kInverseFactorials, r);
    const I8 exponent = (__builtin_convertvector(k, I8) + 127) << 23;
    const F8 result = p * fromBits(exponent);
    return x < -87.0f ? F8{} : result;
}

// ln x for positive, normal x within three units in the last place: x =
// m 2^e with m in [sqrt(1/2), sqrt(2)), then ln m = 2 atanh(s) with
// s = (m - 1) / (m + 1), |s| <= 0.172, by its series to s^9 (the next term
// is below 2e-9).
TINTA_SIMD_INLINE F8 log(F8 x) {
    constexpr float kLn2Hi = 0.693359375f;
    constexpr float kLn2Lo = -2.12194440e-4f;
    constexpr float kSqrt2 = 1.41421356f;
    const I8 bits = bitsOf(x);
    F8 m = fromBits((bits & 0x007fffff) | 0x3f800000);
    F8 e = __builtin_convertvector((bits >> 23) - 127, F8);
    const auto large = m > kSqrt2;
    m = large ? m * 0.5f : m;
    e = large ? e + 1.0f : e;
    const F8 s = (m - 1.0f) / (m + 1.0f);
    static constexpr float kOddReciprocals[] = {1.0f, 1.0f / 3, 1.0f / 5, 1.0f / 7, 1.0f / 9};
    const F8 series = polynomial(kOddReciprocals, s * s);
    return e * kLn2Hi + (2.0f * s * series + e * kLn2Lo);
}

// ln(1 + y) for y >= 0, within four units in the last place, without
// losing the digits of a small y: the rounding of u = 1 + y is taken back
// out (Goldberg's correction).
TINTA_SIMD_INLINE F8 log1p(F8 y) {
    const F8 u = 1.0f + y;
    const F8 correction = ((u - 1.0f) - y) / u;
    return y == 0.0f ? F8{} : log(u) - correction;
}

#undef TINTA_SIMD_INLINE

}  // namespace tinta::metrics::simd
