#include "core/gamut.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/plain_search.h"
#include "test_data.h"

namespace tinta::core {
namespace {

using testing::HasSubstr;

TEST(RemoveRepeats, DropsOnlyAdjacentRepeatsAndALeadingOrigin) {
    struct Case {
        const char* name;
        std::vector<std::pair<int16_t, int16_t>> in, out;
    };
    const Case cases[] = {
        {"adjacent repeats", {{1, 2}, {1, 2}, {1, 2}, {3, 4}, {3, 4}}, {{1, 2}, {3, 4}}},
        {"a repeat further on stays", {{1, 2}, {3, 4}, {1, 2}}, {{1, 2}, {3, 4}, {1, 2}}},
        {"same u, other v", {{1, 2}, {1, 3}}, {{1, 2}, {1, 3}}},
        {"leading origin", {{0, 0}, {0, 0}, {5, 1}}, {{5, 1}}},
        {"origin in the middle stays", {{5, 1}, {0, 0}, {0, 0}, {2, 2}}, {{5, 1}, {0, 0}, {2, 2}}},
        {"nothing but origins", {{0, 0}, {0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamutLevel level;
        for (const auto& [u, v] : c.in) {
            level.u[level.count] = u;
            level.v[level.count] = v;
            ++level.count;
        }
        removeRepeats(level);
        ASSERT_EQ(level.count, static_cast<int16_t>(c.out.size()));
        for (int p = 0; p < level.count; ++p) {
            EXPECT_EQ(level.u[p], c.out[p].first);
            EXPECT_EQ(level.v[p], c.out[p].second);
        }
    }
}

struct Searched {
    LightColorimetry light;
    GamutLevel level;
    std::vector<plain::Step> trace;
};

// Searches level n of s with the core and with the plain version, which
// also tells how each point was found; the two must agree.
Searched search(const Spectrum& s, int n) {
    const ObserverTables& tables = testdata::shippedTables();
    const FineSpectrum fine = expandSpectrum(s);
    Searched out;
    out.light = computeColorimetry(s, fine, tables).value();
    const auto fast = searchGamutLevel(n, fine, tables, out.light, loadLevelRatios());
    const auto plain =
        plain::searchGamutLevel(n, fine, tables, out.light, loadLevelRatios(), &out.trace);
    EXPECT_TRUE(fast.ok() && plain.ok());
    if (!fast.ok() || !plain.ok()) return out;
    out.level = fast.value();
    EXPECT_EQ(out.level.count, plain.value().count);
    for (int p = 0; p < out.level.count; ++p) {
        EXPECT_EQ(out.level.u[p], plain.value().u[p]);
        EXPECT_EQ(out.level.v[p], plain.value().v[p]);
    }
    return out;
}

// A bright band at 550 nm: at L* = 10 the pass band from 550 nm reaches the
// target within its first bin, so the colour is part of that one bin and
// lies on the spectral locus at 550 nm.
TEST(SearchGamutLevel, APassBandWhoseFirstBinReachesTheTarget) {
    Spectrum s;
    s.fill(0.1f);
    s[17] = 9999.9f;
    const Searched found = search(s, 1);
    const int start = 550 - 380;
    bool firstBinAlone = false;
    for (const auto& step : found.trace)
        firstBinAlone |= !step.stop && step.point && step.start == start && step.k == start;
    ASSERT_TRUE(firstBinAlone);

    const ObserverTables& t = testdata::shippedTables();
    const double d = t.XBar[start] + 15.0 * t.YBar[start] + 3.0 * t.ZBar[start];
    const double u = (4 * t.XBar[start] / d - found.light.un) * 130;
    const double v = (9 * t.YBar[start] / d - found.light.vn) * 130;
    bool onLocus = false;
    for (int p = 0; p < found.level.count; ++p) {
        onLocus |= std::fabs(found.level.u[p] - u) <= 1 && std::fabs(found.level.v[p] - v) <= 1;
    }
    EXPECT_TRUE(onLocus) << "no point near " << u << ", " << v;
}

// A bright band at 760 nm: at some levels a stop band must run to the last
// bin to take in enough of it.  That band gives the level's last point, and
// no later start is tried.
TEST(SearchGamutLevel, AStopBandThatRunsToTheLastBinEndsTheStopBands) {
    Spectrum s;
    s.fill(0.1f);
    s[38] = 9999.9f;
    int levels = 0;
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(n);
        const Searched found = search(s, n);
        for (size_t i = 0; i < found.trace.size(); ++i) {
            if (!found.trace[i].stop || found.trace[i].k != kBins - 1) continue;
            EXPECT_EQ(i + 1, found.trace.size());
            ++levels;
        }
    }
    EXPECT_GE(levels, 3);  // levels 1, 2, 3 and 5 with the shipped tables
}

TEST(SearchGamutLevel, ReportsWhatItCannotCompute) {
    const ObserverTables& tables = testdata::shippedTables();
    const Spectrum s = testdata::equiEnergy();
    const FineSpectrum fine = expandSpectrum(s);
    const LightColorimetry light = computeColorimetry(s, fine, tables).value();
    const LevelRatio ratios = loadLevelRatios();

    LightColorimetry farWhite = light;
    farWhite.un = 100;  // u* = 13 L* (u' - un) far beyond 16 bits at L* = 30
    const auto outside = searchGamutLevel(3, fine, tables, farWhite, ratios);
    ASSERT_FALSE(outside.ok());
    EXPECT_THAT(outside.error().message,
                HasSubstr("level 3 (L* = 30), pass band from 380 nm: u* = -"));
    EXPECT_THAT(outside.error().message, HasSubstr("is outside the range the program can hold"));

    // With a target of 0 the first band ends at once, on a bin without YBar.
    ObserverTables holed = tables;
    holed.YBar[0] = 0;
    LightColorimetry dark = light;
    dark.Y = 0;
    const auto zero = searchGamutLevel(1, fine, holed, dark, ratios);
    ASSERT_FALSE(zero.ok());
    EXPECT_THAT(zero.error().message, HasSubstr("YBar is 0 at 380 nm, where the band ends"));

    EXPECT_FALSE(searchGamutLevel(0, fine, tables, light, ratios).ok());
    EXPECT_FALSE(searchGamutLevel(10, fine, tables, light, ratios).ok());
}

// u* = 13 L* (u' - un) with un = 100 fits 16 bits at L* = 10 and 20, not at
// 30: the search keeps the first two levels and reports the third.
TEST(SearchGamut, KeepsTheLevelsBeforeTheFirstThatFails) {
    const ObserverTables& tables = testdata::shippedTables();
    const Spectrum s = testdata::light("CIE-F2");
    const FineSpectrum fine = expandSpectrum(s);
    LightColorimetry light = computeColorimetry(s, fine, tables).value();
    light.un = 100;
    GamutLevels levels;
    const Status status = searchGamut(fine, tables, light, loadLevelRatios(), levels);
    ASSERT_FALSE(status.ok());
    EXPECT_THAT(status.error().message, HasSubstr("level 3 (L* = 30)"));
    ASSERT_EQ(levels.found, 2);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const auto alone = searchGamutLevel(n, fine, tables, light, loadLevelRatios());
        ASSERT_TRUE(alone.ok());
        const GamutLevel& a = alone.value();
        const GamutLevel& b = levels.level[n - 1];
        ASSERT_EQ(a.count, b.count);
        EXPECT_TRUE(std::equal(a.u.begin(), a.u.begin() + a.count, b.u.begin()));
        EXPECT_TRUE(std::equal(a.v.begin(), a.v.begin() + a.count, b.v.begin()));
    }
}

}  // namespace
}  // namespace tinta::core
