#include "metrics/priority_levels.h"

#include <gtest/gtest.h>

#include <optional>

namespace tinta::metrics {
namespace {

// ANSI/IES TM-30-20 Annex E on values either side of each criterion's edge,
// the values rounded to whole numbers first (77.5 is 78, 77.49 is 77).  A
// level is the first met of 1, 2, 3; 0 here for none.
TEST(PriorityLevels, EachCriterionsEdge) {
    struct Case {
        const char* name;
        double rf;
        std::optional<double> rg, rfH1, rcsH1;
        int preference, vividness, fidelity;
    };
    const Case cases[] = {
        // Preference: Rf, Rg and both ends of Rcs,h1 for each level.
        {"P1", 78, 95, 80, 5, 1, 0, 0},
        {"P1 Rf rounds up", 77.5, 95, 80, 5, 1, 0, 0},
        {"P1 Rf below", 77.49, 95, 80, 5, 2, 0, 0},
        {"P1 Rg below", 80, 94.4, 80, 5, 2, 0, 0},
        {"P1 Rcs,h1 lowest", 80, 96, 80, -1, 1, 0, 0},
        {"P1 Rcs,h1 below", 80, 96, 80, -1.5, 2, 0, 0},
        {"P1 Rcs,h1 highest", 80, 96, 80, 15.4, 1, 0, 0},
        {"P1 Rcs,h1 above", 80, 96, 80, 15.5, 2, 0, 0},
        {"P2", 75, 92, 80, -7, 2, 0, 0},
        {"P2 Rf below", 74.4, 92, 80, 0, 3, 0, 0},
        {"P2 Rg below", 76, 91.4, 80, 0, 3, 0, 0},
        {"P2 Rcs,h1 below", 76, 93, 80, -7.5, 3, 0, 0},
        {"P2 Rcs,h1 above", 76, 93, 80, 19.5, 3, 0, 0},
        {"P3", 70, 89, 80, -12, 3, 0, 0},
        {"P3 Rf below", 69.4, 89, 80, 0, 0, 0, 0},
        {"P3 Rg below", 70, 88.4, 80, 0, 0, 0, 0},
        {"P3 Rcs,h1 below", 70, 89, 80, -12.5, 0, 0, 0},
        {"P3 Rcs,h1 above", 70, 89, 80, 23.5, 0, 0, 0},
        // Vividness needs no Rf.
        {"V1", 50, 118, 50, 15, 0, 1, 0},
        {"V1 Rg below", 50, 117.4, 50, 15, 0, 2, 0},
        {"V1 Rcs,h1 below", 50, 118, 50, 14.4, 0, 2, 0},
        {"V2", 50, 110, 50, 6, 0, 2, 0},
        {"V2 Rg below", 50, 109.4, 50, 6, 0, 3, 0},
        {"V2 Rcs,h1 below", 50, 110, 50, 5.4, 0, 3, 0},
        {"V3", 50, 100, 50, 0, 0, 3, 0},
        {"V3 Rcs,h1 rounds to 0", 50, 100, 50, -0.4, 0, 3, 0},
        {"V3 Rg below", 50, 99.4, 50, 0, 0, 0, 0},
        {"V3 Rcs,h1 below", 50, 100, 50, -0.5, 0, 0, 0},
        // Fidelity: F1 needs Rf alone.
        {"F1", 95, 100, 50, 0, 1, 3, 1},
        {"F1 Rf below", 94.4, 100, 94, 0, 1, 3, 2},
        {"F2", 90, 100, 90, 0, 1, 3, 2},
        {"F2 Rf,h1 below", 90, 100, 89.4, 0, 1, 3, 3},
        {"F3", 85, 100, 85, 0, 1, 3, 3},
        {"F3 Rf below", 84.4, 100, 85, 0, 1, 3, 0},
        {"F3 Rf,h1 below", 85, 100, 84.4, 0, 1, 3, 0},
        // Undefined values leave the levels that need them empty.
        {"no Rg", 96, std::nullopt, 96, 0, 0, 0, 1},
        {"no Rg, no bin 1", 92, std::nullopt, std::nullopt, std::nullopt, 0, 0, 0},
    };
    const auto level = [](std::optional<int> value) { return value.value_or(0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PriorityLevels levels = priorityLevels(c.rf, c.rg, c.rfH1, c.rcsH1);
        EXPECT_EQ(level(levels.preference), c.preference);
        EXPECT_EQ(level(levels.vividness), c.vividness);
        EXPECT_EQ(level(levels.fidelity), c.fidelity);
    }
}

}  // namespace
}  // namespace tinta::metrics
