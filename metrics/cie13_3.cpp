#include "metrics/cie13_3.h"

#include <cmath>

#include "metrics/cct_ohno.h"

namespace tinta::metrics {
namespace {

Uv uv(const Xyz& c) { return cie1960Uv(c.X, c.Y, c.Z); }

// CIE 13.3: the chromatic adaptation terms c and d.
double cTerm(const Uv& p) { return (4 - p.u - 10 * p.v) / p.v; }
double dTerm(const Uv& p) { return (1.708 * p.v + 0.404 - 1.481 * p.u) / p.v; }

struct Uvw {
    double U, V, W;
};

// CIE 1964 U*V*W* of a sample with luminance factor Y (white = 100) and
// chromaticity p, relative to the white p0 (CIE 13.3).
Uvw uvw(double Y, const Uv& p, const Uv& p0) {
    const double W = 25 * std::cbrt(Y) - 17;
    return {13 * W * (p.u - p0.u), 13 * W * (p.v - p0.v), W};
}

}  // namespace

ColourRenderingIndex cie13_3(const SampleSums& test, const SampleSums& reference) {
    const Uv k = uv(test.white2);
    const Uv r = uv(reference.white2);
    const double cRatio = cTerm(r) / cTerm(k);
    const double dRatio = dTerm(r) / dTerm(k);
    ColourRenderingIndex index;
    double sumOfEight = 0;
    for (int i = 0; i < kTcsCount; ++i) {
        const Uv ri = uv(reference.tcs[i]);
        const Uvw underReference = uvw(100 * reference.tcs[i].Y / reference.white2.Y, ri, r);

        // CIE 13.3, von Kries: the test sample adapted to the reference
        // white; the test white itself lands on the reference white.
        const Uv ki = uv(test.tcs[i]);
        const double c = cRatio * cTerm(ki), d = dRatio * dTerm(ki);
        const double denominator = 16.518 + 1.481 * c - d;
        const Uv adapted = {(10.872 + 0.404 * c - 4 * d) / denominator, 5.520 / denominator};
        const Uvw underTest = uvw(100 * test.tcs[i].Y / test.white2.Y, adapted, r);

        const double dE = std::sqrt(std::pow(underReference.U - underTest.U, 2) +
                                    std::pow(underReference.V - underTest.V, 2) +
                                    std::pow(underReference.W - underTest.W, 2));
        index.r[i] = 100 - 4.6 * dE;
        if (i < 8) sumOfEight += index.r[i];
    }
    index.ra = sumOfEight / 8;
    return index;
}

}  // namespace tinta::metrics
