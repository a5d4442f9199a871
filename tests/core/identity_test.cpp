// The core's search and projection share sums between bands and levels and
// run bands side by side; they must give exactly what the plain version in
// reference.cpp gives.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/gamut.h"
#include "reference.h"
#include "test_data.h"

namespace tinta::core {
namespace {

void expectSameLevel(const GamutLevel& a, const GamutLevel& b) {
    ASSERT_EQ(a.count, b.count);
    for (int p = 0; p < a.count; ++p) {
        EXPECT_EQ(a.u[p], b.u[p]) << "point " << p;
        EXPECT_EQ(a.v[p], b.v[p]) << "point " << p;
    }
}

void expectSameRating(const Result<LightRating>& fast, const Result<LightRating>& plain) {
    ASSERT_EQ(fast.ok(), plain.ok()) << (fast.ok() ? plain.error().message : fast.error().message);
    if (!fast.ok()) return;
    const LightRating& a = fast.value();
    const LightRating& b = plain.value();
    EXPECT_EQ(std::memcmp(&a.summary, &b.summary, sizeof a.summary), 0);
    for (int n = 0; n < kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n + 1));
        ASSERT_EQ(a.store.count[n], b.store.count[n]);
        for (int p = 0; p <= a.store.count[n]; ++p) {
            EXPECT_EQ(a.store.GamutU[n][p], b.store.GamutU[n][p]) << "point " << p;
            EXPECT_EQ(a.store.GamutV[n][p], b.store.GamutV[n][p]) << "point " << p;
        }
    }
    static ViewSet fastViews, plainViews;
    for (const float scale : {kLargerDisplay, kSmallerDisplay}) {
        const Status f = projectViews(a.store, scale, fastViews);
        const Status p = reference::projectViews(a.store, scale, plainViews);
        ASSERT_EQ(f.ok(), p.ok());
        EXPECT_EQ(std::memcmp(&fastViews, &plainViews, sizeof fastViews), 0);
    }
}

// Spectra that reach the rarely taken paths: a single bright band, a bright
// last band, negative and huge values, a plain random light.
std::vector<Spectrum> spectra() {
    std::vector<Spectrum> all;
    for (const char* name : {"CIE-A", "CIE-D65", "CIE-E", "CIE-F2", "CIE-LED-B3"}) {
        all.push_back(testdata::light(name));
    }
    std::mt19937 random(20251222);
    std::uniform_real_distribution<float> power(0.1f, 9999.9f);
    std::uniform_int_distribution<int> band(0, kBands - 1);
    for (int i = 0; i < 60; ++i) {
        Spectrum s;
        for (float& value : s) value = power(random);
        switch (i % 6) {
            case 1:
                s.fill(0.1f);
                s[band(random)] = 9999.9f;
                break;
            case 2:
                s[kBands - 1] = 1e6f;
                break;
            case 3:
                s[band(random)] = -power(random);
                break;
            case 4:
                for (float& value : s) value *= 1e30f;
                break;
            case 5:
                s.fill(1.0f);
                s[band(random)] = 1e5f;
                s[band(random)] = 1e5f;
                break;
            default:
                break;
        }
        all.push_back(s);
    }
    return all;
}

TEST(Identity, RatingAndViewsMatchThePlainSearchToTheBit) {
    const ObserverTables& tables = testdata::shippedTables();
    const LevelRatio ratios = loadLevelRatios();
    int index = 0;
    for (const Spectrum& s : spectra()) {
        SCOPED_TRACE("spectrum " + std::to_string(index++));
        expectSameRating(rateLight(s, tables, ratios), reference::rateLight(s, tables, ratios));
    }
}

TEST(Identity, OneLevelAloneMatchesThePlainSearch) {
    const ObserverTables& tables = testdata::shippedTables();
    const LevelRatio ratios = loadLevelRatios();
    for (const char* name : {"CIE-F2", "CIE-LED-B3"}) {
        const Spectrum s = testdata::light(name);
        const FineSpectrum fine = expandSpectrum(s);
        const LightColorimetry light = computeColorimetry(s, fine, tables).value();
        for (int n = 1; n <= kLevels; ++n) {
            SCOPED_TRACE(std::string(name) + " level " + std::to_string(n));
            const auto fast = searchGamutLevel(n, fine, tables, light, ratios);
            const auto plain = reference::searchGamutLevel(n, fine, tables, light, ratios);
            ASSERT_TRUE(fast.ok() && plain.ok());
            expectSameLevel(fast.value(), plain.value());
        }
    }
}

}  // namespace
}  // namespace tinta::core
