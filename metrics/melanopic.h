// metrics/melanopic.h
#pragma once
#include "metrics/spectral_tables.h"

namespace tinta::metrics {

// Sum of S(l) s_mel(l) at 1 nm over 380-780 nm (CIE S 026/E:2018).
[[nodiscard]] double melanopicSum(LightSpan light);

// CIE S 026/E:2018: the melanopic daylight (D65) efficacy ratio,
// the light's melanopic efficacy K_mel,v = sum S s_mel / (683 sum S V) over
// that of D65, K_mel,v^D65 = 1.32621318911359e-3 W/lm.  luminousSum is
// sum S V with V the CIE 1931 y bar; it must be positive.
[[nodiscard]] double melanopicDer(double melanopic, double luminousSum);

}  // namespace tinta::metrics
