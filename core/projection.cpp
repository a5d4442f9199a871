#include "core/projection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "core/numbers.h"
#include "core/projection_wide.h"

namespace tinta::core {
namespace {

// The views lie at the odd multiples of this step, about 15 degrees.  It is
// 0.2618, not pi / 12: the axis ends and every drawn point depend on it.
constexpr double kHalfStep = 0.2618;
constexpr double kAxisLength = 80;

using detail::kLevelHeight;
using detail::kShift;
using detail::Turn;

// Two points to a vector, rounded by kShift; a v too large for it, infinite
// or NaN stays outside the 16-bit range and is caught.
using D2 = double __attribute__((vector_size(16)));
using L2 = int64_t __attribute__((vector_size(16)));
using W4 = int32_t __attribute__((vector_size(16)));
using S8 = int16_t __attribute__((vector_size(16)));
using S4 = int16_t __attribute__((vector_size(8)));
constexpr int kPadded = 88;  // the slots rounded up to a multiple of 8
// Below this bound on |U k| + |V k| no result can leave the 16-bit range.
constexpr double kSafe = 32000;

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
    std::array<bool, kLevels> safe{};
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
        detail::projectSafeLevelsWide(store, safe, k, turns(), views);
        std::copy(safe.begin(), safe.end(), std::begin(done));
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
