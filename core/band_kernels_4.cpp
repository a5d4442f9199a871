// The search's kernels on vectors of four floats: every x86-64 and ARM64
// processor runs them.
#include "core/band_kernels.h"

namespace tinta::core::detail {

const Kernels kFourLanes = kernels<4>();

}  // namespace tinta::core::detail
