#include "core/projection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/plain_search.h"

namespace tinta::core {
namespace {

using Points = std::initializer_list<std::pair<int16_t, int16_t>>;

void putLevel(GamutStore& store, int level, Points points) {
    int16_t p = 0;
    for (const auto& [u, v] : points) {
        store.GamutU[level][p] = u;
        store.GamutV[level][p] = v;
        ++p;
    }
    store.GamutU[level][p] = store.GamutV[level][p] = 0;
    store.count[level] = p;
}

TEST(ProjectViews, AxisEndsAreTheTableOfTwelveViews) {
    const int16_t expected[kViews][4] = {
        {77, 10, -21, 38},   {57, 28, -57, 28},   {21, 38, -77, 10},   {-21, 38, -77, -10},
        {-57, 28, -57, -28}, {-77, 10, -21, -38}, {-77, -10, 21, -38}, {-57, -28, 57, -28},
        {-21, -38, 77, -10}, {21, -38, 77, 10},   {57, -28, 57, 28},   {77, -10, 21, 38},
    };
    static ViewSet views;
    for (const float scale : {kLargerDisplay, kSmallerDisplay}) {
        ASSERT_TRUE(projectViews(GamutStore{}, scale, views).ok());
        for (int j = 0; j < kViews; ++j) {
            SCOPED_TRACE(j + 1);
            EXPECT_EQ(views.UAxisX[j], expected[j][0]);
            EXPECT_EQ(views.UAxisY[j], expected[j][1]);  // 77 / 2 = 38.5 goes to 38 ...
            EXPECT_EQ(views.VAxisX[j], expected[j][2]);
            EXPECT_EQ(views.VAxisY[j], expected[j][3]);  // ... not 39
        }
    }
}

TEST(ProjectViews, PlacesPointsAsTheWorkedExamplesShow) {
    struct Case {
        int view, level;
        float scale;
        int16_t u, v, x, y;
    };
    const Case cases[] = {
        {1, 5, kLargerDisplay, 100, 0, 87, 132},  // 23 / 2 + 120 = 131.5 -> 132
        {1, 5, kLargerDisplay, 0, 29, -7, 132},   // 25 / 2 + 120 = 132.5 -> 132, not 133
        {4, 3, kSmallerDisplay, -50, 80, -32, 54},
        {7, 9, kLargerDisplay, 0, 0, 0, 216},  // a point at (0, 0) is projected like any other
    };
    static ViewSet views;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " point " << c.u << "," << c.v);
        GamutStore store;
        putLevel(store, c.level - 1, {{c.u, c.v}});
        ASSERT_TRUE(projectViews(store, c.scale, views).ok());
        EXPECT_EQ(views.ViewX[c.view - 1][c.level - 1][0], c.x);
        EXPECT_EQ(views.ViewY[c.view - 1][c.level - 1][0], c.y);
    }
}

// A real boundary point at (0, 0) must not end the level: every stored point
// reaches every view, the terminator follows the last, and the slots after
// it keep what they held.
TEST(ProjectViews, ProjectsEveryStoredPointOfALevel) {
    GamutStore store;
    putLevel(store, 2, {{40, 10}, {0, 0}, {-30, 20}, {-10, -40}});
    // level 5 is left with no points; level 0 is untouched.
    putLevel(store, 4, {});
    static ViewSet views;
    for (auto& view : views.ViewX) {
        for (auto& level : view) level.fill(99);
    }
    ASSERT_TRUE(projectViews(store, kLargerDisplay, views).ok());
    for (int j = 0; j < kViews; ++j) {
        SCOPED_TRACE(j + 1);
        EXPECT_EQ(views.count[j][2], 4);
        EXPECT_EQ(views.ViewX[j][2][1], 0);   // (0, 0) stays at the origin ...
        EXPECT_EQ(views.ViewY[j][2][1], 72);  // ... of level 3
        EXPECT_NE(views.ViewX[j][2][3], 0);
        EXPECT_EQ(views.ViewX[j][2][4], 0);  // the terminator
        EXPECT_EQ(views.ViewY[j][2][4], 0);
        EXPECT_EQ(views.ViewX[j][2][5], 99);
        EXPECT_EQ(views.count[j][4], 0);
        EXPECT_EQ(views.ViewX[j][4][0], 0);
        EXPECT_EQ(views.ViewX[j][4][1], 99);
    }
}

TEST(ProjectViews, LargeValuesMatchThePlainProjectionOrFail) {
    // Large enough that the fast path's bound does not hold, yet in range.
    GamutStore store;
    putLevel(store, 0, {{20000, 0}, {0, 20000}, {-20000, -100}});
    static ViewSet fast, plain;
    ASSERT_TRUE(projectViews(store, kLargerDisplay, fast).ok());
    ASSERT_TRUE(plain::projectViews(store, kLargerDisplay, plain).ok());
    EXPECT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0);

    putLevel(store, 6, {{1, 1}, {32000, 32000}});
    const Status status = projectViews(store, kLargerDisplay, fast);
    ASSERT_FALSE(status.ok());
    EXPECT_THAT(status.error().message,
                testing::HasSubstr("view 1, level 7: point 2 lands outside the range"));
}

// The range bound is taken over whole vectors of a level's points; -32768,
// whose magnitude does not fit 16 bits, must still make a level that
// overflows fail, wherever it stands, in a level shorter than a vector or
// longer, on every path.
TEST(ProjectViews, TheMostNegativeValueFailsAsThePlainProjectionDoes) {
    static ViewSet fast, plain;
    for (const int length : {3, 20}) {
        for (const int at : {0, length / 2, length - 1}) {
            for (const bool wide : {false, detail::hasWideProjection()}) {
                SCOPED_TRACE(testing::Message()
                             << length << " points, -32768 at " << at << (wide ? ", wide" : ""));
                GamutStore store;
                for (int p = 0; p < length; ++p) {
                    store.GamutU[4][p] = static_cast<int16_t>(p == at ? -32768 : 10 * p);
                    store.GamutV[4][p] = static_cast<int16_t>(p == at ? -32768 : -7 * p);
                }
                store.count[4] = static_cast<int16_t>(length);
                // Within range at the smaller scale, outside it at the larger.
                for (const float scale : {kSmallerDisplay, kLargerDisplay}) {
                    const Status f = detail::projectViewsOn(wide, store, scale, fast);
                    const Status p = plain::projectViews(store, scale, plain);
                    ASSERT_EQ(f.ok(), p.ok()) << scale;
                    if (f.ok()) {
                        EXPECT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tinta::core
