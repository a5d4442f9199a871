// The search's kernels on vectors of eight floats.  This file alone is built
// for AVX2 (without FMA: the sums must stay separate roundings); the search
// calls it only where hasEightLanes() says the processor has AVX2.
#include "core/band_kernels.h"

#if !defined(__AVX2__)
#error "band_kernels_8.cpp must be compiled with -mavx2"
#endif
#if defined(__FMA__)
#error "band_kernels_8.cpp must be compiled without FMA"
#endif

namespace tinta::core::detail {

const Kernels kEightLanes = kernels<8>();

}  // namespace tinta::core::detail
