// metrics/vector_math.h
#pragma once
#include <bit>
#include <cstdint>

// Every function here is inlined into its caller, so no 32-byte vector
// crosses a call, and GCC's note that such calls changed ABI in GCC 4.6
// does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tinta::metrics::simd {

#define TINTA_SIMD_INLINE [[nodiscard, gnu::always_inline]] inline

// Four doubles side by side, for the appearance model's many powers.  The
// compiler splits the operations for a processor without 256-bit vectors;
// each lane is computed by the same IEEE operations either way, so the bits
// do not depend on the vector width.
inline constexpr int kLanes = 4;
using D4 = double __attribute__((vector_size(32)));
using L4 = int64_t __attribute__((vector_size(32)));

TINTA_SIMD_INLINE D4 splat(double x) { return D4{} + x; }

TINTA_SIMD_INLINE D4 sqrt(D4 x) {
    D4 r;
    for (int i = 0; i < kLanes; ++i) r[i] = __builtin_sqrt(x[i]);
    return r;
}

// e^x, within two units in the last place of the exact value; 0 below
// -700 (where e^x < 1e-304).  Cody and Waite's reduction x = k ln 2 + r,
// |r| <= ln 2 / 2, with ln 2 in two parts, then the Taylor series of e^r to
// r^13 (the next term is below 4e-18 of the sum) and the exponent k added
// to the bits.
TINTA_SIMD_INLINE D4 exp(D4 x) {
    constexpr double kLog2e = 1.4426950408889634074;
    constexpr double kLn2Hi = 6.93147180369123816490e-01;  // the top 32 bits of ln 2
    constexpr double kLn2Lo = 1.90821492927058770002e-10;  // the rest
    constexpr double kRound = 0x1.8p52;  // adds and subtracts to the nearest integer
    const D4 clamped = x < -700.0 ? splat(-700.0) : (x > 700.0 ? splat(700.0) : x);
    const D4 k = (clamped * kLog2e + kRound) - kRound;
    const D4 r = (clamped - k * kLn2Hi) - k * kLn2Lo;
    D4 p = splat(1.0 / 6227020800.0);  // 1/13!
    constexpr double kInverseFactorials[] = {1.0 / 479001600.0,
                                             1.0 / 39916800.0,
                                             1.0 / 3628800.0,
                                             1.0 / 362880.0,
                                             1.0 / 40320.0,
                                             1.0 / 5040.0,
                                             1.0 / 720.0,
                                             1.0 / 120.0,
                                             1.0 / 24.0,
                                             1.0 / 6.0,
                                             1.0 / 2.0,
                                             1.0,
                                             1.0};
    for (const double c : kInverseFactorials) p = p * r + c;
    const L4 exponent = (__builtin_convertvector(k, L4) + 1023) << 52;
    const D4 result = p * std::bit_cast<D4>(exponent);
    return x < -700.0 ? D4{} : result;
}

// ln x for positive, normal x, within two units in the last place: x =
// m 2^e with m in [sqrt(1/2), sqrt(2)), then ln m = 2 atanh(s) with
// s = (m - 1) / (m + 1), |s| <= 0.172, by its series to s^21 (the next
// term is below 3e-18).
TINTA_SIMD_INLINE D4 log(D4 x) {
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kSqrt2 = 1.41421356237309504880;
    const L4 bits = std::bit_cast<L4>(x);
    const L4 mantissaBits = (bits & 0x000fffffffffffffLL) | 0x3ff0000000000000LL;
    D4 m = std::bit_cast<D4>(mantissaBits);
    D4 e = __builtin_convertvector((bits >> 52) - 1023, D4);
    const auto large = m > kSqrt2;
    m = large ? m * 0.5 : m;
    e = large ? e + 1.0 : e;
    const D4 s = (m - 1.0) / (m + 1.0);
    const D4 s2 = s * s;
    D4 series = splat(1.0 / 21.0);
    for (int n = 19; n >= 1; n -= 2) series = series * s2 + 1.0 / n;
    return e * kLn2Hi + (2.0 * s * series + e * kLn2Lo);
}

// ln(1 + y) for y >= 0, within four units in the last place, without
// losing the digits of a small y: the rounding of u = 1 + y is taken back
// out (Goldberg's correction).
TINTA_SIMD_INLINE D4 log1p(D4 y) {
    const D4 u = 1.0 + y;
    const D4 correction = ((u - 1.0) - y) / u;
    return y == 0.0 ? D4{} : log(u) - correction;
}

#undef TINTA_SIMD_INLINE

}  // namespace tinta::metrics::simd
