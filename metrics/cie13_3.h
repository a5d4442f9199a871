// metrics/cie13_3.h
#pragma once
#include <array>

#include "metrics/sample_sums.h"

namespace tinta::metrics {

struct ColourRenderingIndex {
    double ra = 0;                      // the general index, the mean of R1-R8
    std::array<double, kTcsCount> r{};  // the special indices R1-R14
};

// CIE 13.3-1995, "Method of measuring and specifying colour rendering
// properties of light sources": the samples under the test light and under
// its reference, von Kries adapted in CIE 1960 UCS, compared in CIE 1964
// U*V*W*, Ri = 100 - 4.6 dEi.  Both lights need Y > 0.
[[nodiscard]] ColourRenderingIndex cie13_3(const SampleSums& test, const SampleSums& reference);

}  // namespace tinta::metrics
