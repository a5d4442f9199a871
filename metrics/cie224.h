// metrics/cie224.h
#pragma once
#include <array>
#include <optional>

#include "metrics/sample_sums.h"

namespace tinta::metrics {

inline constexpr int kHueBins = 16;

// A value per hue bin, empty for a bin that holds no sample.
using HueBinValues = std::array<std::optional<double>, kHueBins>;

struct ColourFidelity {
    double rf = 0;                          // the general fidelity index
    std::optional<double> rg;               // the gamut index; empty if a bin is empty
    std::array<double, kCesCount> rfCes{};  // fidelity per sample, Rf,CES1 ... Rf,CES99
    HueBinValues rfH;                       // fidelity per hue bin, Rf,h1 ... Rf,h16
    HueBinValues rcsH;                      // chroma shift per hue bin, in %
    HueBinValues rhsH;                      // hue shift per hue bin, a fraction
};

// CIE 224:2017 (ANSI/IES TM-30-20, the same): the fidelity of a
// colour difference in CAM02-UCS.  The log form keeps Rf above zero for very
// poor lights; 6.73 is the scale factor of the 2017 edition.
[[nodiscard]] double fidelityFromDifference(double deltaE);

// The hue bin, 0 ... 15, of a reference sample at a', b': the whole number
// of 22.5-degree steps in its hue angle, counted from a' > 0, b' = 0
// towards b' > 0; 0 for a sample without hue.
[[nodiscard]] int hueBin(double a, double b);

// CIE 224:2017 colour fidelity index Rf of the 99 colour evaluation samples
// under the test light and its reference, with ANSI/IES TM-30-20's gamut
// index Rg and hue bins: each sample goes to the bin of its hue under the
// reference, 16 bins of 22.5 degrees from a' > 0, b' = 0; Rf,hj is the
// fidelity of the bin's mean difference; Rcs,hj the bin's mean shift along
// the bin's middle direction over the reference mean's chroma; Rhs,hj its
// shift across that direction, counter-clockwise, over the same; Rg the area
// of the polygon of the test light's bin means over that of the
// reference's; Rf,CESi the fidelity of sample i's own difference.  A bin
// that holds no sample (no real reference leaves one empty) has no values,
// and then there is no Rg either: Rf and the samples' values need no bin.
// Empty when the test light or the reference has Y10 <= 0.
[[nodiscard]] std::optional<ColourFidelity> cie224(const SampleSums& test,
                                                   const SampleSums& reference);

}  // namespace tinta::metrics
