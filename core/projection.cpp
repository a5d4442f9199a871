#include "core/projection.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/numbers.h"

namespace tinta::core {
namespace {

// The views lie at the odd multiples of this step, about 15 degrees; the
// constant is 0.2618 as the program has always used, not pi / 12.
constexpr double kHalfStep = 0.2618;
constexpr double kAxisLength = 80;
constexpr int kLevelHeight = 24;

struct Turn {
    float c, s;
};

Turn turn(int view) {
    const double theta = (2 * view + 1) * kHalfStep;
    return {static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta))};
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

// Point p of level L (0-based) in one view; empty when it leaves the 16-bit range.
bool projectPoint(int16_t gu, int16_t gv, double k, Turn t, int level, int16_t& x, int16_t& y) {
    const double uk = static_cast<double>(gu) * k;
    const double vk = static_cast<double>(gv) * k;
    const auto px = roundHalfEven(uk * t.c - vk * t.s);
    const auto h = roundHalfEven(uk * t.s + vk * t.c);
    if (!px || !h) return false;
    const auto py = roundHalfEven(*h * 0.5 + kLevelHeight * (level + 1));
    if (!py) return false;
    x = *px;
    y = *py;
    return true;
}

}  // namespace

Status projectViews(const GamutStore& store, float displayScale, ViewSet& views) {
    if (!std::isfinite(displayScale)) return fail("the display scale is not a finite number");
    const double k = displayScale;
    for (int j = 0; j < kViews; ++j) {
        const Turn t = turn(j);
        projectAxes(j, t, views);
        for (int level = 0; level < kLevels; ++level) {
            const int count = store.count[level];
            if (count < 0 || count >= kSlots) {
                return fail("level " + std::to_string(level + 1) + " of the gamut holds " +
                            std::to_string(count) + " points; at most " +
                            std::to_string(kSlots - 1) + " fit");
            }
            auto& vx = views.ViewX[j][level];
            auto& vy = views.ViewY[j][level];
            for (int p = 0; p < count; ++p) {
                if (!projectPoint(store.GamutU[level][p], store.GamutV[level][p], k, t, level,
                                  vx[p], vy[p])) {
                    return fail("view " + std::to_string(j + 1) + ", level " +
                                std::to_string(level + 1) + ": point " + std::to_string(p + 1) +
                                " lands outside the range the program can hold");
                }
            }
            vx[count] = 0;
            vy[count] = 0;
            views.count[j][level] = static_cast<int16_t>(count);
        }
    }
    return success();
}

}  // namespace tinta::core
