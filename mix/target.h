// mix/target.h
#pragma once
#include <array>
#include <optional>
#include <string>

#include "core/result.h"
#include "mix/rating.h"

namespace tinta::mix {

// The white a mix is to reach: a correlated colour temperature with a Duv
// (CIE 1960, Ohno's, as metrics::computeMetrics reports them), or a CIE 1931
// x, y (as the core's colorimetry reports them).
struct Target {
    std::optional<double> cct;  // K; unset: xy
    double duv = 0;
    double cctTolerance = 0.001;  // a fraction of cct
    double duvTolerance = 0.0005;
    std::array<double, 2> xy{};   // when cct is unset
    double xyTolerance = 0.0005;  // the distance in x, y
};

// Whether a target can be searched for: a CCT in 1000 ... 25000 K with a Duv
// in -0.05 ... 0.05 (where a white has a CCT), or an x, y inside the
// chromaticity triangle, and tolerances above 0 (a tolerance of 0 is a target
// no mix can be shown to meet) and at most 50 %, 0.05 in Duv, 0.1 in x, y.
// The refusal names the value that fails, as "the Duv tolerance 0".
[[nodiscard]] core::Status validateTarget(const Target& target);

// "3000 K, Duv 0.0000" or "x 0.3127, y 0.3290", for messages.
[[nodiscard]] std::string describeTarget(const Target& target);

// What a rating's values (its metrics for a CCT, its colorimetry for an x, y)
// say of the target: met within the tolerances, and the white it has, in the
// words of describeTarget.
struct TargetCheck {
    bool met = false;
    std::string reached;
};
[[nodiscard]] TargetCheck checkTarget(const Target& target, const MixRating& rating);

// The chromaticity plane the target is set in: a light's coordinates there
// are first / denominator and second / denominator, three sums that are
// linear in the light (CIE 1960 4X, 6Y, X + 15Y + 3Z of the 1-nm spectrum
// for a CCT; CIE 1931 X, Y, X + Y + Z of the band means for an x, y).
struct PlaneSums {
    double first = 0, second = 0, denominator = 0;
};
[[nodiscard]] PlaneSums planeSums(const Target& target, const core::OneNmSpectrum& oneNm,
                                  const core::ObserverTables& tables,
                                  const core::LevelRatio& ratios);

// The target in its plane, and a linear map of the plane, around the target,
// in which the tolerances are about one unit: along and across the Planckian
// locus for a CCT (its CCT tolerance and its Duv tolerance), a plain scale
// for an x, y.  tolerance[r] is row r of the map.
struct TargetFrame {
    std::array<double, 2> point{};
    std::array<std::array<double, 2>, 2> tolerance{};
};
[[nodiscard]] TargetFrame targetFrame(const Target& target);

}  // namespace tinta::mix
