// The views on vectors of four doubles.  This file is built for AVX2
// (without FMA: the products must stay separate roundings); projection.cpp
// calls it only where hasWideProjection() says the processor has AVX2.
#include "core/projection_wide.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/band_vectors.h"

#if !defined(__AVX2__)
#error "projection_wide.cpp must be compiled with -mavx2"
#endif
#if defined(__FMA__)
#error "projection_wide.cpp must be compiled without FMA"
#endif

namespace tinta::core::detail {
namespace {

using W4 = I<4>;
using S8 = S<8>;
using S4 = S<4>;
using D4 = double __attribute__((vector_size(32)));
using F8 = F<8>;
using W8 = I<8>;
using S16 = S<16>;

// The turns times the display scale, k c and k s in all four lanes, and as
// the two halves of a Pairs vector want them: x = U k c - V k s in the low
// two lanes, h = U k s + V k c in the high two.  k c and k s are exact in
// double (24-bit by 24-bit significands), and U (k c) is then the one
// rounding of the exact U k c, just as (U k) c is with the exact U k: the
// same bits, with the scale taken out of the per-point work.  Adding V (-k s)
// is subtracting V (k s).
struct ScaledTurns {
    D4 kc[kViews], ks[kViews];
    D4 forU[kViews], forV[kViews];
};

void scaleTurns(double k, const std::array<Turn, kViews>& turns, ScaledTurns& scaled) {
    for (int j = 0; j < kViews; ++j) {
        const double kc = k * turns[j].c, ks = k * turns[j].s;
        scaled.kc[j] = D4{kc, kc, kc, kc};
        scaled.ks[j] = D4{ks, ks, ks, ks};
        scaled.forU[j] = D4{kc, kc, ks, ks};
        scaled.forV[j] = D4{-ks, -ks, kc, kc};
    }
}

// Four consecutive 16-bit points, sign-extended to 32 bits.
inline W4 widened(const int16_t* points) { return widen<4>(load<4, S4>(points)); }

// Four 32-bit integers as doubles, in one instruction (the generic
// conversion goes half a vector at a time).
inline D4 doubles(W4 w) { return __builtin_ia32_cvtdq2pd256(w); }

// Points of a level as doubles, four to a vector: u[i] holds points 2i,
// 2i + 1, then 2i + kUpper, 2i + kUpper + 1.  A Sixteen (kUpper 8) holds
// sixteen points in the order that packed() below puts back in line; a Pairs
// (kUpper 0) holds eight, two to a vector and each pair twice, so that one
// vector gives x of the pair in its low half and h in its high half.
struct Sixteen {
    D4 u[4], v[4];
};
using Pairs = Sixteen;

template <int kUpper>
inline Sixteen loadPoints(const int16_t* u, const int16_t* v) {
    Sixteen e;
    for (int part = 0; part < 2; ++part) {
        const int16_t* points = part == 0 ? u : v;
        D4* out = part == 0 ? e.u : e.v;
        const W4 a = widened(points), b = widened(points + 4);
        const W4 c = widened(points + kUpper), d = widened(points + kUpper + 4);
        out[0] = doubles(__builtin_shufflevector(a, c, 0, 1, 4, 5));
        out[1] = doubles(__builtin_shufflevector(a, c, 2, 3, 6, 7));
        out[2] = doubles(__builtin_shufflevector(b, d, 0, 1, 4, 5));
        out[3] = doubles(__builtin_shufflevector(b, d, 2, 3, 6, 7));
    }
    return e;
}

// Per 128-bit half: the low 32 bits of a's two lanes, then b's.
inline W8 lowWords(D4 a, D4 b) {
    return __builtin_bit_cast(
        W8, __builtin_shufflevector(__builtin_bit_cast(F8, a), __builtin_bit_cast(F8, b), 0, 2, 8,
                                    10, 4, 6, 12, 14));
}

// The rounded integers of four vectors, each value + kShift (the integer in
// the low 32 bits of each lane, as kShift has none set), as sixteen 16-bit numbers: per
// 128-bit half, the first two lanes of p0, p1, p2, p3 in turn, then their
// last two.  Every value fits 16 bits, so the saturating pack only narrows;
// nothing crosses the halves.  From a Sixteen this is the sixteen points in
// line; from a Pairs, the eight x, then the eight g.
inline S16 packed(D4 p0, D4 p1, D4 p2, D4 p3) {
    return __builtin_ia32_packssdw256(lowWords(p0, p1), lowWords(p2, p3));
}

// The high 128 bits, taken with the one instruction that does only that
// (a general shuffle of the halves costs more).
inline S8 highHalf(S16 v) {
    using Q4 = long long __attribute__((vector_size(32)));
    return __builtin_bit_cast(S8, __builtin_ia32_extract128i256(__builtin_bit_cast(Q4, v), 1));
}

// round(g / 2) of sixteen integers g, ties to even: for an odd g, g / 2 lies
// half-way between t = g >> 1 and t + 1, and the even one wins: t + (t & g & 1).
inline S16 halvedToEven(S16 g) {
    const S16 half = g >> 1;
    return half + (half & g & 1);
}

// The projection on 256-bit vectors, for all
// twelve views of a level at once, eight points at a time, straight from the
// store's 16-bit points.  x and h round as in the plain projection, in
// double without FMA (this file is built without it), so to the same bits.
//
// y = round(h / 2 + 24 L) comes from the integer g = h + 48 L, added in the
// rounding shift: 48 L is even, so g rounds, ties included, exactly as h does
// shifted by 48 L, and y = round(g / 2), ties to even (halvedToEven).
// That runs over all sixteen words; the x half, already stored, is dropped.
//
// A level's last eight end at its terminator, which is written as 0 over
// what that lane computed; they overlap the eights before and write the same
// bits there.  A level of fewer than seven points has its eight at 0 and
// keeps the slots after its terminator by blending in what they held.
enum class Eights { kInside, kLast, kShort };

template <Eights kWhich>
inline void projectEight(const GamutStore& store, int level, int p, const Pairs& e,
                         const ScaledTurns& t, ViewSet& views) {
    const double lift = 2 * kLevelHeight * (level + 1);
    const D4 shift = {kShift, kShift, kShift + lift, kShift + lift};
    // Which lanes take the new value, which keep the old; neither is the terminator.
    const S8 lane = S8{0, 1, 2, 3, 4, 5, 6, 7} + static_cast<int16_t>(p);
    const auto count = static_cast<int16_t>(store.count[level]);
    const S8 fresh = lane < count;
    const S8 kept = lane > count;
#pragma GCC unroll 12
    for (int j = 0; j < kViews; ++j) {
        const D4 a = t.forU[j], b = t.forV[j];
        const S16 words =
            packed((e.u[0] * a + e.v[0] * b) + shift, (e.u[1] * a + e.v[1] * b) + shift,
                   (e.u[2] * a + e.v[2] * b) + shift, (e.u[3] * a + e.v[3] * b) + shift);
        S8 x = __builtin_shufflevector(words, words, 0, 1, 2, 3, 4, 5, 6, 7);
        S8 y = highHalf(halvedToEven(words));
        int16_t* vx = views.ViewX[j][level].data() + p;
        int16_t* vy = views.ViewY[j][level].data() + p;
        if (kWhich != Eights::kInside) {
            x &= fresh;
            y &= fresh;
        }
        if (kWhich == Eights::kShort) {
            S8 oldX, oldY;
            std::memcpy(&oldX, vx, sizeof oldX);
            std::memcpy(&oldY, vy, sizeof oldY);
            x |= oldX & kept;
            y |= oldY & kept;
        }
        std::memcpy(vx, &x, sizeof x);
        std::memcpy(vy, &y, sizeof y);
    }
}

// A level's last four points, ending at the terminator, in all twelve views:
// the last eight's work on half as many points, for a level whose points
// after its sixteens are no more than three.
inline void projectLastFour(int level, int p, const Pairs& e, const ScaledTurns& t,
                            ViewSet& views) {
    const double lift = 2 * kLevelHeight * (level + 1);
    const D4 shift = {kShift, kShift, kShift + lift, kShift + lift};
    const S4 fresh = {-1, -1, -1, 0};
#pragma GCC unroll 12
    for (int j = 0; j < kViews; ++j) {
        const D4 a = t.forU[j], b = t.forV[j];
        const W8 both =
            lowWords((e.u[0] * a + e.v[0] * b) + shift, (e.u[1] * a + e.v[1] * b) + shift);
        // x 0-3, x 0-3 in the low half, g 0-3, g 0-3 in the high one.
        const S16 words = __builtin_ia32_packssdw256(both, both);
        const S8 y8 = highHalf(halvedToEven(words));
        const S4 x = fresh & __builtin_shufflevector(words, words, 0, 1, 2, 3);
        const S4 y = fresh & __builtin_shufflevector(y8, y8, 0, 1, 2, 3);
        std::memcpy(views.ViewX[j][level].data() + p, &x, sizeof x);
        std::memcpy(views.ViewY[j][level].data() + p, &y, sizeof y);
    }
}

// Sixteen points of a level in all twelve views: x and g each in a vector
// of their own, so that y is worked out on sixteen words at once and every
// result goes out in one store.  With kLast they end at the terminator,
// which is written as 0.
template <bool kLast>
inline void projectSixteen(int level, int p, const Sixteen& e, const ScaledTurns& t,
                           ViewSet& views) {
    const double lift = 2 * kLevelHeight * (level + 1);
    const D4 xShift = {kShift, kShift, kShift, kShift};
    const D4 gShift = xShift + lift;
    const S16 fresh = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, kLast ? 0 : -1};
#pragma GCC unroll 12
    for (int j = 0; j < kViews; ++j) {
        const D4 c = t.kc[j], s = t.ks[j];
        const S16 x =
            fresh & packed((e.u[0] * c - e.v[0] * s) + xShift, (e.u[1] * c - e.v[1] * s) + xShift,
                           (e.u[2] * c - e.v[2] * s) + xShift, (e.u[3] * c - e.v[3] * s) + xShift);
        const S16 g =
            packed((e.u[0] * s + e.v[0] * c) + gShift, (e.u[1] * s + e.v[1] * c) + gShift,
                   (e.u[2] * s + e.v[2] * c) + gShift, (e.u[3] * s + e.v[3] * c) + gShift);
        const S16 y = fresh & halvedToEven(g);
        std::memcpy(views.ViewX[j][level].data() + p, &x, sizeof x);
        std::memcpy(views.ViewY[j][level].data() + p, &y, sizeof y);
    }
}

// A whole level of at most kSlots - 1 points: every view's slots up to and
// with the terminator, and the counts.  Sixteens as far as they fit before
// the last point; then the rest, terminator included, in the fewest
// vectors: a last sixteen, or an eight and a last eight or four, or one of
// these alone.  Every last group ends at the terminator (or, for fewer than
// seven points, is a short eight at 0), so every store stays inside the
// level's own slots.  All the level's points are converted first, so that
// no group waits for its conversion behind the twelve views of the one
// before.
void projectSafeLevelWide(const GamutStore& store, int level, const ScaledTurns& t,
                          ViewSet& views) {
    const int16_t* u = store.GamutU[level].data();
    const int16_t* v = store.GamutV[level].data();
    const int count = store.count[level];
    int sixteens = count / 16;
    int rest = count - 16 * sixteens;  // points after the sixteens
    const bool lastSixteen = rest >= 8 && count >= 15;
    if (lastSixteen) ++sixteens, rest = 0;
    const int eight = 16 * (count / 16);
    const bool inside = !lastSixteen && rest >= 8;
    const int rest8 = inside ? rest - 8 : rest;  // points left for the last group
    Sixteen points[kSlots / 16 + 1];
    for (int i = 0; i < sixteens; ++i) {
        const int p = std::min(16 * i, count - 15);
        points[i] = loadPoints<8>(u + p, v + p);
    }
    Pairs middle{}, end{};
    if (inside) middle = loadPoints<0>(u + eight, v + eight);
    const int last = rest8 <= 3 && count >= 3 ? count - 3 : std::max(0, count - 7);
    if (!lastSixteen) end = loadPoints<0>(u + last, v + last);
    for (int i = 0; i < count / 16; ++i) {
        projectSixteen<false>(level, 16 * i, points[i], t, views);
    }
    if (lastSixteen) {
        projectSixteen<true>(level, count - 15, points[sixteens - 1], t, views);
    } else {
        if (inside) projectEight<Eights::kInside>(store, level, eight, middle, t, views);
        if (rest8 <= 3 && count >= 3) {
            projectLastFour(level, last, end, t, views);
        } else if (count >= 7) {
            projectEight<Eights::kLast>(store, level, last, end, t, views);
        } else {
            projectEight<Eights::kShort>(store, level, 0, end, t, views);
        }
    }
    for (int j = 0; j < kViews; ++j) views.count[j][level] = static_cast<int16_t>(count);
}

}  // namespace

void projectSafeLevelsWide(const GamutStore& store, const std::array<bool, kLevels>& safe, double k,
                           const std::array<Turn, kViews>& turns, ViewSet& views) {
    ScaledTurns scaled;
    scaleTurns(k, turns, scaled);
    for (int level = 0; level < kLevels; ++level) {
        if (safe[level]) projectSafeLevelWide(store, level, scaled, views);
    }
}

}  // namespace tinta::core::detail
