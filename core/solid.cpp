#include "core/solid.h"

#include <cstdint>
#include <string>

namespace tinta::core {
namespace {

std::string point(int16_t u, int16_t v) {
    return "(" + std::to_string(u) + ", " + std::to_string(v) + ")";
}

// One trapezoid of the polygon area: (u2 - u1) * 0.5 * (v2 + v1 + 1000), the
// difference and the sums in 16-bit arithmetic, the products in double.  The
// constant 1000 cancels around a closed polygon.  False when a 16-bit value
// would overflow.
bool trapezoid(int16_t u1, int16_t v1, int16_t u2, int16_t v2, double& term) {
    const int du = u2 - u1, vv = v2 + v1, sum = vv + 1000;
    const auto fits = [](int x) { return x >= INT16_MIN && x <= INT16_MAX; };
    term = static_cast<double>(du) * 0.5 * static_cast<double>(sum);
    return fits(du) && fits(vv) && fits(sum);
}

std::string levelName(int n) {
    return "level " + std::to_string(n) + " (L* = " + std::to_string(10 * n) + ")";
}

}  // namespace

Status measureLevel(int n, const GamutLevel& level, SolidSummary& summary, GamutStore& store) {
    if (n < 1 || n > kLevels) return fail("there is no lightness level " + std::to_string(n));
    const int count = level.count;
    if (count < 0 || count >= kSlots) {
        return fail(levelName(n) + " has " + std::to_string(count) + " boundary points; at most " +
                    std::to_string(kSlots - 1) + " fit");
    }
    float area = 0;
    for (int p = 0; p < count; ++p) {
        const int q = p + 1 < count ? p + 1 : 0;  // the last edge closes the polygon
        double term = 0;
        if (!trapezoid(level.u[p], level.v[p], level.u[q], level.v[q], term)) {
            return fail(levelName(n) + ": the edge from " + point(level.u[p], level.v[p]) + " to " +
                        point(level.u[q], level.v[q]) +
                        " is too long for the program's 16-bit arithmetic");
        }
        area = static_cast<float>(term) + area;
    }
    summary.area[n - 1] = area;
    summary.volume = summary.volume + area;

    auto& u = store.GamutU[n - 1];
    auto& v = store.GamutV[n - 1];
    for (int p = 0; p < count; ++p) {
        u[p] = level.u[p];
        v[p] = level.v[p];
    }
    u[count] = 0;
    v[count] = 0;
    store.count[n - 1] = static_cast<int16_t>(count);
    return success();
}

void finishSolid(SolidSummary& summary) {
    summary.capacity = static_cast<float>(static_cast<double>(summary.volume) / kEquiEnergyVolume);
}

}  // namespace tinta::core
