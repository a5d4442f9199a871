// core/solid_wide.h: the polygon areas' edge terms and their sums on 256-bit
// vectors (AVX2), for solid.cpp alone, which chooses them at run time.
#pragma once
#include <cstdint>

#include "core/records.h"

namespace tinta::core::detail {

// The doubled area term (u[q] - u[p]) * (v[q] + v[p] + 1000) of every edge
// p -> q = p + 1 of a level of count points, the last (q = 0) closing the
// polygon, written to twice[0 ... count - 1]: the difference and the sums
// exact, their product rounded to float once.  u and v hold kSlots points
// and 9 <= count < kSlots.  Returns whether every difference and sum fits 16
// bits; the terms are then the ones the 16-bit arithmetic gives.  Only where
// hasEightLanes().
[[nodiscard]] bool edgeTermsWide(const int16_t* u, const int16_t* v, int count, float* twice);

// The longest levels sumTermsWide sums: its rows are read in eights up to
// a multiple of 8 that must stay within the kSlots.
inline constexpr int kLongestWideSum = kSlots / 8 * 8;

// The nine levels' doubled terms summed side by side: area[n] = twice[n][0]
// + ... + twice[n][length - 1], one term at a time in index order from +0.
// length is a multiple of 8, at most kLongestWideSum.  Only where
// hasEightLanes().
void sumTermsWide(const float (*twice)[kSlots], int length, float* area);

}  // namespace tinta::core::detail
