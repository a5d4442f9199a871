#include "metrics/ciecam02.h"

#include <cmath>

#include "metrics/vector_math.h"

namespace tinta::metrics {
namespace {

using Matrix = std::array<double, 9>;

// CIE 159:2004, equations 7 and 13: the CAT02 and Hunt-Pointer-Estevez
// matrices.
constexpr Matrix kCat02 = {0.7328, 0.4296, -0.1624, -0.7036, 1.6975,
                           0.0061, 0.0030, 0.0136,  0.9834};
constexpr Matrix kHpe = {0.38971, 0.68898, -0.07868, -0.22981, 1.18340, 0.04641, 0.0, 0.0, 1.0};

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[3 * i + j] += a[3 * i + k] * b[3 * k + j];
    return c;
}

Matrix inverse(const Matrix& m) {
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    return {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
            (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
            (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
            (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
            (m[0] * m[4] - m[1] * m[3]) / det};
}

std::array<double, 3> apply(const Matrix& m, const Xyz& c) {
    return {m[0] * c.X + m[1] * c.Y + m[2] * c.Z, m[3] * c.X + m[4] * c.Y + m[5] * c.Z,
            m[6] * c.X + m[7] * c.Y + m[8] * c.Z};
}

// The viewing conditions (CIE 159:2004, equations 1-6) with L_A = 100 and
// Y_b / Y_w = 20 / 100.
struct Conditions {
    double fl, n, nbb, z, cz, chromaFactor, flRoot4, cos2, sin2;
};

Conditions conditions() {
    constexpr double kLa = 100, kYb = 20, kYw = 100, kC = 0.69;
    const double k = 1 / (5 * kLa + 1);
    const double k4 = k * k * k * k;
    Conditions c{};
    c.fl = 0.2 * k4 * (5 * kLa) + 0.1 * (1 - k4) * (1 - k4) * std::cbrt(5 * kLa);
    c.n = kYb / kYw;
    c.nbb = 0.725 * std::pow(1 / c.n, 0.2);
    c.z = 1.48 + std::sqrt(c.n);
    c.cz = kC * c.z;
    c.chromaFactor = std::pow(1.64 - std::pow(0.29, c.n), 0.73);
    c.flRoot4 = std::pow(c.fl, 0.25);
    c.cos2 = std::cos(2.0);
    c.sin2 = std::sin(2.0);
    return c;
}

const Conditions& viewing() {
    static const Conditions c = conditions();
    return c;
}

using simd::D4;

// CIE 159:2004, equation 15: the post-adaptation non-linear compression,
// odd in its argument, with the power written exp(0.42 ln x).
[[gnu::always_inline]] inline D4 compress(D4 cone, double fl) {
    const D4 magnitude = cone < 0.0 ? -cone : cone;
    const D4 scaled = fl * magnitude / 100.0;
    const D4 p = scaled > 0.0 ? simd::exp(0.42 * simd::log(scaled > 0.0 ? scaled : 1.0)) : D4{};
    const D4 response = 400.0 * p / (27.13 + p);
    return (cone < 0.0 ? -response : response) + 0.1;
}

struct Responses {
    D4 a, b, A, sum;  // opponent a, b; achromatic A; R'a + G'a + 21/20 B'a
};

[[gnu::always_inline]] inline Responses responses(const Matrix& toCones, D4 X, D4 Y, D4 Z) {
    const Conditions& c = viewing();
    const D4 r = compress(toCones[0] * X + toCones[1] * Y + toCones[2] * Z, c.fl);
    const D4 g = compress(toCones[3] * X + toCones[4] * Y + toCones[5] * Z, c.fl);
    const D4 b = compress(toCones[6] * X + toCones[7] * Y + toCones[8] * Z, c.fl);
    // CIE 159:2004, equations 17, 18 and 20.
    return {r - 12.0 * g / 11.0 + b / 11.0, (r + g - 2.0 * b) / 9.0,
            (2.0 * r + g + b / 20.0 - 0.305) * c.nbb, r + g + 21.0 / 20.0 * b};
}

// Four samples: J', a', b' of each lane.
[[gnu::always_inline]] inline void fourSamples(const Cam02White& white, D4 X, D4 Y, D4 Z, D4& jOut,
                                               D4& aOut, D4& bOut) {
    const Conditions& c = viewing();
    const Responses s = responses(white.toCones, X, Y, Z);
    const D4 radius = simd::sqrt(s.a * s.a + s.b * s.b);
    // cos h and sin h; a sample without hue has no chroma, and any h will do.
    const auto hued = radius > 0.0;
    const D4 safeRadius = hued ? radius : 1.0;
    const D4 cosH = hued ? s.a / safeRadius : 1.0;
    const D4 sinH = hued ? s.b / safeRadius : D4{};

    // CIE 159:2004, equations 19-25: the eccentricity e_t =
    // (cos(h + 2) + 3.8) / 4, lightness J = 100 (A / A_w)^(cz), the
    // temporary t, chroma C = t^0.9 sqrt(J / 100) (1.64 - 0.29^n)^0.73 (its
    // square root of J shares J's logarithm) and colourfulness M = C F_L^0.25.
    const D4 eccentricity = (cosH * c.cos2 - sinH * c.sin2 + 3.8) / 4.0;
    const D4 ratio = s.A / white.achromaticWhite;
    const auto lit = ratio > 0.0;
    const D4 logRatio = simd::log(lit ? ratio : 1.0);
    const D4 J = lit ? 100.0 * simd::exp(c.cz * logRatio) : D4{};
    const D4 t = (50000.0 / 13.0 * 1.0 * c.nbb) * eccentricity * radius / s.sum;
    const auto positive = t > 0.0 && lit;
    const D4 logT = simd::log(positive ? t : 1.0);
    const D4 C = positive ? simd::exp(0.9 * logT + c.cz / 2.0 * logRatio) * c.chromaFactor : D4{};
    const D4 M = C * c.flRoot4;

    // CAM02-UCS: c1 = 0.007, c2 = 0.0228, K_L = 1.
    const D4 mPrime = simd::log1p(0.0228 * M) / 0.0228;
    jOut = 1.7 * J / (1.0 + 0.007 * J);
    aOut = mPrime * cosH;
    bOut = mPrime * sinH;
}

}  // namespace

Cam02White cam02White(const Xyz& white) {
    static const Matrix hpeFromCat = multiply(kHpe, inverse(kCat02));
    const std::array<double, 3> rgb = apply(kCat02, white);
    // D = 1: each cone gain is Y_w / R_w (CIE 159:2004, equation 10).
    Matrix gains = kCat02;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) gains[3 * i + j] *= white.Y / rgb[i];
    Cam02White w;
    w.toCones = multiply(hpeFromCat, gains);
    w.achromaticWhite =
        responses(w.toCones, simd::splat(white.X), simd::splat(white.Y), simd::splat(white.Z)).A[0];
    return w;
}

// Built for AVX2 as well as the baseline, and chosen when the program
// starts; both give the same bits (no fused multiply-add in either).
__attribute__((target_clones("avx2", "default"))) void cam02Ucs(std::span<const Xyz> samples,
                                                                double scale,
                                                                const Cam02White& white,
                                                                std::span<Cam02Ucs> out) {
    constexpr int kLanes = simd::kLanes;
    const std::size_t count = samples.size();
    for (std::size_t first = 0; first < count; first += kLanes) {
        D4 X, Y, Z;
        for (int l = 0; l < kLanes; ++l) {
            // The last group repeats its last sample in the lanes past the end.
            const Xyz& c = samples[first + l < count ? first + l : count - 1];
            X[l] = c.X * scale, Y[l] = c.Y * scale, Z[l] = c.Z * scale;
        }
        D4 J, a, b;
        fourSamples(white, X, Y, Z, J, a, b);
        for (int l = 0; l < kLanes && first + l < count; ++l) out[first + l] = {J[l], a[l], b[l]};
    }
}

Cam02Ucs cam02Ucs(const Xyz& sample, const Cam02White& white) {
    Cam02Ucs out;
    cam02Ucs(std::span<const Xyz>(&sample, 1), 1.0, white, std::span<Cam02Ucs>(&out, 1));
    return out;
}

}  // namespace tinta::metrics
