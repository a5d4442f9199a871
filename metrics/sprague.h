// metrics/sprague.h
#pragma once
#include <array>

namespace tinta::metrics {

// Sprague's interpolation, T. B. Sprague, "Explanation of a new formula for
// interpolation", J. Inst. Actuaries 22 (1880) 270-285, the method CIE
// 167:2005 recommends for spectral data: the quintic through six tabulated
// points p0 ... p5, evaluated between p2 and p3 at the fraction x,
//   a0 = p2,
//   a1 = (2 p0 - 16 p1 + 16 p3 - 2 p4) / 24,
//   a2 = (-p0 + 16 p1 - 30 p2 + 16 p3 - p4) / 24,
//   a3 = (-9 p0 + 39 p1 - 70 p2 + 66 p3 - 33 p4 + 7 p5) / 24,
//   a4 = (13 p0 - 64 p1 + 126 p2 - 124 p3 + 61 p4 - 12 p5) / 24,
//   a5 = (-5 p0 + 25 p1 - 50 p2 + 50 p3 - 25 p4 + 5 p5) / 24,
// value a0 + a1 x + ... + a5 x^5.  The weights of p0 ... p5 at x = step / 5,
// for the 1-nm values between 5-nm points: step 0 gives p2 itself.
[[nodiscard]] std::array<double, 6> spragueWeights(int step);

}  // namespace tinta::metrics
