// core/solid_wide.h: the polygon areas' edge terms and their sums on 256-bit
// vectors (AVX2), for solid.cpp alone, which chooses them at run time.
#pragma once
#include <cstdint>

#include "core/records.h"

namespace tinta::core::detail {

// The doubled area term (u[q] - u[p]) * (v[q] + v[p] + 1000) of every edge
// p -> q = p + 1 of a level of count points, the last (q = 0) closing the
// polygon, written to twice[0 ... count - 1]: the difference and the sums
// exact, their product rounded to float once.  Up to kLongestWideSum points
// the terms fill whole blocks of eight, those after count +0.  u and v hold
// kSlots points and 1 <= count < kSlots.  Returns whether every difference
// and sum fits 16 bits; the terms are then the ones the 16-bit arithmetic
// gives.  Only where hasEightLanes().
[[nodiscard]] bool edgeTermsWide(const int16_t* u, const int16_t* v, int count, float* twice);

// The longest levels areasWide measures: up to here edgeTermsWide reads the
// next points of its last block within the kSlots.
inline constexpr int kLongestWideSum = (kSlots - 1) / 8 * 8;

// The doubled areas of the nine levels, their terms as edgeTermsWide makes
// them summed side by side: area[n] = twice[0] + ... + twice[count - 1] of
// level n + 1, one term at a time in index order from +0.  Level n + 1 has
// count[n] points, 0 ... kLongestWideSum, in u[n] and v[n] (kSlots each).
// Returns whether every difference and sum fits 16 bits, as edgeTermsWide.
// Only where hasEightLanes().
[[nodiscard]] bool areasWide(const int16_t* const* u, const int16_t* const* v, const int16_t* count,
                             float* area);

}  // namespace tinta::core::detail
