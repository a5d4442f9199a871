#include "metrics/ciecam02.h"

#include <cmath>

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

// CIE 159:2004, equation 15: the post-adaptation non-linear compression,
// odd in its argument.  Powers are written exp(y log x) here and below: the
// same value to a few units of the last place, at a third of pow's cost.
double compress(double cone, double fl) {
    const double scaled = fl * std::fabs(cone) / 100;
    const double p = scaled > 0 ? std::exp(0.42 * std::log(scaled)) : 0.0;
    const double response = 400 * p / (27.13 + p);
    return (cone < 0 ? -response : response) + 0.1;
}

struct Responses {
    double a, b, A, sum;  // opponent a, b; achromatic A; R'a + G'a + 21/20 B'a
};

Responses responses(const std::array<double, 3>& cones) {
    const Conditions& c = viewing();
    const double r = compress(cones[0], c.fl), g = compress(cones[1], c.fl),
                 b = compress(cones[2], c.fl);
    // CIE 159:2004, equations 17, 18 and 20.
    return {r - 12 * g / 11 + b / 11, (r + g - 2 * b) / 9, (2 * r + g + b / 20 - 0.305) * c.nbb,
            r + g + 21.0 / 20.0 * b};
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
    w.achromaticWhite = responses(apply(w.toCones, white)).A;
    return w;
}

Cam02Ucs cam02Ucs(const Xyz& sample, const Cam02White& white) {
    const Conditions& c = viewing();
    const Responses s = responses(apply(white.toCones, sample));
    const double radius = std::sqrt(s.a * s.a + s.b * s.b);
    // cos h and sin h; a sample without hue has no chroma, and any h will do.
    const double cosH = radius > 0 ? s.a / radius : 1.0;
    const double sinH = radius > 0 ? s.b / radius : 0.0;

    // CIE 159:2004, equations 19-25: the eccentricity e_t =
    // (cos(h + 2) + 3.8) / 4, lightness J, the temporary t, chroma C and
    // colourfulness M = C F_L^0.25.
    // J / 100 = (A / A_w)^(cz), and sqrt(J / 100) in C shares its logarithm.
    const double eccentricity = (cosH * c.cos2 - sinH * c.sin2 + 3.8) / 4;
    const double ratio = s.A / white.achromaticWhite;
    const double logRatio = ratio > 0 ? std::log(ratio) : -HUGE_VAL;
    const double J = 100 * std::exp(c.cz * logRatio);
    const double t = (50000.0 / 13.0 * 1.0 * c.nbb) * eccentricity * radius / s.sum;
    const double C =
        t > 0 ? std::exp(0.9 * std::log(t) + c.cz / 2 * logRatio) * c.chromaFactor : 0.0;
    const double M = C * c.flRoot4;

    // CAM02-UCS: c1 = 0.007, c2 = 0.0228, K_L = 1.
    const double mPrime = std::log1p(0.0228 * M) / 0.0228;
    return {1.7 * J / (1 + 0.007 * J), mPrime * cosH, mPrime * sinH};
}

}  // namespace tinta::metrics
