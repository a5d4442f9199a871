// mix/target.cpp
#include "mix/target.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/display_format.h"
#include "metrics/cct_ohno.h"
#include "metrics/sample_sums.h"

namespace tinta::mix {
namespace {

// Turns a target white into what a search needs: a check of its ranges, words for messages, a
// verdict on a rated mix, and the plane in which mixes are compared with it. Each function
// branches on whether cct is set, and the two kinds use different planes, CIE 1960 u, v or CIE
// 1931 x, y. validateTarget has to come before targetFrame, which divides by the tolerances.
std::string describeWhite(double cct, double duv) {
    return core::formatDisplay(cct, "0") + " K, Duv " + core::formatDisplay(duv, "0.0000");
}

// The shortest text that reads back as value: 0.5, 1e-05, nan.
std::string shortestText(double value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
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

core::Status validateTarget(const Target& target) {
    // The lower bound is excluded and the upper one included, and NaN fails both comparisons, so
    // it is refused like a value out of range.
    const auto within = [](double value, double above, double upTo) {
        return value > above && value <= upTo;
    };
    const auto refuse = [](const std::string& what, double value, const char* range) {
        return core::fail(what + " " + shortestText(value) + " lies outside " + range);
    };
    if (target.cct) {
        // As the lower bound is excluded, one just under 1000 lets 1000 K itself through.
        if (!within(*target.cct, 999.999, 25000))
            return refuse("the target CCT", *target.cct, "1000 ... 25000 K");
        if (!(std::fabs(target.duv) <= 0.05))
            return refuse("the target Duv", target.duv, "-0.05 ... 0.05");
        // The tolerance is held as a fraction but shown in percent, so 0.6 is refused as 60.
        if (!within(target.cctTolerance, 0, 0.5))
            return refuse("the CCT tolerance", 100 * target.cctTolerance, "0 (excluded) ... 50 %");
        if (!within(target.duvTolerance, 0, 0.05))
            return refuse("the Duv tolerance", target.duvTolerance, "0 (excluded) ... 0.05");
        return core::success();
    }
    const double x = target.xy[0], y = target.xy[1];
    // x + y < 1 leaves a positive z, as z is 1 - x - y.
    if (!(x > 0 && y > 0 && x + y < 1))
        return core::fail("the target x " + shortestText(x) + ", y " + shortestText(y) +
                          " is not a chromaticity");
    if (!within(target.xyTolerance, 0, 0.1))
        return refuse("the x, y tolerance", target.xyTolerance, "0 (excluded) ... 0.1");
    return core::success();
}

TargetCheck checkTarget(const Target& target, const MixRating& rating) {
    TargetCheck check;
    if (target.cct) {
        // The rating must have been made with a need that runs computeMetrics, or a CCT target
        // counts as not met whatever the light.
        if (!rating.quality || !rating.quality->cct || !rating.quality->duv) {
            check.reached = "no correlated colour temperature";
            return check;
        }
        const double cct = *rating.quality->cct;
        const double duv = *rating.quality->duv;
        check.reached = describeWhite(cct, duv);
        // The CCT tolerance scales with the target: 0.001 of 3000 K is 3 K, so 3002 K meets it and
        // 3004 K does not. The unrounded values decide, so the text in reached can look equal to
        // the target when met is false.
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
        // These sums come from the 1-nm spectrum, while the x, y branch goes through rateMix, the
        // same source that checkTarget reads its x and y from.
        const metrics::Xyz white = metrics::sumsOfLight(oneNm).white2;
        return {4 * white.X, 6 * white.Y, white.X + 15 * white.Y + 3 * white.Z};
    }
    auto rated = rateMix(oneNm, kNeedRating, tables, ratios);
    // A light that cannot be rated gives three zeros, so a caller has to look at the denominator
    // before dividing by it.
    if (!rated.ok()) return {};
    const core::LightColorimetry& c = rated.value().colorimetry;
    return {double(c.X), double(c.Y), double(c.X) + double(c.Y) + double(c.Z)};
}

TargetFrame targetFrame(const Target& target) {
    TargetFrame frame;
    if (!target.cct) {
        frame.point = target.xy;
        // With a tolerance of 0.0005 the scale is 2000, so an offset of 0.0005 in x becomes one
        // unit.
        frame.tolerance = {{{1 / target.xyTolerance, 0}, {0, 1 / target.xyTolerance}}};
        return frame;
    }
    const double kelvin = *target.cct;
    const Point below = locus(kelvin - 1);
    const Point above = locus(kelvin + 1);
    // The central difference over 2 K gives the locus's movement per kelvin; its length is needed
    // again below to turn kelvins into plane distance.
    const Point perKelvin = {(above[0] - below[0]) / 2, (above[1] - below[1]) / 2};
    const double length = std::hypot(perKelvin[0], perKelvin[1]);
    const Point along = {perKelvin[0] / length, perKelvin[1] / length};
    // Duv is positive above the locus, towards greater v.
    Point across = {-along[1], along[0]};
    // A quarter turn of along may point to either side of the locus; the flip makes a positive Duv
    // move towards greater v.
    if (across[1] < 0) across = {-across[0], -across[1]};

    // The point of the locus moved by Duv across it, then mended until
    // Ohno's method gives back the target's CCT and Duv.
    const Point onLocus = locus(kelvin);
    Point point = {onLocus[0] + target.duv * across[0], onLocus[1] + target.duv * across[1]};
    // Each step turns the remaining error in CCT and Duv into a move along and across the locus,
    // reusing the slope taken at the target. If the method finds no CCT, the point reached so far
    // is kept.
    for (int step = 0; step < 4; ++step) {
        const auto found = metrics::cctDuvOhno2013(point[0], point[1]);
        if (!found) break;
        const double dk = kelvin - found->cct;
        const double dd = target.duv - found->duv;
        point[0] += dk * perKelvin[0] + dd * across[0];
        point[1] += dk * perKelvin[1] + dd * across[1];
    }
    frame.point = point;
    // The plane distance that one CCT tolerance covers, for 3000 K and 0.001 the length of 3 K.
    // Row 0 divides by it, so a move that far along the locus gives 1; row 1 does the same for Duv
    // across it.
    const double alongUnit = length * target.cctTolerance * kelvin;
    frame.tolerance = {{{along[0] / alongUnit, along[1] / alongUnit},
                        {across[0] / target.duvTolerance, across[1] / target.duvTolerance}}};
    return frame;
}

}  // namespace tinta::mix
