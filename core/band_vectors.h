// core/band_vectors.h -- vectors of W floats for the search's kernels (see
// core/band_kernels.h): their types, loads, stores, masks and broadcasts.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/band_sums.h"

namespace tinta::core::detail {
namespace {

// The lane types of each width, one specialisation per width: GCC drops a
// vector_size that depends on a template parameter.
template <int W>
struct Vec;
template <>
struct Vec<4> {
    using F = float __attribute__((vector_size(16)));
    using I = int32_t __attribute__((vector_size(16)));
    using U = uint32_t __attribute__((vector_size(16)));
};
template <>
struct Vec<8> {
    using F = float __attribute__((vector_size(32)));
    using I = int32_t __attribute__((vector_size(32)));
    using U = uint32_t __attribute__((vector_size(32)));
};
template <int W>
using F = typename Vec<W>::F;
template <int W>
using I = typename Vec<W>::I;
// W unsigned 32-bit lanes, for comparisons and sums that wrap around.
template <int W>
using U = typename Vec<W>::U;
// W 16-bit integers, as the bins and points are stored.
template <int W>
struct Shorts;
template <>
struct Shorts<4> {
    using V = int16_t __attribute__((vector_size(8)));
};
template <>
struct Shorts<8> {
    using V = int16_t __attribute__((vector_size(16)));
};
template <>
struct Shorts<16> {
    using V = int16_t __attribute__((vector_size(32)));
};
template <int W>
using S = typename Shorts<W>::V;

// value in every lane, as one broadcast.
template <int W>
inline F<W> splat(float value) {
    if constexpr (W == 4) {
        return F<W>{value, value, value, value};
    } else {
        return F<W>{value, value, value, value, value, value, value, value};
    }
}

template <int W, class T>
inline T load(const void* from) {
    T v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <int W, class T>
inline void put(void* to, T v) {
    std::memcpy(to, &v, sizeof v);
}

// One bit per lane whose mask is set.
template <int W>
inline unsigned bits(I<W> mask) {
#if defined(__AVX__)
    if constexpr (W == 8) return __builtin_ia32_movmskps256((F<8>)mask);
#endif
#if defined(__SSE__)
    if constexpr (W == 4) return __builtin_ia32_movmskps((F<4>)mask);
#endif
    unsigned out = 0;
    for (int i = 0; i < W; ++i) out |= static_cast<unsigned>(mask[i] != 0) << i;
    return out;
}

// 16-bit integers as 32-bit lanes, on 8 lanes by one instruction (GCC
// makes two halves of the generic conversion there).
template <int W>
inline I<W> widen(S<W> v) {
#if defined(__AVX2__)
    if constexpr (W == 8) return __builtin_ia32_pmovsxwd256(v);
#endif
    return __builtin_convertvector(v, I<W>);
}

template <int W>
inline I<W> splatInt(int32_t value) {
    if constexpr (W == 4) {
        return I<W>{value, value, value, value};
    } else {
        return I<W>{value, value, value, value, value, value, value, value};
    }
}

// 0, 1, 2, ... W - 1.
template <int W>
inline I<W> iota() {
    if constexpr (W == 4) {
        return I<W>{0, 1, 2, 3};
    } else {
        return I<W>{0, 1, 2, 3, 4, 5, 6, 7};
    }
}

// A mask with only lane i set.
template <int W>
inline I<W> lane(int i) {
    return iota<W>() == splatInt<W>(i);
}

}  // namespace
}  // namespace tinta::core::detail
