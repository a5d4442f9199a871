#include "core/solid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/band_sums.h"

namespace tinta::core {
namespace {

GamutLevel levelOf(std::initializer_list<std::pair<int16_t, int16_t>> points) {
    GamutLevel level;
    for (const auto& [u, v] : points) {
        level.u[level.count] = u;
        level.v[level.count] = v;
        ++level.count;
    }
    return level;
}

TEST(MeasureLevel, GivesTheAreaOfThePolygon) {
    struct Case {
        const char* name;
        GamutLevel level;
        float area;
    };
    const Case cases[] = {
        {"square, clockwise", levelOf({{1, 1}, {1, 11}, {11, 11}, {11, 1}}), 100},
        // Traced the other way round: the boundary has folded over, no area.
        {"square, anticlockwise", levelOf({{11, 1}, {11, 11}, {1, 11}, {1, 1}}), 0},
        {"triangle with a half", levelOf({{0, 0}, {0, 3}, {3, 0}}), 4.5f},
        {"one point", levelOf({{5, 7}}), 0},
        {"no point", levelOf({}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidSummary summary;
        GamutStore store;
        ASSERT_TRUE(measureLevel(4, c.level, summary, store).ok());
        EXPECT_EQ(summary.area[3], c.area);
        EXPECT_EQ(summary.volume, c.area);
        EXPECT_EQ(summary.collapsed, c.name == std::string("square, anticlockwise") ? 1 << 3 : 0);
    }
}

// A rectangle walked through many points, up to as many as a level can
// hold: every edge term counts, in the vector runs, after them and on the
// way back, and nothing after the last point does.
TEST(MeasureLevel, GivesTheAreaOfLevelsOfEveryLength) {
    for (const int side : {2, 5, 10, 37, 38, 40, 41}) {
        SCOPED_TRACE(std::to_string(2 * side) + " points");
        // The slots after the points hold what an earlier search left, here
        // points too far apart for 16 bits.
        GamutLevel level;
        for (int p = 0; p < kSlots; ++p) {
            level.u[p] = static_cast<int16_t>(p % 2 == 0 ? 30000 : -30000);
            level.v[p] = 20000;
        }
        for (int i = 0; i < side; ++i) {
            level.u[i] = static_cast<int16_t>(i - 20), level.v[i] = 70;  // above, to the right
            level.u[2 * side - 1 - i] = static_cast<int16_t>(i - 20),
                                   level.v[2 * side - 1 - i] = -30;
        }
        level.count = static_cast<int16_t>(2 * side);
        for (const bool wide : {false, detail::hasEightLanes()}) {
            SCOPED_TRACE(wide ? "256-bit vectors" : "128-bit vectors");
            SolidSummary summary;
            GamutStore store;
            ASSERT_TRUE(detail::measureLevelOn(wide, 1, level, summary, store).ok());
            EXPECT_EQ(summary.area[0], 100.0f * static_cast<float>(side - 1));
        }
    }
}

TEST(MeasureLevel, StoresThePointsWithTheMarkerRightAfterThem) {
    GamutStore store;
    SolidSummary summary;
    // An earlier analysis left five points in level 2.
    ASSERT_TRUE(
        measureLevel(2, levelOf({{9, 9}, {8, 8}, {7, 7}, {6, 6}, {5, 5}}), summary, store).ok());
    // The new level holds a real boundary point at (0, 0) in its middle.
    ASSERT_TRUE(measureLevel(2, levelOf({{3, 4}, {0, 0}, {-2, 6}}), summary, store).ok());
    EXPECT_EQ(store.count[1], 3);
    const std::pair<int16_t, int16_t> expected[] = {{3, 4}, {0, 0}, {-2, 6}, {0, 0}, {5, 5}};
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(store.GamutU[1][p], expected[p].first);
        EXPECT_EQ(store.GamutV[1][p], expected[p].second);
    }

    // A level left with no points keeps a well-formed store: the marker in
    // the first slot.
    ASSERT_TRUE(measureLevel(2, levelOf({}), summary, store).ok());
    EXPECT_EQ(store.count[1], 0);
    EXPECT_EQ(store.GamutU[1][0], 0);
    EXPECT_EQ(store.GamutV[1][0], 0);
}

TEST(MeasureLevel, AddsTheLevelsToTheVolumeAndTheCapacity) {
    SolidSummary summary;
    GamutStore store;
    for (int n = 1; n <= kLevels; ++n) {
        const auto side = static_cast<int16_t>(10 * n);
        ASSERT_TRUE(
            measureLevel(n, levelOf({{0, 0}, {0, side}, {side, side}, {side, 0}}), summary, store)
                .ok());
    }
    finishSolid(summary);
    // 100 (1 + 4 + ... + 81) = 28500
    EXPECT_EQ(summary.volume, 28500);
    EXPECT_FLOAT_EQ(summary.capacity, static_cast<float>(28500 / 274213.5));
}

TEST(MeasureLevel, ReportsAnEdgeTooLongForSixteenBits) {
    SolidSummary summary;
    GamutStore store;
    const Status status = measureLevel(3, levelOf({{-20000, 5}, {20000, 5}}), summary, store);
    ASSERT_FALSE(status.ok());
    EXPECT_THAT(status.error().message,
                testing::HasSubstr("level 3 (L* = 30): the edge from (-20000, 5) to (20000, 5)"));
    const Status badLevel = measureLevel(10, levelOf({}), summary, store);
    EXPECT_FALSE(badLevel.ok());
}

// Each of the edge's three 16-bit values, just inside and just past its
// range, on edges at every kind of place: early in a level, in the vector
// lanes of the last run, on the edge that closes the polygon, and on the
// edges of a full level that come after the last run of eight.  The other
// points sit at (0, 0).
TEST(MeasureLevel, FindsTheFirstEdgeBeyondSixteenBitsWhereverItIs) {
    struct Case {
        const char* name;
        int16_t u1, v1, u2, v2;  // the two points of the edge
        bool fits;
    };
    const Case cases[] = {
        {"u difference 32767", -16384, 0, 16383, 0, true},
        {"u difference 32768", -16384, 0, 16384, 0, false},
        {"u difference -32768", 16384, 0, -16384, 0, true},
        {"u difference -32769", 16385, 0, -16384, 0, false},
        {"v sum -32768", 0, -16384, 0, -16384, true},
        {"v sum -32769", 0, -16384, 0, -16385, false},
        {"v sum 32768", 0, 16384, 0, 16384, false},
        {"v sum plus 1000 is 32767", 0, 15883, 0, 15884, true},
        {"v sum plus 1000 is 32768", 0, 15884, 0, 15884, false},
    };
    const struct {
        int count, first;  // the level's points, the edge's first point
    } places[] = {{20, 3}, {20, 17}, {20, 19}, {82, 75}, {82, 80}, {82, 81}};
    for (const auto& [count, first] : places) {
        for (const Case& c : cases) {
            for (const bool wide : {false, detail::hasEightLanes()}) {
                SCOPED_TRACE(std::string(c.name) + ", edge from point " + std::to_string(first) +
                             " of " + std::to_string(count) + (wide ? ", 256-bit" : ", 128-bit"));
                GamutLevel level;
                level.count = static_cast<int16_t>(count);
                const int second = (first + 1) % level.count;
                level.u[first] = c.u1, level.v[first] = c.v1;
                level.u[second] = c.u2, level.v[second] = c.v2;
                SolidSummary summary;
                GamutStore store;
                const Status status = detail::measureLevelOn(wide, 5, level, summary, store);
                if (c.fits) {
                    ASSERT_TRUE(status.ok()) << status.error().message;
                    continue;
                }
                ASSERT_FALSE(status.ok());
                const std::string from = "(" + std::to_string(c.u1) + ", " + std::to_string(c.v1) +
                                         ") to (" + std::to_string(c.u2);
                EXPECT_THAT(status.error().message, testing::HasSubstr("the edge from " + from));
            }
        }
    }
}

// measureLevels sums the nine areas side by side; it must give what
// measureLevel gives level by level on 128-bit vectors, up to and including
// the first failure.
TEST(MeasureLevels, GivesWhatMeasureLevelGivesInTurn) {
    struct Case {
        const char* name;
        int found;
        int tooLong;  // level with an edge beyond 16 bits, 0 for none
        int first;    // the points of level 1; level n has first + 7 (n - 1), up to 82
    };
    const Case cases[] = {
        {"nine levels", 9, 0, 8},
        {"five found", 5, 0, 8},
        {"none", 0, 0, 8},
        {"level 4 fails", 9, 4, 8},
        {"level 1 fails", 9, 1, 8},
        {"a level empty", 9, 0, 0},
        {"levels of 1, 8, 15 ... points", 9, 0, 1},
        // Levels past 80 points take another way on 256-bit vectors.
        {"longest level 80 points", 9, 0, 24},
        {"longest level 81 points", 9, 0, 25},
        {"full levels", 9, 0, 30},
        {"full, level 9 fails", 9, 9, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamutLevels levels;
        levels.found = c.found;
        for (int n = 1; n <= kLevels; ++n) {
            GamutLevel& level = levels.level[n - 1];
            // Levels of different lengths, some longer than a vector, with odd
            // areas; after them points too far apart for 16 bits, as an
            // earlier search may leave them.
            level.count = static_cast<int16_t>(std::min(c.first + 7 * (n - 1), kSlots - 1));
            for (int p = 0; p < kSlots; ++p) {
                const bool in = p < level.count;
                level.u[p] = static_cast<int16_t>(in ? (p * 37 + n * 11) % 201 - 100
                                                     : (p % 2 == 0 ? 30000 : -30000));
                level.v[p] = static_cast<int16_t>(in ? (p * 53 + n * 7) % 181 - 90 : 20000);
            }
            if (n == c.tooLong) level.u[2 * n] = 30000, level.u[2 * n + 1] = -30000;
        }
        SolidSummary together, inTurn;
        GamutStore storeTogether, storeInTurn;
        const Status all = measureLevels(levels, together, storeTogether);
        Status expected = success();
        for (int n = 1; n <= c.found && expected.ok(); ++n) {
            expected = detail::measureLevelOn(false, n, levels.level[n - 1], inTurn, storeInTurn);
        }
        ASSERT_EQ(all.ok(), expected.ok());
        if (!all.ok()) {
            EXPECT_EQ(all.error().message, expected.error().message);
        }
        EXPECT_EQ(std::memcmp(&together, &inTurn, sizeof together), 0);
        EXPECT_EQ(std::memcmp(&storeTogether, &storeInTurn, sizeof storeTogether), 0);
        if (c.found == 9 && c.tooLong == 0) {
            EXPECT_NE(together.volume, 0);
        }

        // The same points written straight into a store, as the rating's
        // search does, with what an earlier light left after them.
        SolidSummary stored;
        GamutStore store;
        for (auto& row : store.GamutU) row.fill(777);
        for (auto& row : store.GamutV) row.fill(-777);
        for (int n = 0; n < c.found; ++n) {
            const GamutLevel& level = levels.level[n];
            std::copy(level.u.begin(), level.u.begin() + level.count, store.GamutU[n].begin());
            std::copy(level.v.begin(), level.v.begin() + level.count, store.GamutV[n].begin());
            store.count[n] = level.count;
        }
        const Status inPlace = measureStoredLevels(c.found, stored, store);
        ASSERT_EQ(inPlace.ok(), expected.ok());
        if (!inPlace.ok()) {
            EXPECT_EQ(inPlace.error().message, expected.error().message);
            continue;
        }
        EXPECT_EQ(std::memcmp(&stored, &together, sizeof stored), 0);
        for (int n = 0; n < c.found; ++n) {
            const int count = store.count[n];
            for (int p = 0; p <= count; ++p) {
                EXPECT_EQ(store.GamutU[n][p], storeTogether.GamutU[n][p]) << n << " " << p;
                EXPECT_EQ(store.GamutV[n][p], storeTogether.GamutV[n][p]) << n << " " << p;
            }
        }
    }
}

}  // namespace
}  // namespace tinta::core
