// metrics/melanopic.h
#pragma once

namespace tinta::metrics {

// CIE S 026/E:2018: the melanopic daylight (D65) efficacy ratio, from the
// sums of S(l) s_mel(l) and S(l) V(l) at 1 nm over 380-780 nm (SampleSums),
// the light's melanopic efficacy K_mel,v = sum S s_mel / (683 sum S V) over
// that of D65, K_mel,v^D65 = 1.32621318911359e-3 W/lm.  luminousSum is
// sum S V with V the CIE 1931 y bar; it must be positive.
[[nodiscard]] double melanopicDer(double melanopic, double luminousSum);

}  // namespace tinta::metrics
