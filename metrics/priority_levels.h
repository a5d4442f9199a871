// metrics/priority_levels.h
#pragma once
#include <optional>

namespace tinta::metrics {

// ANSI/IES TM-30-20 Annex E, the design-intent priority levels of a light:
// 1, 2 or 3 for each of preference (P1-P3), vividness (V1-V3) and fidelity
// (F1-F3), the first the light meets; empty where it meets none, or where a
// value a level needs is undefined.
struct PriorityLevels {
    std::optional<int> preference;
    std::optional<int> vividness;
    std::optional<int> fidelity;
};

// The levels from Rf, Rg, Rf,h1 and Rcs,h1 (in %), each rounded to a whole
// number first, as Annex E compares the values as they are reported:
//   P1 Rf >= 78, Rg >= 95, -1 <= Rcs,h1 <= 15;  V1 Rg >= 118, Rcs,h1 >= 15;
//   P2 Rf >= 75, Rg >= 92, -7 <= Rcs,h1 <= 19;  V2 Rg >= 110, Rcs,h1 >= 6;
//   P3 Rf >= 70, Rg >= 89, -12 <= Rcs,h1 <= 23; V3 Rg >= 100, Rcs,h1 >= 0;
//   F1 Rf >= 95;  F2 Rf >= 90, Rf,h1 >= 90;  F3 Rf >= 85, Rf,h1 >= 85.
[[nodiscard]] PriorityLevels priorityLevels(double rf, std::optional<double> rg,
                                            std::optional<double> rfH1,
                                            std::optional<double> rcsH1);

}  // namespace tinta::metrics
