// The polygon areas' edge terms on vectors of eight 32-bit lanes.  This file
// alone with band_kernels_8.cpp and projection_wide.cpp is built for AVX2
// (without FMA); solid.cpp calls it only where hasEightLanes() says the
// processor has AVX2.
#include "core/solid_wide.h"

#include <cstring>

#if !defined(__AVX2__)
#error "solid_wide.cpp must be compiled with -mavx2"
#endif
#if defined(__FMA__)
#error "solid_wide.cpp must be compiled without FMA"
#endif

namespace tinta::core::detail {
namespace {

using S8 = int16_t __attribute__((vector_size(16)));
using I8 = int32_t __attribute__((vector_size(32)));
using F8 = float __attribute__((vector_size(32)));

// a[0 ... 7] as 32-bit lanes, by one widening load (GCC makes two halves of
// __builtin_convertvector here).
I8 eight(const int16_t* a) {
    S8 s;
    std::memcpy(&s, a, sizeof s);
    return __builtin_ia32_pmovsxwd256(s);
}

I8 splat(int32_t x) { return I8{x, x, x, x, x, x, x, x}; }

// The smallest and largest differences and sums seen.
struct Range {
    I8 lowDu = splat(0), highDu = splat(0), lowVv = splat(0), highVv = splat(0);

    // Eight edges from points a, c to points b, d, their terms written to `to`.
    void edges(I8 a, I8 b, I8 c, I8 d, float* to) {
        const I8 du = b - a, vv = d + c;
        lowDu = du < lowDu ? du : lowDu;
        highDu = du > highDu ? du : highDu;
        lowVv = vv < lowVv ? vv : lowVv;
        highVv = vv > highVv ? vv : highVv;
        const F8 t = __builtin_convertvector(du, F8) * __builtin_convertvector(vv + 1000, F8);
        std::memcpy(to, &t, sizeof t);
    }
};

}  // namespace

bool edgeTermsWide(const int16_t* u, const int16_t* v, int count, float* twice) {
    // Exact differences and sums in 32-bit lanes; they fit 16 bits where
    // du and vv do and vv + 1000 <= 32767 (vv + 1000 >= -32768 follows).
    Range range;
    int p = 0;
    for (; p + 8 < count; p += 8) {
        range.edges(eight(u + p), eight(u + p + 1), eight(v + p), eight(v + p + 1), twice + p);
    }
    // The last eight edges, the closing one in lane 7: the points up to
    // slot count, within the kSlots, the last replaced by the first point.
    // Edges already made are made again, the same.
    const int q = count - 8;
    const I8 closing = I8{0, 1, 2, 3, 4, 5, 6, 7} == 7;
    range.edges(eight(u + q), closing ? splat(u[0]) : eight(u + q + 1), eight(v + q),
                closing ? splat(v[0]) : eight(v + q + 1), twice + q);
    const I8 out = (range.lowDu < -32768) | (range.highDu > 32767) | (range.lowVv < -32768) |
                   (range.highVv > 31767);
    return __builtin_ia32_movmskps256(reinterpret_cast<F8>(out)) == 0;
}

}  // namespace tinta::core::detail
