// metrics/reference_illuminant.h
#pragma once
#include "metrics/sample_sums.h"

namespace tinta::metrics {

// CIE 13.3-1995: Planckian radiation below 5000 K, CIE daylight
// at 5000 K and above, at the test light's correlated colour temperature.
[[nodiscard]] SampleSums referenceCie13_3(double kelvin);

// CIE 224:2017 (ANSI/IES TM-30-20 the same): Planckian radiation
// below 4000 K, CIE daylight above 5000 K, and in between the mixture
// (1 - m) P + m D with m = (T - 4000) / 1000, each first scaled to Y10 = 1.
[[nodiscard]] SampleSums referenceCie224(double kelvin);

}  // namespace tinta::metrics
