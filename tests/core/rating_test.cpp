#include "core/rating.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/projection.h"
#include "test_data.h"

namespace tinta::core {
namespace {

using testing::HasSubstr;

Result<LightRating> rate(const Spectrum& s) {
    return rateLight(s, testdata::shippedTables(), loadLevelRatios());
}

// The capacity's constant was made by this computation from an equi-energy
// light, so this checks the tables and the whole search together.
TEST(RateLight, EquiEnergyScoresOne) {
    const auto rating = rate(testdata::equiEnergy());
    ASSERT_TRUE(rating.ok()) << rating.error().message;
    const SolidSummary& s = rating.value().summary;
    EXPECT_NEAR(s.volume, kEquiEnergyVolume, kEquiEnergyVolume * 0.0005);
    EXPECT_EQ(std::lround(s.capacity * 100), 100);  // shows as 1.00
    float sum = 0;
    for (const float area : s.area) sum = sum + area;
    EXPECT_EQ(s.volume, sum);
}

// Twice the signed area by the shoelace formula, in exact integers; the
// program's trapezoids give the same with the opposite sign.
long long shoelace(const GamutStore& store, int level) {
    const int count = store.count[level];
    long long twice = 0;
    for (int p = 0; p < count; ++p) {
        const int q = (p + 1) % count;
        twice += static_cast<long long>(store.GamutU[level][p]) * store.GamutV[level][q] -
                 static_cast<long long>(store.GamutU[level][q]) * store.GamutV[level][p];
    }
    return twice;
}

// A narrow band at 650 nm on a low base puts real boundary points at (0, 0)
// in the middle of several levels.  Every point still reaches the views, and
// the areas count all of them.
TEST(RateLight, BoundaryPointsAtTheOriginReachTheViews) {
    Spectrum s;
    s.fill(0.1f);
    s[27] = 1000;  // 650 nm
    const auto rating = rate(s);
    ASSERT_TRUE(rating.ok()) << rating.error().message;
    const GamutStore& store = rating.value().store;
    static ViewSet views;
    ASSERT_TRUE(projectViews(store, kLargerDisplay, views).ok());

    int levelsWithOrigin = 0;
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(level + 1);
        const int count = store.count[level];
        for (int p = 1; p + 1 < count; ++p) {
            if (store.GamutU[level][p] == 0 && store.GamutV[level][p] == 0) {
                ++levelsWithOrigin;
                break;
            }
        }
        EXPECT_EQ(store.GamutU[level][count], 0);
        EXPECT_EQ(store.GamutV[level][count], 0);
        EXPECT_EQ(2.0 * rating.value().summary.area[level], -shoelace(store, level));
        for (int j = 0; j < kViews; ++j) {
            EXPECT_EQ(views.count[j][level], count);
            EXPECT_EQ(views.ViewX[j][level][count], 0);
            EXPECT_EQ(views.ViewY[j][level][count], 0);
        }
    }
    EXPECT_GE(levelsWithOrigin, 3);
}

// A light of one band (a line at 555 nm, or any other) renders every object
// colour at about one chromaticity: a boundary that folds over encloses no
// area.  Such a level is 0 and marked, never negative; every other level
// keeps its exact shoelace area.
TEST(RateLight, AGamutThatFoldsOntoALineHasNoArea) {
    int collapsedLights = 0;
    for (int band = 0; band < kBands; ++band) {
        SCOPED_TRACE(380 + 10 * band);
        Spectrum s{};
        s[static_cast<std::size_t>(band)] = 100;
        const auto rating = rate(s);
        if (!rating.ok()) continue;  // too little power where the observer barely sees
        const SolidSummary& summary = rating.value().summary;
        collapsedLights += summary.collapsed != 0;
        for (int level = 0; level < kLevels; ++level) {
            const long long twice = -shoelace(rating.value().store, level);
            const bool collapsed = (summary.collapsed >> level & 1u) != 0;
            EXPECT_EQ(collapsed, twice < 0) << level;
            EXPECT_EQ(2.0 * summary.area[static_cast<std::size_t>(level)], collapsed ? 0 : twice);
        }
        EXPECT_GE(summary.volume, 0);
        EXPECT_GE(summary.capacity, 0);
    }
    EXPECT_GE(collapsedLights, 5);
}

TEST(RateLight, OddSpectraGiveAResultOrSayWhatIsWrong) {
    struct Case {
        std::string name;
        Spectrum spectrum;
        std::string error;  // empty: a result is expected
    };
    const auto filled = [](float value) {
        Spectrum s;
        s.fill(value);
        return s;
    };
    const auto bright = [&filled](float base, int band, float value) {
        Spectrum s = filled(base);
        s[band] = value;
        return s;
    };
    const Case cases[] = {
        {"zero", filled(0), "the light has no power: every value is 0"},
        {"negative", filled(-100), ""},
        {"1e30", filled(1e30f), ""},
        {"1e-30", filled(1e-30f), ""},
        {"1e37", filled(1e37f), "overflows single precision"},
        {"one bright band", bright(0, 17, 100), ""},
        {"one bright bin at 380 nm", bright(0, 0, 100), ""},
        {"NaN", bright(100, 3, std::numeric_limits<float>::quiet_NaN()), "not a finite number"},
        {"a deep negative band", bright(100, 5, -1e4f),
         "level 8 (L* = 80), stop band from 432 nm: v* = -36960.93 is outside the range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rating = rate(c.spectrum);
        if (!c.error.empty()) {
            ASSERT_FALSE(rating.ok());
            EXPECT_THAT(rating.error().message, HasSubstr(c.error));
            continue;
        }
        ASSERT_TRUE(rating.ok()) << rating.error().message;
        EXPECT_TRUE(std::isfinite(rating.value().summary.capacity));
    }
    // Every colour a single bin can give has the light's own chromaticity, so
    // every level is left with no points at all: area 0, marker in slot 0.
    const LightRating lone = rate(bright(0, 0, 100)).value();
    for (int level = 0; level < kLevels; ++level) {
        EXPECT_EQ(lone.store.count[level], 0);
        EXPECT_EQ(lone.summary.area[level], 0);
    }
    // A light a 1e28th as strong (or as weak) rates the same.
    EXPECT_NEAR(rate(filled(1e30f)).value().summary.capacity, 1.0, 1e-3);
    EXPECT_NEAR(rate(filled(1e-30f)).value().summary.capacity, 1.0, 1e-3);
}

// Random hand-edited files: zeros, negatives, huge and tiny values, single
// bright bands.  Each ends in a sound result or an error, never a crash (the
// sanitizer build runs this too).
TEST(RateLight, RandomOddSpectraEndInResultsOrErrors) {
    std::mt19937 random(1234567);
    const float kinds[] = {0.0f, -5.0f, 1e30f, 1e-30f, 9999.9f, 0.1f, -1e30f, 1e20f};
    std::uniform_int_distribution<int> kind(0, 7), band(0, kBands - 1), spread(0, 3);
    std::uniform_real_distribution<float> jitter(0.5f, 2.0f);
    static ViewSet views;
    int results = 0;
    for (int i = 0; i < 300; ++i) {
        Spectrum s;
        const float base = kinds[kind(random)];
        for (float& value : s)
            value = spread(random) == 0 ? kinds[kind(random)] : base * jitter(random);
        if (i % 3 == 0) s[band(random)] = kinds[kind(random)] * 1e3f;
        const auto rating = rate(s);
        if (!rating.ok()) {
            EXPECT_FALSE(rating.error().message.empty());
            continue;
        }
        ++results;
        const LightRating& r = rating.value();
        EXPECT_TRUE(std::isfinite(r.summary.volume) && std::isfinite(r.summary.capacity));
        EXPECT_TRUE(std::isfinite(r.colorimetry.x) && std::isfinite(r.colorimetry.efficacy));
        for (int level = 0; level < kLevels; ++level) {
            ASSERT_GE(r.store.count[level], 0);
            ASSERT_LT(r.store.count[level], kSlots);
        }
        const Status projected = projectViews(r.store, kSmallerDisplay, views);
        if (!projected.ok()) {
            EXPECT_FALSE(projected.error().message.empty());
        }
    }
    EXPECT_GT(results, 50);
}

}  // namespace
}  // namespace tinta::core
