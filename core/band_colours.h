// core/band_colours.h -- the colours of a level's bands as u*, v* (part of the
// kernels in core/band_kernels.h).
#pragma once

#include "core/band_vectors.h"

namespace tinta::core::detail {
namespace {

// Lanes b ... b + W - 1 of a level's row, 0 in the lanes from limit on: the
// entries there were left as they were.
template <int W>
inline F<W> loadBelow(const float* row, int b, int limit) {
    return iota<W>() + b < limit ? load<W, F<W>>(row + b) : F<W>{};
}

// u* rounded half to even and whether it fits 16 bits.  Adding and removing
// 1.5 * 2^23 leaves the nearest integer, ties to even, for |u| < 2^22; the
// range test comes first and also refuses NaN.
template <int W>
inline I<W> roundHalfEven(F<W> u, I<W>& fits) {
    fits = (u >= -32768.5f) & (u <= 32767.5f);
    const F<W> r = fits ? (u + 0x1.8p23f) - 0x1.8p23f : F<W>{};
    const I<W> out = __builtin_convertvector(r, I<W>);
    fits &= out <= 32767;  // 32767.5 rounds to 32768
    return out;
}

// u*, v* and d of colours with tristimulus x, yr, z, operation by operation
// as the scalar expressions (15 yr + x + 3 z, (4 x / d - un) f, ...).
template <int W>
inline void finish(F<W> x, F<W> z, I<W> divided, const LevelFrame& f, int first, BandPoints& out) {
    const F<W> d = (15.0f * f.yr + x) + 3.0f * z;
    const F<W> u = (4.0f * x / d - f.un) * f.f;
    const F<W> v = (9.0f * f.yr / d - f.vn) * f.f;
    I<W> fitsU, fitsV;
    const I<W> ru = roundHalfEven<W>(u, fitsU), rv = roundHalfEven<W>(v, fitsV);
    const I<W> ok = (d != 0) & fitsU & fitsV & divided;
    put<W>(out.u + first, ru);
    put<W>(out.v + first, rv);
    put<W>(out.ok + first, ok);
    put<W>(out.uf + first, u);
    put<W>(out.vf + first, v);
    put<W>(out.d + first, d);
}

template <int W>
void passPoints(const Crossings& c, int n, const LevelFrame& frame, BandPoints& out) {
    const int reached = c.reached[n];
    for (int b = 0; b < reached; b += W) {
        const F<W> yb = loadBelow<W>(c.yb[n], b, reached);
        const F<W> w = (loadBelow<W>(c.y[n], b, reached) - frame.yr) / yb;
        finish<W>(loadBelow<W>(c.x[n], b, reached) - w * loadBelow<W>(c.xb[n], b, reached),
                  loadBelow<W>(c.z[n], b, reached) - w * loadBelow<W>(c.zb[n], b, reached), yb != 0,
                  frame, b, out);
    }
}

template <int W>
void stopPoints(const Crossings& c, const OutsideSums& outside, int n, const LevelFrame& frame,
                BandPoints& out) {
    const int reached = c.reached[n], used = outside.used[n];
    for (int b = 0; b < reached; b += W) {
        const F<W> y = loadBelow<W>(c.y[n], b, reached), yb = loadBelow<W>(c.yb[n], b, reached);
        // A skipped band's outside sums are left as they were; it gives no point.
        const F<W> sx = loadBelow<W>(outside.x[n], b, used);
        const F<W> sz = loadBelow<W>(outside.z[n], b, used);
        const F<W> w = (y - frame.yc) / yb;
        const I<W> partial = y != frame.yc;
        finish<W>(partial ? w * loadBelow<W>(c.xb[n], b, reached) + sx : sx,
                  partial ? w * loadBelow<W>(c.zb[n], b, reached) + sz : sz, ~(partial & (yb == 0)),
                  frame, b, out);
    }
}

}  // namespace
}  // namespace tinta::core::detail
