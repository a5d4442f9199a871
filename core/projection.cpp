#include "core/projection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "core/numbers.h"

namespace tinta::core {
namespace {

// The views lie at the odd multiples of this step, about 15 degrees.  It is
// 0.2618, not pi / 12: the axis ends and every drawn point depend on it.
constexpr double kHalfStep = 0.2618;
constexpr double kAxisLength = 80;
constexpr double kLevelHeight = 24;

// Two points to a vector.  (v + kShift) - kShift is v rounded to an integer,
// ties to even, exactly as roundHalfEven does it, for every |v| < 2^51; a
// larger, infinite or NaN v stays outside the 16-bit range and is caught.
// Before the subtraction the integer stands in the low bits of v + kShift.
using D2 = double __attribute__((vector_size(16)));
using L2 = int64_t __attribute__((vector_size(16)));
using W4 = int32_t __attribute__((vector_size(16)));
using S8 = int16_t __attribute__((vector_size(16)));
using S4 = int16_t __attribute__((vector_size(8)));
constexpr double kShift = 0x1.8p52;
constexpr int kPadded = 88;  // the slots rounded up to a multiple of 8
// Below this bound on |U k| + |V k| no result can leave the 16-bit range.
constexpr double kSafe = 32000;

struct Turn {
    double c, s;  // cos and sin of the view's angle, rounded to single
};

Turn turn(int view) {
    const double theta = (2 * view + 1) * kHalfStep;
    return {static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta))};
}

// The twelve turns never change; work them out once.
const std::array<Turn, kViews>& turns() {
    static const std::array<Turn, kViews> all = [] {
        std::array<Turn, kViews> t{};
        for (int j = 0; j < kViews; ++j) t[j] = turn(j);
        return t;
    }();
    return all;
}

// Axis end points; the halved values take the rounded integers, so each
// halving lands on a half and the even neighbour wins.  Every value here lies
// within +-80, so no conversion can fail.  They do not depend on the scale,
// so they too are worked out once.
struct AxisEnds {
    std::array<int16_t, kViews> UAxisX{}, UAxisY{}, VAxisX{}, VAxisY{};
};

const AxisEnds& axisEnds() {
    static const AxisEnds all = [] {
        AxisEnds a;
        for (int j = 0; j < kViews; ++j) {
            const Turn t = turns()[j];
            const int16_t ux = roundHalfEven(t.c * kAxisLength).value_or(0);
            const int16_t vx = roundHalfEven(t.s * kAxisLength).value_or(0);
            a.UAxisX[j] = ux;
            a.VAxisY[j] = roundHalfEven(ux * 0.5).value_or(0);
            a.VAxisX[j] = static_cast<int16_t>(-vx);
            a.UAxisY[j] = static_cast<int16_t>(-roundHalfEven(a.VAxisX[j] * 0.5).value_or(0));
        }
        return a;
    }();
    return all;
}

D2 rounded(D2 v) { return (v + kShift) - kShift; }

L2 inRange(D2 v) { return (v >= -32768.0) & (v <= 32767.0); }

// The four integers held in the low bits of a and b, each a value + kShift:
// the low 32 bits of each lane are the integer (kShift has none set), and of
// those the low 16 bits are the 16-bit result.
S4 lowBits(D2 a, D2 b) {
    static_assert(std::endian::native == std::endian::little, "the low bits come first");
    const W4 words =
        __builtin_shufflevector(std::bit_cast<W4>(a), std::bit_cast<W4>(b), 0, 2, 4, 6);
#if defined(__SSE2__)
    // Every value fits 16 bits, so the saturating pack only narrows.
    const S8 packed = __builtin_ia32_packssdw128(words, words);
    return __builtin_shufflevector(packed, packed, 0, 1, 2, 3);
#else
    const S8 halves = std::bit_cast<S8>(words);
    return __builtin_shufflevector(halves, halves, 0, 2, 4, 6);
#endif
}

// One level in one view: x = (U k) c - (V k) s, h = round((U k) s + (V k) c),
// y = round(h / 2 + 24 L), all in double, four points at a time.  For
// levels within kSafe, so nothing is checked.
void projectSafeLevel(const double* uk, const double* vk, int count, Turn t, double lift,
                      int16_t* outX, int16_t* outY) {
    const D2 c = {t.c, t.c}, s = {t.s, t.s}, shift = {kShift, kShift};
    for (int p = 0; p < count; p += 4) {
        const D2 u0 = {uk[p], uk[p + 1]}, u1 = {uk[p + 2], uk[p + 3]};
        const D2 v0 = {vk[p], vk[p + 1]}, v1 = {vk[p + 2], vk[p + 3]};
        const D2 x0 = (u0 * c - v0 * s) + shift, x1 = (u1 * c - v1 * s) + shift;
        const D2 h0 = ((u0 * s + v0 * c) + shift) - shift;
        const D2 h1 = ((u1 * s + v1 * c) + shift) - shift;
        const D2 y0 = (h0 * 0.5 + lift) + shift, y1 = (h1 * 0.5 + lift) + shift;
        const S4 px = lowBits(x0, x1), py = lowBits(y0, y1);
        std::memcpy(outX + p, &px, sizeof px);
        std::memcpy(outY + p, &py, sizeof py);
    }
}

#if defined(__x86_64__)
using D4 = double __attribute__((vector_size(32)));
using F8 = float __attribute__((vector_size(32)));
using W8 = int32_t __attribute__((vector_size(32)));
using S16 = int16_t __attribute__((vector_size(32)));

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

[[gnu::target("avx2")]] void scaleTurns(double k, ScaledTurns& scaled) {
    for (int j = 0; j < kViews; ++j) {
        const double kc = k * turns()[j].c, ks = k * turns()[j].s;
        scaled.kc[j] = D4{kc, kc, kc, kc};
        scaled.ks[j] = D4{ks, ks, ks, ks};
        scaled.forU[j] = D4{kc, kc, ks, ks};
        scaled.forV[j] = D4{-ks, -ks, kc, kc};
    }
}

// Through 32-bit integers: each step is one instruction, where a direct
// 16-bit to double conversion goes one number at a time.
[[gnu::target("avx2")]] inline D4 doubles(S4 w) {
    return __builtin_convertvector(__builtin_convertvector(w, W4), D4);
}

// Sixteen points of a level as doubles, four to a vector in the order that
// packed() below puts back in line: u[i] holds points 2i, 2i + 1, 2i + 8,
// 2i + 9.
struct Sixteen {
    D4 u[4], v[4];
};

[[gnu::target("avx2")]] inline Sixteen loadSixteen(const int16_t* u, const int16_t* v) {
    S16 u16, v16;
    std::memcpy(&u16, u, sizeof u16);
    std::memcpy(&v16, v, sizeof v16);
    return {{doubles(__builtin_shufflevector(u16, u16, 0, 1, 8, 9)),
             doubles(__builtin_shufflevector(u16, u16, 2, 3, 10, 11)),
             doubles(__builtin_shufflevector(u16, u16, 4, 5, 12, 13)),
             doubles(__builtin_shufflevector(u16, u16, 6, 7, 14, 15))},
            {doubles(__builtin_shufflevector(v16, v16, 0, 1, 8, 9)),
             doubles(__builtin_shufflevector(v16, v16, 2, 3, 10, 11)),
             doubles(__builtin_shufflevector(v16, v16, 4, 5, 12, 13)),
             doubles(__builtin_shufflevector(v16, v16, 6, 7, 14, 15))}};
}

// Eight points of a level as doubles, two to a vector and each pair twice:
// u[i] holds points 2i, 2i + 1, 2i, 2i + 1, so that one vector gives x of
// the pair in its low half and h in its high half.
struct Pairs {
    D4 u[4], v[4];
};

[[gnu::target("avx2")]] inline Pairs loadPairs(const int16_t* u, const int16_t* v) {
    S8 u8, v8;
    std::memcpy(&u8, u, sizeof u8);
    std::memcpy(&v8, v, sizeof v8);
    const D4 lowU = doubles(__builtin_shufflevector(u8, u8, 0, 1, 2, 3));
    const D4 highU = doubles(__builtin_shufflevector(u8, u8, 4, 5, 6, 7));
    const D4 lowV = doubles(__builtin_shufflevector(v8, v8, 0, 1, 2, 3));
    const D4 highV = doubles(__builtin_shufflevector(v8, v8, 4, 5, 6, 7));
    return {{__builtin_shufflevector(lowU, lowU, 0, 1, 0, 1),
             __builtin_shufflevector(lowU, lowU, 2, 3, 2, 3),
             __builtin_shufflevector(highU, highU, 0, 1, 0, 1),
             __builtin_shufflevector(highU, highU, 2, 3, 2, 3)},
            {__builtin_shufflevector(lowV, lowV, 0, 1, 0, 1),
             __builtin_shufflevector(lowV, lowV, 2, 3, 2, 3),
             __builtin_shufflevector(highV, highV, 0, 1, 0, 1),
             __builtin_shufflevector(highV, highV, 2, 3, 2, 3)}};
}

// Per 128-bit half: the low 32 bits of a's two lanes, then b's.
[[gnu::target("avx2")]] inline W8 lowWords(D4 a, D4 b) {
    return __builtin_bit_cast(
        W8, __builtin_shufflevector(__builtin_bit_cast(F8, a), __builtin_bit_cast(F8, b), 0, 2, 8,
                                    10, 4, 6, 12, 14));
}

// The rounded integers of four vectors, each value + kShift (the integer in
// the low 32 bits of each lane, see lowBits), as sixteen 16-bit numbers: per
// 128-bit half, the first two lanes of p0, p1, p2, p3 in turn, then their
// last two.  Every value fits 16 bits, so the saturating pack only narrows;
// nothing crosses the halves.  From a Sixteen this is the sixteen points in
// line; from a Pairs, the eight x, then the eight g.
[[gnu::target("avx2")]] inline S16 packed(D4 p0, D4 p1, D4 p2, D4 p3) {
    return __builtin_ia32_packssdw256(lowWords(p0, p1), lowWords(p2, p3));
}

// The high 128 bits, taken with the one instruction that does only that
// (a general shuffle of the halves costs more).
[[gnu::target("avx2")]] inline S8 highHalf(S16 v) {
    using Q4 = long long __attribute__((vector_size(32)));
    return __builtin_bit_cast(S8, __builtin_ia32_extract128i256(__builtin_bit_cast(Q4, v), 1));
}

// projectSafeLevel on 256-bit vectors where the processor has AVX2, for all
// twelve views of a level at once, eight points at a time, straight from the
// store's 16-bit points.  x and h round as there, in double without FMA (the
// avx2 target does not enable it), so to the same bits.
//
// y = round(h / 2 + 24 L) comes from the integer g = h + 48 L, added in the
// rounding shift: 48 L is even, so g rounds, ties included, exactly as h does
// shifted by 48 L, and y = round(g / 2).  For an odd g, g / 2 lies half-way
// between t = g >> 1 and t + 1, and the even one wins: y = t + (t & g & 1).
// That runs over all sixteen words; the x half, already stored, is dropped.
//
// A level's last eight end at its terminator, which is written as 0 over
// what that lane computed; they overlap the eights before and write the same
// bits there.  A level of fewer than seven points has its eight at 0 and
// keeps the slots after its terminator by blending in what they held.
enum class Eights { kInside, kLast, kShort };

template <Eights kWhich>
[[gnu::target("avx2")]] inline void projectEight(const GamutStore& store, int level, int p,
                                                 const Pairs& e, const ScaledTurns& t,
                                                 ViewSet& views) {
    const double lift = 2 * kLevelHeight * (level + 1);
    const D4 shift = {kShift, kShift, kShift + lift, kShift + lift};
    const S16 one = S16{} + 1;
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
        const S16 half = words >> 1;
        const S16 rounded = half + (half & words & one);
        S8 y = highHalf(rounded);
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
[[gnu::target("avx2")]] inline void projectLastFour(int level, int p, const Pairs& e,
                                                    const ScaledTurns& t, ViewSet& views) {
    const double lift = 2 * kLevelHeight * (level + 1);
    const D4 shift = {kShift, kShift, kShift + lift, kShift + lift};
    const S16 one = S16{} + 1;
    const S4 fresh = {-1, -1, -1, 0};
#pragma GCC unroll 12
    for (int j = 0; j < kViews; ++j) {
        const D4 a = t.forU[j], b = t.forV[j];
        const W8 both =
            lowWords((e.u[0] * a + e.v[0] * b) + shift, (e.u[1] * a + e.v[1] * b) + shift);
        // x 0-3, x 0-3 in the low half, g 0-3, g 0-3 in the high one.
        const S16 words = __builtin_ia32_packssdw256(both, both);
        const S16 half = words >> 1;
        const S8 y8 = highHalf(half + (half & words & one));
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
[[gnu::target("avx2")]] inline void projectSixteen(int level, int p, const Sixteen& e,
                                                   const ScaledTurns& t, ViewSet& views) {
    const double lift = 2 * kLevelHeight * (level + 1);
    const D4 xShift = {kShift, kShift, kShift, kShift};
    const D4 gShift = xShift + lift;
    const S16 one = S16{} + 1;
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
        const S16 half = g >> 1;
        const S16 y = fresh & (half + (half & g & one));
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
[[gnu::target("avx2")]] void projectSafeLevelWide(const GamutStore& store, int level,
                                                  const ScaledTurns& t, ViewSet& views) {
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
        points[i] = loadSixteen(u + p, v + p);
    }
    Pairs middle{}, end{};
    if (inside) middle = loadPairs(u + eight, v + eight);
    const int last = rest8 <= 3 && count >= 3 ? count - 3 : std::max(0, count - 7);
    if (!lastSixteen) end = loadPairs(u + last, v + last);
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
#endif

// The same one point at a time, with every result checked.  Returns the
// first point that left the 16-bit range, or -1.
int projectCheckedLevel(const double* uk, const double* vk, int count, Turn t, double lift,
                        int16_t* outX, int16_t* outY) {
    const D2 c = {t.c, t.c}, s = {t.s, t.s}, up = {lift, lift};
    for (int p = 0; p < count; ++p) {
        const D2 u = {uk[p], 0}, v = {vk[p], 0};
        const D2 x = rounded(u * c - v * s);
        const D2 h = rounded(u * s + v * c);
        const D2 y = rounded(h * 0.5 + up);
        if (!(inRange(x) & inRange(h) & inRange(y))[0]) return p;
        outX[p] = static_cast<int16_t>(x[0]);
        outY[p] = static_cast<int16_t>(y[0]);
    }
    return -1;
}

S8 larger(S8 a, S8 b) { return a > b ? a : b; }
S8 smaller(S8 a, S8 b) { return a < b ? a : b; }

// The largest |U| and the largest |V| of a level's points, added.  It reads
// whole eights: from 0, the last one ending at count (overlaps do not change
// a maximum), or for fewer than eight points one eight with the rest masked.
int largestMagnitudes(const GamutStore& store, int level) {
    const int count = store.count[level];
    S8 highU{}, lowU{}, highV{}, lowV{};
    const auto take = [&](int p, S8 keep) {
        S8 u, v;
        std::memcpy(&u, store.GamutU[level].data() + p, sizeof u);
        std::memcpy(&v, store.GamutV[level].data() + p, sizeof v);
        highU = larger(highU, u & keep), lowU = smaller(lowU, u & keep);
        highV = larger(highV, v & keep), lowV = smaller(lowV, v & keep);
    };
    if (count < 8) {
        take(0, S8{0, 1, 2, 3, 4, 5, 6, 7} < static_cast<int16_t>(count));
    } else {
        for (int p = 0; p + 8 <= count; p += 8) take(p, ~S8{});
        take(count - 8, ~S8{});
    }
    // Fold the eight lanes onto the first.
    const auto fold = [](S8 v, S8 (*pick)(S8, S8)) {
        v = pick(v, __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3));
        v = pick(v, __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5));
        return int{pick(v, __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6))[0]};
    };
    // In int: -(-32768) does not fit 16 bits.
    return std::max(fold(highU, larger), -fold(lowU, smaller)) +
           std::max(fold(highV, larger), -fold(lowV, smaller));
}

// Level L of view j, the points followed by the terminator.  The fast
// kernel writes whole fours, so it writes into the view directly only where
// the three slots after the terminator exist, and puts back what they held.
Status projectLevel(const double* uk, const double* vk, int count, bool safe, Turn t, int j,
                    int level, ViewSet& views) {
    int16_t* vx = views.ViewX[j][level].data();
    int16_t* vy = views.ViewY[j][level].data();
    const double lift = kLevelHeight * (level + 1);
    if (safe && count + 4 <= kSlots) {
        int16_t keptX[3], keptY[3];
        std::memcpy(keptX, vx + count + 1, sizeof keptX);
        std::memcpy(keptY, vy + count + 1, sizeof keptY);
        projectSafeLevel(uk, vk, count, t, lift, vx, vy);
        std::memcpy(vx + count + 1, keptX, sizeof keptX);
        std::memcpy(vy + count + 1, keptY, sizeof keptY);
    } else if (const int bad = projectCheckedLevel(uk, vk, count, t, lift, vx, vy); bad >= 0) {
        return fail("view " + std::to_string(j + 1) + ", level " + std::to_string(level + 1) +
                    ": point " + std::to_string(bad + 1) +
                    " lands outside the range the program can hold");
    }
    vx[count] = 0;
    vy[count] = 0;
    views.count[j][level] = static_cast<int16_t>(count);
    return success();
}

}  // namespace

Status detail::projectViewsOn(bool wide, const GamutStore& store, float displayScale,
                              ViewSet& views) {
    if (!std::isfinite(displayScale)) return fail("the display scale is not a finite number");
    const double k = displayScale;
    bool safe[kLevels];
    for (int level = 0; level < kLevels; ++level) {
        const int count = store.count[level];
        if (count < 0 || count >= kSlots) {
            return fail("level " + std::to_string(level + 1) + " of the gamut holds " +
                        std::to_string(count) + " points; at most " + std::to_string(kSlots - 1) +
                        " fit");
        }
        // U k is exact in double, so the largest |U k| is the largest |U| times |k|.
        safe[level] = largestMagnitudes(store, level) * std::fabs(k) < kSafe;
    }
    // Safe levels cannot fail, so doing them first keeps the first error.
    bool done[kLevels] = {};
#if defined(__x86_64__)
    if (wide) {
        ScaledTurns scaled;
        scaleTurns(k, scaled);
        for (int level = 0; level < kLevels; ++level) {
            if (!safe[level]) continue;
            projectSafeLevelWide(store, level, scaled, views);
            done[level] = true;
        }
    }
#else
    (void)wide;
#endif
    const AxisEnds& axes = axisEnds();
    views.UAxisX = axes.UAxisX;
    views.UAxisY = axes.UAxisY;
    views.VAxisX = axes.VAxisX;
    views.VAxisY = axes.VAxisY;
    if (std::all_of(std::begin(done), std::end(done), [](bool d) { return d; })) return success();
    // U k and V k of every point of the other levels, the same in every view;
    // the slots after the last point are 0 up to the next multiple of four.
    double uk[kLevels][kPadded], vk[kLevels][kPadded];
    for (int level = 0; level < kLevels; ++level) {
        if (done[level]) continue;
        const int count = store.count[level];
        for (int p = 0; p < count; ++p) {
            uk[level][p] = store.GamutU[level][p] * k;
            vk[level][p] = store.GamutV[level][p] * k;
        }
        for (int p = count; p < kPadded && p < count + 8; ++p) uk[level][p] = vk[level][p] = 0;
    }
    for (int j = 0; j < kViews; ++j) {
        const Turn t = turns()[j];
        for (int level = 0; level < kLevels; ++level) {
            if (done[level]) continue;
            const Status projected = projectLevel(uk[level], vk[level], store.count[level],
                                                  safe[level], t, j, level, views);
            if (!projected) return projected;
        }
    }
    return success();
}

bool detail::hasWideProjection() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

Status projectViews(const GamutStore& store, float displayScale, ViewSet& views) {
    return detail::projectViewsOn(detail::hasWideProjection(), store, displayScale, views);
}

}  // namespace tinta::core
