#include "core/band_sums.h"

namespace tinta::core::detail {

namespace {

template <class Light>
void productsOf(const Light& light, const ObserverTables& tables, BinProducts& out) {
    tristimulusTerms(light, tables, out);
    out.XBar = tables.XBar.data();
    out.YBar = tables.YBar.data();
    out.ZBar = tables.ZBar.data();
}

}  // namespace

void binProducts(const FineSpectrum& fine, const ObserverTables& tables, BinProducts& out) {
    productsOf(fine, tables, out);
}

void binProducts(const Spectrum& spectrum, const ObserverTables& tables, BinProducts& out) {
    productsOf(spectrum, tables, out);
}

#if defined(TINTA_EIGHT_LANES)
// The outside sums add on the multiply-add units too (addOnMultiplyUnit).
bool hasEightLanes() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }
#else
// Not an x86-64 build: the eight-lane kernels are the four-lane ones.
const Kernels kEightLanes = kFourLanes;
bool hasEightLanes() { return false; }
#endif

}  // namespace tinta::core::detail
