// metrics/daylight.h
#pragma once

namespace tinta::metrics {

// The weights of S1 and S2 in CIE daylight S0 + M1 S1 + M2 S2 at a
// correlated colour temperature of 4000-25000 K.
struct DaylightFactors {
    double m1 = 0, m2 = 0;
};

// CIE 015 (2004 and 2018), the CIE daylight illuminants: x_D from the
// temperature (one cubic in 1/T up to 7000 K, another above), y_D from x_D,
// then M1 and M2, each rounded to three decimals as CIE 015 recommends.
[[nodiscard]] DaylightFactors daylightFactors(double kelvin);

}  // namespace tinta::metrics
