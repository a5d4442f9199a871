// core/projection_wide.h: the views on 256-bit vectors (AVX2), for
// projection.cpp alone, which chooses them at run time.
#pragma once
#include <array>

#include "core/projection.h"

namespace tinta::core::detail {

// Every view's points lie this far apart per level up the L* axis.
inline constexpr double kLevelHeight = 24;

// (v + kShift) - kShift is v rounded to an integer, ties to even, exactly as
// roundHalfEven does it, for every |v| < 2^51; before the subtraction the
// integer stands in the low 32 bits of v + kShift.
inline constexpr double kShift = 0x1.8p52;

// cos and sin of a view's angle, rounded to single.
struct Turn {
    double c, s;
};

// Fills the views of every level marked safe (its |U k| + |V k| below the
// bound that keeps every result within 16 bits), with their terminators and
// counts, the same bits as the plain projection.  Only where
// hasWideProjection().  Slots after a terminator keep what they held.
void projectSafeLevelsWide(const GamutStore& store, const std::array<bool, kLevels>& safe, double k,
                           const std::array<Turn, kViews>& turns, ViewSet& views);

}  // namespace tinta::core::detail
