// core/band_kernels.h -- the search's kernels for vectors of W floats.
//
// Included only by band_kernels_4.cpp and band_kernels_8.cpp, each compiled
// for its own processor (the 8-lane file with AVX2).  Everything here has
// internal linkage and uses no standard-library templates, so that no copy
// built for AVX2 can stand in for the baseline one at link time.
//
// The steps live in band_crossings.h, band_outside.h and band_colours.h, on
// the vector helpers of band_vectors.h.
#pragma once

#include "core/band_colours.h"
#include "core/band_crossings.h"
#include "core/band_outside.h"

namespace tinta::core::detail {
namespace {

template <int W>
constexpr Kernels kernels() {
    return {findCrossings<W>, sumOutsideBands<W>, passPoints<W>, stopPoints<W>, levelPoints<W>};
}

}  // namespace
}  // namespace tinta::core::detail
