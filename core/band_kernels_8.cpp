// The search's kernels on vectors of eight floats.  This file is built for
// AVX2 without FMA, so that the compiler never fuses a product with a sum
// (the sums must stay separate roundings); its one fused instruction, an
// exact add (addOnMultiplyUnit), is written out.  The search calls it only
// where hasEightLanes() says the processor has AVX2 and FMA.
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
