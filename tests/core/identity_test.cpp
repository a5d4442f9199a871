// The core's search and projection share sums between bands and levels and
// run bands side by side; they must give exactly what the plain version in
// core/plain_search.cpp gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/band_sums.h"
#include "core/gamut.h"
#include "core/plain_search.h"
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
    // The slots after the end markers too: a rating's store holds nothing
    // that depends on how its points were found.
    EXPECT_EQ(std::memcmp(&a.store, &b.store, sizeof a.store), 0);
    // The projection on 128-bit vectors, and on 256-bit ones where it can.
    static ViewSet fastViews, plainViews;
    for (const bool wide : {false, detail::hasWideProjection()}) {
        for (const float scale : {kLargerDisplay, kSmallerDisplay}) {
            SCOPED_TRACE(wide ? "wide projection" : "narrow projection");
            const Status f = detail::projectViewsOn(wide, a.store, scale, fastViews);
            const Status p = plain::projectViews(a.store, scale, plainViews);
            ASSERT_EQ(f.ok(), p.ok());
            EXPECT_EQ(std::memcmp(&fastViews, &plainViews, sizeof fastViews), 0);
        }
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
    for (int i = 0; i < 120; ++i) {
        Spectrum s;
        for (float& value : s) value = power(random);
        switch (i % 10) {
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
            case 6:  // dark gaps: runs of bins that add nothing
                for (int b = band(random) % 8; b < kBands; b += 3) s[b] = 0;
                break;
            case 7:  // one band alone: many targets are passed at one bin
                s.fill(0);
                s[band(random)] = power(random);
                break;
            case 8:  // tiny values, products below the normal range
                for (float& value : s) value *= 1e-36f;
                break;
            case 9:  // a ramp, and a spike at the first band
                for (int b = 0; b < kBands; ++b) s[b] = static_cast<float>(b + 1);
                s[0] = 5e4f;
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
        expectSameRating(rateLight(s, tables, ratios), plain::rateLight(s, tables, ratios));
    }
}

// Level by level against the plain search, on either vector width: the same
// points, and an error at the same level.
void expectSameLevels(int lanes, const FineSpectrum& fine, const LightColorimetry& light) {
    const ObserverTables& tables = testdata::shippedTables();
    const LevelRatio ratios = loadLevelRatios();
    GamutLevels levels;
    const Status searched =
        detail::searchGamutWithLanes(lanes, fine, tables, light, ratios, levels);
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const auto plain = plain::searchGamutLevel(n, fine, tables, light, ratios);
        if (n > levels.found) {
            EXPECT_FALSE(searched.ok());
            EXPECT_FALSE(plain.ok());
            return;
        }
        ASSERT_TRUE(plain.ok());
        expectSameLevel(levels.level[n - 1], plain.value());
    }
    EXPECT_TRUE(searched.ok());
}

// The step spectra of the 10-nm lights above, spectra that differ at every
// nanometre, and lights with their power piled into the last bin or in one
// bin alone.
std::vector<FineSpectrum> fineSpectra() {
    std::vector<FineSpectrum> fines;
    for (const Spectrum& s : spectra()) fines.push_back(expandSpectrum(s));
    std::mt19937 random(7439);
    std::uniform_real_distribution<float> power(0, 100);
    for (int i = 0; i < 40; ++i) {
        FineSpectrum fine;
        for (float& value : fine) value = power(random);
        if (i % 4 == 1) {
            for (int k = 0; k < kBins; k += 1 + i % 7) fine[k] = 0;
        }
        if (i % 4 == 2) fine[static_cast<size_t>(i * 9) % kBins] = 1e6f;
        if (i % 4 == 3) fine[static_cast<size_t>(i * 5) % kBins] = -50;
        fines.push_back(fine);
    }
    // Power piled into the last bin: the stop bands come to end there, the
    // first of them at whichever band the spike's size makes it, so that it
    // opens a run of four bands or joins bands that cross earlier.
    for (const float spike : {3e2f, 1e3f, 3e3f, 1e4f, 1e5f, 1e9f}) {
        FineSpectrum fine;
        fine.fill(1);
        fine[kBins - 1] = spike;
        fines.push_back(fine);
    }
    // One bin alone: a band that reaches any target passes them all there.
    for (const int k : {5, 200, kBins - 1}) {
        FineSpectrum fine{};
        fine[static_cast<size_t>(k)] = 50;
        fines.push_back(fine);
    }
    return fines;
}

// Four lanes run everywhere, eight where the processor has AVX2 and FMA; both must
// give the plain search's bits, on the fine spectra above.
TEST(Identity, BothVectorWidthsMatchThePlainSearch) {
    const ObserverTables& tables = testdata::shippedTables();
    std::vector<int> widths = {4};
    if (detail::widestLanes() == 8) widths.push_back(8);
    const std::vector<FineSpectrum> fines = fineSpectra();
    for (const int lanes : widths) {
        for (size_t i = 0; i < fines.size(); ++i) {
            SCOPED_TRACE(std::to_string(lanes) + " lanes, spectrum " + std::to_string(i));
            const auto light = computeFineColorimetry(fines[i], tables);
            if (!light) continue;
            expectSameLevels(lanes, fines[i], light.value());
        }
    }
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The crossings themselves, as the colours and the outside sums read them:
// the eight-lane kernels (which sweep the lights whose sums only rise) find
// the four-lane walk's bands, bins and sums to the bit.
TEST(Identity, BothVectorWidthsFindTheSameCrossings) {
    if (detail::widestLanes() < 8) GTEST_SKIP() << "this processor has no AVX2 with FMA";
    const ObserverTables& tables = testdata::shippedTables();
    const LevelRatio ratios = loadLevelRatios();
    static detail::BinProducts products;
    static detail::Crossings four, eight;
    int index = 0;
    for (const FineSpectrum& fine : fineSpectra()) {
        SCOPED_TRACE("spectrum " + std::to_string(index++));
        const auto light = computeFineColorimetry(fine, tables);
        if (!light) continue;
        detail::binProducts(fine, tables, products);
        float yr[kLevels], yc[kLevels];
        for (int n = 0; n < kLevels; ++n) {
            yr[n] = light.value().Y * ratios[n];
            yc[n] = light.value().Y - yr[n];
        }
        for (const bool pass : {true, false}) {
            SCOPED_TRACE(pass ? "pass bands" : "stop bands");
            const int offset = pass ? 0 : 2;
            const float* targets = pass ? yr : yc;
            detail::kFourLanes.findCrossings(products, offset, targets, pass, four);
            detail::kEightLanes.findCrossings(products, offset, targets, pass, eight);
            for (int n = 0; n < kLevels; ++n) {
                ASSERT_EQ(four.reached[n], eight.reached[n]) << "level " << n + 1;
                for (int b = 0; b < four.reached[n]; ++b) {
                    SCOPED_TRACE("level " + std::to_string(n + 1) + " band " + std::to_string(b));
                    EXPECT_EQ(four.k[n][b], eight.k[n][b]);
                    EXPECT_EQ(bitsOf(four.y[n][b]), bitsOf(eight.y[n][b]));
                    EXPECT_EQ(bitsOf(four.xb[n][b]), bitsOf(eight.xb[n][b]));
                    EXPECT_EQ(bitsOf(four.yb[n][b]), bitsOf(eight.yb[n][b]));
                    EXPECT_EQ(bitsOf(four.zb[n][b]), bitsOf(eight.zb[n][b]));
                    if (pass) {
                        EXPECT_EQ(bitsOf(four.x[n][b]), bitsOf(eight.x[n][b]));
                        EXPECT_EQ(bitsOf(four.z[n][b]), bitsOf(eight.z[n][b]));
                    }
                }
            }
        }
    }
}

// Levels of every length the store holds, 0 ... 82 points: the vector
// projections handle whole fours, eights and sixteens and a partial rest, and
// must not touch the slots after the terminator.
TEST(Identity, ViewsOfEveryLevelLengthMatchThePlainProjection) {
    std::mt19937 random(83);
    std::uniform_int_distribution<int> value(-400, 400);
    static ViewSet fast, plainViews;
    for (int first = 0; first < kSlots; first += kLevels) {
        GamutStore store;
        for (int level = 0; level < kLevels; ++level) {
            const int count = std::min(first + level, kSlots - 1);
            store.count[level] = static_cast<int16_t>(count);
            for (int p = 0; p < count; ++p) {
                store.GamutU[level][p] = static_cast<int16_t>(value(random));
                store.GamutV[level][p] = static_cast<int16_t>(value(random));
            }
        }
        for (const bool wide : {false, detail::hasWideProjection()}) {
            SCOPED_TRACE(std::to_string(first) + (wide ? " points on, wide" : " points on"));
            std::memset(static_cast<void*>(&fast), 0x5a, sizeof fast);
            std::memset(static_cast<void*>(&plainViews), 0x5a, sizeof plainViews);
            ASSERT_TRUE(detail::projectViewsOn(wide, store, kLargerDisplay, fast).ok());
            ASSERT_TRUE(plain::projectViews(store, kLargerDisplay, plainViews).ok());
            EXPECT_EQ(std::memcmp(&fast, &plainViews, sizeof fast), 0);
        }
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
            const auto plain = plain::searchGamutLevel(n, fine, tables, light, ratios);
            ASSERT_TRUE(fast.ok() && plain.ok());
            expectSameLevel(fast.value(), plain.value());
        }
    }
}

// The running Y sum of the band from bin start up to bin k, as the search
// forms it.
float bandSum(const FineSpectrum& fine, const ObserverTables& t, int start, int k) {
    float sum = 0;
    for (int m = start; m <= k; ++m) sum = t.YBar[m] * fine[m] + sum;
    return sum;
}

// A white Y for which the stop target Y - Y r of some level is exactly sum,
// if one lies near; the level (1 ... 9) goes to n.
std::optional<float> whiteForStopTarget(float sum, const LevelRatio& ratios, int& n) {
    for (n = 1; n <= kLevels; ++n) {
        const float r = ratios[n - 1];
        float up = sum / (1 - r), down = up;
        for (int i = 0; i < 1000; ++i) {
            if (up - up * r == sum) return up;
            if (down - down * r == sum) return down;
            up = std::nextafter(up, 1e30f);
            down = std::nextafter(down, 0.0f);
        }
    }
    return std::nullopt;
}

// Lights whose targets make the search take its rare turns: a stop band whose
// first bin alone passes the target, stop bands that meet it exactly (in the
// middle and at the last bin), and targets no band reaches.  The white Y is
// set by hand; the rest of the light stays as measured.
TEST(Identity, RareEndingsMatchThePlainSearch) {
    const ObserverTables& tables = testdata::shippedTables();
    const LevelRatio ratios = loadLevelRatios();
    struct Variant {
        Spectrum spectrum;
        FineSpectrum fine;
        LightColorimetry light;
    };
    const auto variant = [&tables](const Spectrum& s) {
        Variant v{s, expandSpectrum(s), {}};
        v.light = computeColorimetry(s, v.fine, tables).value();
        return v;
    };
    Spectrum redEnd = testdata::equiEnergy();
    redEnd[kBands - 1] = 9999.9f;  // so that the last bins still add to the sum
    std::vector<Variant> variants(4, variant(testdata::light("CIE-F2")));
    variants[0].light.Y /= 1000;
    variants[3].light.Y *= 1000;
    int level = 0;
    const auto middle =
        whiteForStopTarget(bandSum(variants[1].fine, tables, 2, 200), ratios, level);
    variants[2] = variant(redEnd);
    const auto end =
        whiteForStopTarget(bandSum(variants[2].fine, tables, 2, kBins - 1), ratios, level);
    ASSERT_TRUE(middle && end);
    variants[1].light.Y = *middle;
    variants[2].light.Y = *end;

    bool skipped = false, exactInside = false, exactAtEnd = false;
    for (size_t i = 0; i < variants.size(); ++i) {
        for (int n = 1; n <= kLevels; ++n) {
            SCOPED_TRACE("light " + std::to_string(i) + " level " + std::to_string(n));
            const Variant& v = variants[i];
            std::vector<plain::Step> trace;
            const auto fast = searchGamutLevel(n, v.fine, tables, v.light, ratios);
            const auto plain = plain::searchGamutLevel(n, v.fine, tables, v.light, ratios, &trace);
            ASSERT_EQ(fast.ok(), plain.ok());
            if (fast.ok()) expectSameLevel(fast.value(), plain.value());
            for (const plain::Step& step : trace) {
                if (!step.stop) continue;
                skipped |= !step.point && !step.exact;
                exactInside |= step.point && step.exact;
                exactAtEnd |= !step.point && step.exact && step.k == kBins - 1;
            }
        }
    }
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(exactInside);
    EXPECT_TRUE(exactAtEnd);
}

}  // namespace
}  // namespace tinta::core
