// metrics/sample_sums.h
#pragma once
#include <array>

#include "metrics/spectral_tables.h"

namespace tinta::metrics {

struct Xyz {
    double X = 0, Y = 0, Z = 0;
};

// The tristimulus sums of a light and of the samples it lights, at 1 nm over
// 380-780 nm, without any normalising factor (the standards divide by the
// light's own Y, so that factor cancels): X = sum of S(l) R(l) x(l), and so
// on.  The samples under the light are what CIE 13.3 and CIE 224 compare.
struct SampleSums {
    Xyz white2;                      // the light, CIE 1931 2-degree
    Xyz white10;                     // the light, CIE 1964 10-degree
    std::array<Xyz, kTcsCount> tcs;  // CIE 13.3 samples, 2-degree
    std::array<Xyz, kCesCount> ces;  // CIE 224 samples, 10-degree
};

// The sums of a measured light, in double, made on the samples' 5-nm
// wavelengths with the interpolation folded into light-independent weights
// (exact: the same sums as wavelength by wavelength at 1 nm, to rounding).
[[nodiscard]] SampleSums sumsOfLight(LightSpan light);

// The same sums wavelength by wavelength at 1 nm: the tests' reference.
[[nodiscard]] SampleSums sumsOfLightDirect(LightSpan light);

// The same sums of Planckian radiation at 1000...5000 K, interpolated from a
// table made once on a grid of 2 mired (cubic in reciprocal temperature; the
// tests bound the error against the direct sums).
[[nodiscard]] SampleSums sumsOfPlanckian(double kelvin);

// The same sums of CIE daylight S0 + M1 S1 + M2 S2 (CIE 015), exact: the
// sums of S0, S1 and S2 are made once, and the daylight's are linear in them.
[[nodiscard]] SampleSums sumsOfDaylight(double m1, double m2);

// The sums of Planckian radiation computed directly, lambda by lambda, in
// double: the tests' reference for the table above.
[[nodiscard]] SampleSums sumsOfPlanckianDirect(double kelvin);

// a * x + b * y, sum by sum: the sums of a mixture of two lights.
[[nodiscard]] SampleSums mixSums(double a, const SampleSums& x, double b, const SampleSums& y);

}  // namespace tinta::metrics
