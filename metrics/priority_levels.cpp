/*
 * Rates a light for preference, vividness and fidelity by rounding its values and testing them
 * against three threshold tables, in which row i holds level i + 1.
 */
#include "metrics/priority_levels.h"

#include <cmath>

namespace tinta::metrics {
namespace {

// Half away from zero, as a reported value is rounded.
std::optional<double> rounded(std::optional<double> value) {
    if (!value) return std::nullopt;
    return std::round(*value);
}

}  // namespace

PriorityLevels priorityLevels(double rfValue, std::optional<double> rgValue,
                              std::optional<double> rfH1Value, std::optional<double> rcsH1Value) {
    // Rounding comes before any test, so an Rf of 77.5 counts as 78 and reaches the first
    // preference row, while 77.4 does not.
    const double rf = std::round(rfValue);
    const std::optional<double> rg = rounded(rgValue), rfH1 = rounded(rfH1Value),
                                rcsH1 = rounded(rcsH1Value);
    struct Preference {
        double rf, rg, lowestRcs, highestRcs;
    };
    static constexpr Preference kPreference[] = {
        {78, 95, -1, 15}, {75, 92, -7, 19}, {70, 89, -12, 23}};
    struct Vividness {
        double rg, lowestRcs;
    };
    static constexpr Vividness kVividness[] = {{118, 15}, {110, 6}, {100, 0}};
    struct Fidelity {
        double rf, rfH1;  // Rf,h1 is not a criterion of F1
    };
    static constexpr Fidelity kFidelity[] = {{95, 0}, {90, 90}, {85, 85}};

    PriorityLevels levels;
    // Runs from the loosest level to the strictest, so a stricter match overwrites a looser one:
    // Rf 96 with Rf,h1 92 sets fidelity to 3, then 2, then 1.
    for (int level = 3; level >= 1; --level) {
        const int i = level - 1;
        if (rg && rcsH1) {
            const Preference& p = kPreference[i];
            if (rf >= p.rf && *rg >= p.rg && *rcsH1 >= p.lowestRcs && *rcsH1 <= p.highestRcs)
                levels.preference = level;
            const Vividness& v = kVividness[i];
            if (*rg >= v.rg && *rcsH1 >= v.lowestRcs) levels.vividness = level;
        }
        const Fidelity& f = kFidelity[i];
        // Level 1 skips Rf,h1, so it can be met even where that value is empty.
        if (rf >= f.rf && (level == 1 || (rfH1 && *rfH1 >= f.rfH1))) levels.fidelity = level;
    }
    return levels;
}

}  // namespace tinta::metrics
