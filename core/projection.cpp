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
// within +-80, so no conversion can fail.
void projectAxes(int j, Turn t, ViewSet& views) {
    const int16_t ux = roundHalfEven(t.c * kAxisLength).value_or(0);
    const int16_t vx = roundHalfEven(t.s * kAxisLength).value_or(0);
    views.UAxisX[j] = ux;
    views.VAxisY[j] = roundHalfEven(ux * 0.5).value_or(0);
    views.VAxisX[j] = static_cast<int16_t>(-vx);
    views.UAxisY[j] = static_cast<int16_t>(-roundHalfEven(views.VAxisX[j] * 0.5).value_or(0));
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

// a and b rounded to integers, eight points, a's four first.  The
// conversion rounds by the processor's rounding mode, to nearest with ties to
// even as the addition of kShift does, and gives the integers without
// shuffling them out of the low bits.
[[gnu::target("avx2")]] inline S8 roundedWide(D4 a, D4 b) {
    const W4 first = __builtin_ia32_cvtpd2dq256(a), second = __builtin_ia32_cvtpd2dq256(b);
    return __builtin_ia32_packssdw128(first, second);  // every value fits 16 bits
}

// projectSafeLevel on 256-bit vectors where the processor has AVX2, for all
// twelve views of a level at once, eight points at a time.  x and h round as
// there, in double without FMA, so to the same bits.  y = round(h / 2 + 24 L)
// follows from the integer h: with q = floor(h / 2) + 24 L, an odd h lies
// half-way between q and q + 1, and the even one of them wins.  With kRoomy
// (seven slots after the terminator) it writes whole eights and puts back
// what the slots held, else it writes the last points one by one; then the
// terminators and counts.
template <bool kRoomy>
[[gnu::target("avx2")]] void projectSafeLevelWide(const double* uk, const double* vk, int count,
                                                  int level, ViewSet& views) {
    const auto lift = static_cast<int16_t>(kLevelHeight * (level + 1));
    const S8 up = {lift, lift, lift, lift, lift, lift, lift, lift}, one = {1, 1, 1, 1, 1, 1, 1, 1};
    const std::array<Turn, kViews>& t = turns();
    int16_t keptX[kViews][7], keptY[kViews][7];
    for (int j = 0; kRoomy && j < kViews; ++j) {
        std::memcpy(keptX[j], views.ViewX[j][level].data() + count + 1, sizeof keptX[j]);
        std::memcpy(keptY[j], views.ViewY[j][level].data() + count + 1, sizeof keptY[j]);
    }
    for (int p = 0; p < count; p += 8) {
        D4 u0, u1, v0, v1;
        std::memcpy(&u0, uk + p, sizeof u0);
        std::memcpy(&u1, uk + p + 4, sizeof u1);
        std::memcpy(&v0, vk + p, sizeof v0);
        std::memcpy(&v1, vk + p + 4, sizeof v1);
        const bool whole = kRoomy || p + 8 <= count;
#pragma GCC unroll 12
        for (int j = 0; j < kViews; ++j) {
            const D4 c = {t[j].c, t[j].c, t[j].c, t[j].c}, s = {t[j].s, t[j].s, t[j].s, t[j].s};
            const S8 x = roundedWide(u0 * c - v0 * s, u1 * c - v1 * s);
            const S8 h = roundedWide(u0 * s + v0 * c, u1 * s + v1 * c);
            const S8 q = (h >> 1) + up;
            const S8 y = q + (h & q & one);
            int16_t* vx = views.ViewX[j][level].data() + p;
            int16_t* vy = views.ViewY[j][level].data() + p;
            if (whole) {
                std::memcpy(vx, &x, sizeof x);
                std::memcpy(vy, &y, sizeof y);
            } else {
                for (int i = 0; i < count - p; ++i) vx[i] = x[i], vy[i] = y[i];
            }
        }
    }
    for (int j = 0; j < kViews; ++j) {
        int16_t* vx = views.ViewX[j][level].data();
        int16_t* vy = views.ViewY[j][level].data();
        if (kRoomy) {
            std::memcpy(vx + count + 1, keptX[j], sizeof keptX[j]);
            std::memcpy(vy + count + 1, keptY[j], sizeof keptY[j]);
        }
        vx[count] = 0;
        vy[count] = 0;
        views.count[j][level] = static_cast<int16_t>(count);
    }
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
    // U k and V k of every stored point, the same in every view; the slots
    // after the last point are 0 up to the next multiple of four.
    double uk[kLevels][kPadded], vk[kLevels][kPadded];
    bool safe[kLevels];
    for (int level = 0; level < kLevels; ++level) {
        const int count = store.count[level];
        if (count < 0 || count >= kSlots) {
            return fail("level " + std::to_string(level + 1) + " of the gamut holds " +
                        std::to_string(count) + " points; at most " + std::to_string(kSlots - 1) +
                        " fit");
        }
        // U k is exact in double, so the largest |U k| is the largest |U| times |k|.
        int largestU = 0, largestV = 0;
        for (int p = 0; p < count; ++p) {
            const int u = store.GamutU[level][p], v = store.GamutV[level][p];
            uk[level][p] = static_cast<double>(u) * k;
            vk[level][p] = static_cast<double>(v) * k;
            largestU = std::max(largestU, u < 0 ? -u : u);
            largestV = std::max(largestV, v < 0 ? -v : v);
        }
        for (int p = count; p < kPadded && p < count + 8; ++p) uk[level][p] = vk[level][p] = 0;
        safe[level] = largestU * std::fabs(k) + largestV * std::fabs(k) < kSafe;
    }
    // Safe levels cannot fail, so doing them first keeps the first error.
    bool done[kLevels] = {};
#if defined(__x86_64__)
    for (int level = 0; wide && level < kLevels; ++level) {
        if (!safe[level]) continue;
        if (store.count[level] + 8 <= kSlots) {
            projectSafeLevelWide<true>(uk[level], vk[level], store.count[level], level, views);
        } else {
            projectSafeLevelWide<false>(uk[level], vk[level], store.count[level], level, views);
        }
        done[level] = true;
    }
#else
    (void)wide;
#endif
    for (int j = 0; j < kViews; ++j) {
        const Turn t = turns()[j];
        projectAxes(j, t, views);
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
