// mix/target.cpp
#include "mix/target.h"

#include <cmath>

#include "core/display_format.h"
#include "metrics/cct_ohno.h"
#include "metrics/sample_sums.h"

namespace tinta::mix {
namespace {

std::string describeWhite(double cct, double duv) {
    return core::formatDisplay(cct, "0") + " K, Duv " + core::formatDisplay(duv, "0.0000");
}

std::string describeXy(double x, double y) {
    return "x " + core::formatDisplay(x, "0.0000") + ", y " + core::formatDisplay(y, "0.0000");
}

using Point = std::array<double, 2>;

Point locus(double kelvin) {
    const metrics::Uv uv = metrics::planckianUv(kelvin);
    return {uv.u, uv.v};
}

}  // namespace

std::string describeTarget(const Target& target) {
    if (target.cct) return describeWhite(*target.cct, target.duv);
    return describeXy(target.xy[0], target.xy[1]);
}

unsigned targetNeeds(const Target& target) { return target.cct ? kNeedCctDuv : kNeedRating; }

TargetCheck checkTarget(const Target& target, const MixRating& rating) {
    TargetCheck check;
    if (target.cct) {
        if (!rating.quality || !rating.quality->cct || !rating.quality->duv) {
            check.reached = "no correlated colour temperature";
            return check;
        }
        const double cct = *rating.quality->cct;
        const double duv = *rating.quality->duv;
        check.reached = describeWhite(cct, duv);
        check.met = std::fabs(cct - *target.cct) <= target.cctTolerance * *target.cct &&
                    std::fabs(duv - target.duv) <= target.duvTolerance;
        return check;
    }
    const double x = rating.colorimetry.x;
    const double y = rating.colorimetry.y;
    check.reached = describeXy(x, y);
    check.met = std::hypot(x - target.xy[0], y - target.xy[1]) <= target.xyTolerance;
    return check;
}

PlaneSums planeSums(const Target& target, const core::OneNmSpectrum& oneNm,
                    const core::ObserverTables& tables, const core::LevelRatio& ratios) {
    if (target.cct) {
        const metrics::Xyz white = metrics::sumsOfLight(oneNm).white2;
        return {4 * white.X, 6 * white.Y, white.X + 15 * white.Y + 3 * white.Z};
    }
    auto rated = rateMix(oneNm, kNeedRating, tables, ratios);
    if (!rated.ok()) return {};
    const core::LightColorimetry& c = rated.value().colorimetry;
    return {double(c.X), double(c.Y), double(c.X) + double(c.Y) + double(c.Z)};
}

TargetFrame targetFrame(const Target& target) {
    TargetFrame frame;
    if (!target.cct) {
        frame.point = target.xy;
        frame.tolerance = {{{1 / target.xyTolerance, 0}, {0, 1 / target.xyTolerance}}};
        return frame;
    }
    const double kelvin = *target.cct;
    const Point below = locus(kelvin - 1);
    const Point above = locus(kelvin + 1);
    const Point perKelvin = {(above[0] - below[0]) / 2, (above[1] - below[1]) / 2};
    const double length = std::hypot(perKelvin[0], perKelvin[1]);
    const Point along = {perKelvin[0] / length, perKelvin[1] / length};
    // Duv is positive above the locus, towards greater v.
    Point across = {-along[1], along[0]};
    if (across[1] < 0) across = {-across[0], -across[1]};

    // The point of the locus moved by Duv across it, then mended until
    // Ohno's method gives back the target's CCT and Duv.
    const Point onLocus = locus(kelvin);
    Point point = {onLocus[0] + target.duv * across[0], onLocus[1] + target.duv * across[1]};
    for (int step = 0; step < 4; ++step) {
        const auto found = metrics::cctDuvOhno2013(point[0], point[1]);
        if (!found) break;
        const double dk = kelvin - found->cct;
        const double dd = target.duv - found->duv;
        point[0] += dk * perKelvin[0] + dd * across[0];
        point[1] += dk * perKelvin[1] + dd * across[1];
    }
    frame.point = point;
    const double alongUnit = length * target.cctTolerance * kelvin;
    frame.tolerance = {{{along[0] / alongUnit, along[1] / alongUnit},
                        {across[0] / target.duvTolerance, across[1] / target.duvTolerance}}};
    return frame;
}

}  // namespace tinta::mix
