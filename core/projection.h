// core/projection.h
#pragma once
#include <array>
#include <cstdint>

#include "core/records.h"
#include "core/result.h"
#include "core/solid.h"

namespace tinta::core {

// Twelve views of the gamut solid turned about the L* axis, in the report
// page's drawing units (x right, y up, origin at the foot of the L* axis).
// View j, level L, point p is ViewX[j][L][p], ViewY[j][L][p]; count[j][L]
// points are in use, followed by a (0, 0) terminator.
struct ViewSet {
    std::array<int16_t, kViews> UAxisX{}, UAxisY{}, VAxisX{}, VAxisY{};
    std::array<std::array<std::array<int16_t, kSlots>, kLevels>, kViews> ViewX{};
    std::array<std::array<std::array<int16_t, kSlots>, kLevels>, kViews> ViewY{};
    std::array<std::array<int16_t, kLevels>, kViews> count{};
};

// The display scale: the single-precision numbers nearest 0.9 and 0.5.
inline constexpr float kLargerDisplay = 0.9f;
inline constexpr float kSmallerDisplay = 0.5f;

// Fills views from store for the given display scale.  Every stored point of
// a level (by the store's count) is projected.  Fails when a result leaves
// the 16-bit range; views is then left unspecified.  plain::projectViews
// (core/plain_search.h) does the same one point at a time and is the place
// to read first; this one gives the same bits on vectors (projection_wide.cpp
// where the processor has AVX2).
[[nodiscard]] Status projectViews(const GamutStore& store, float displayScale, ViewSet& views);

namespace detail {

// Whether this processor runs the projection on 256-bit vectors (AVX2).
[[nodiscard]] bool hasWideProjection();

// projectViews on 256-bit vectors (wide, only where hasWideProjection()) or
// on 128-bit ones; both give the same bits.  For the tests, which run both.
[[nodiscard]] Status projectViewsOn(bool wide, const GamutStore& store, float displayScale,
                                    ViewSet& views);

}  // namespace detail

}  // namespace tinta::core
