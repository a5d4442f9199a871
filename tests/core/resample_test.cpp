#include "core/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/rating.h"
#include "test_data.h"

namespace tinta::core {
namespace {

OneNmSpectrum resample(const std::vector<double>& nm, const std::vector<float>& values) {
    return resampleTo1nm(nm, values);
}

// Linear interpolation reproduces a straight line exactly, whatever the
// steps between the samples, and leaves zero outside the measured range.
// Steps of 0.01 nm count as written: wavelengths are doubles.
TEST(ResampleTo1nm, FollowsAStraightLineThroughUnevenSteps) {
    const auto line = [](double nm) { return 2.0 + 0.25 * (nm - 400.0); };
    const std::vector<double> nm = {400,    401,    403.5, 410,    432.99, 433.01,
                                    433.02, 434.97, 500,   620.25, 700};
    std::vector<float> values;
    for (const double w : nm) values.push_back(static_cast<float>(line(w)));
    const OneNmSpectrum oneNm = resample(nm, values);
    for (int k = 0; k < kOneNmCount; ++k) {
        const int wavelength = 380 + k;
        SCOPED_TRACE(wavelength);
        if (wavelength < 400 || wavelength > 700) {
            EXPECT_EQ(oneNm[k], 0.0f);
        } else {
            // One rounding to single of a value below 82.
            EXPECT_NEAR(oneNm[k], line(wavelength), 1e-5);
        }
    }
}

TEST(ResampleTo1nm, KeepsSamplesAtWholeNanometresAsTheyAre) {
    struct Case {
        const char* what;
        std::vector<double> nm;
        std::vector<float> values;
        int at;  // nm
        float expected;
    };
    const Case cases[] = {
        {"first sample", {380, 385}, {0.1f, 7}, 380, 0.1f},
        {"last sample", {700, 780}, {3, 0.3f}, 780, 0.3f},
        {"inside", {430, 436, 440}, {0, 123.456f, 0}, 436, 123.456f},
        {"single sample", {555}, {9}, 555, 9},
        {"beyond the range", {200, 1000}, {1, 1}, 780, 1},
        {"half way", {430, 440}, {1, 2}, 435, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(resample(c.nm, c.values)[c.at - 380], c.expected);
    }
}

TEST(CoversVisibleRange, NeedsBothEnds) {
    EXPECT_TRUE(coversVisibleRange(std::vector<double>{380, 780}));
    EXPECT_TRUE(coversVisibleRange(std::vector<double>{360, 500, 830}));
    EXPECT_FALSE(coversVisibleRange(std::vector<double>{381, 780}));
    EXPECT_FALSE(coversVisibleRange(std::vector<double>{380, 779.5}));
    EXPECT_FALSE(coversVisibleRange(std::vector<double>{}));
}

// A mercury-like line one nanometre wide between two 10-nm points: point
// sampling would lose it, the band mean keeps all of its power in its band.
TEST(BandMeans, KeepAOneNanometreLineInItsBand) {
    std::vector<double> nm;
    std::vector<float> values;
    for (int w = 380; w <= 780; ++w) {
        nm.push_back(w);
        values.push_back(w == 436 ? 50.0f : 0.0f);
    }
    const Spectrum bands = bandMeans(resample(nm, values));
    const FineSpectrum expanded = expandSpectrum(bands);
    float bandPower = 0;
    for (int k = 50; k < 60; ++k) bandPower = bandPower + expanded[k];  // 430 ... 439 nm
    EXPECT_EQ(bandPower, 50.0f);
    for (int i = 0; i < kBands; ++i) EXPECT_EQ(bands[i], i == 5 ? 5.0f : 0.0f) << i;
}

// The plain computation: each band mean in double from its ten values.
TEST(BandMeans, AreTheMeansOfTheirTenNanometres) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0, 100);
    OneNmSpectrum oneNm;
    for (float& v : oneNm) v = value(random);
    const Spectrum bands = bandMeans(oneNm);
    const FineSpectrum bins = oneNmBins(oneNm);
    for (int i = 0; i < kBands; ++i) {
        double sum = 0;
        for (int nm = 380 + 10 * i; nm <= 389 + 10 * i; ++nm) sum += oneNm[nm - 380];
        // Ten single-precision additions below 1000: 10 * 2^-24 * 1000.
        EXPECT_NEAR(bands[i], sum / 10, 1e-3) << i;
    }
    for (int k = 0; k < kBins; ++k) EXPECT_EQ(bins[k], oneNm[k]) << k;
}

// Values near the top of single precision have a mean in it though their sum
// is not; the rating then names the size, not a value that is not finite.
TEST(BandMeans, OfHugeValuesAreTheirMeans) {
    OneNmSpectrum oneNm;
    oneNm.fill(3e38f);
    for (const float band : bandMeans(oneNm)) EXPECT_EQ(band, 3e38f);
    const auto rating = rateLight(bandMeans(oneNm), testdata::shippedTables(), loadLevelRatios());
    ASSERT_FALSE(rating.ok());
    EXPECT_NE(rating.error().message.find("too large"), std::string::npos)
        << rating.error().message;
}

// CIE 15: the relative spectral power of illuminant A, a Planckian radiator
// at 2856 K with c2 = 1.435e-2 m K, normalised to 100 at 560 nm.
double illuminantA(double nm) {
    const double c = 1.435e7 / 2848.0;
    return 100.0 * std::pow(560.0 / nm, 5) * std::expm1(c / 560.0) / std::expm1(c / nm);
}

OneNmSpectrum oneNmOf(double (*spd)(double)) {
    OneNmSpectrum oneNm;
    for (int k = 0; k < kOneNmCount; ++k) oneNm[k] = static_cast<float>(spd(380.0 + k));
    return oneNm;
}

// The capacity in hundredths, as the report shows it.
long shownCapacity(const Result<LightRating>& rating) {
    EXPECT_TRUE(rating.ok()) << rating.error().message;
    return rating.ok() ? std::lround(rating.value().summary.capacity * 100) : -1;
}

// The shown capacity of CIE A three ways: from its 10-nm table the step
// expansion shifts the light about 5 nm to the red; its band means and the
// 1-nm spectrum agree.  Equal energy gives 1.00 every way.
TEST(MeasuredCapacity, BandMeansAgreeWithTheOneNanometreAnalysis) {
    const ObserverTables& tables = testdata::shippedTables();
    const LevelRatio ratios = loadLevelRatios();
    const OneNmSpectrum a = oneNmOf(illuminantA);
    EXPECT_EQ(shownCapacity(rateLight(testdata::light("CIE-A"), tables, ratios)), 60);
    EXPECT_EQ(shownCapacity(rateLight(bandMeans(a), tables, ratios)), 61);
    EXPECT_EQ(shownCapacity(rateFineLight(oneNmBins(a), tables, ratios)), 61);

    const OneNmSpectrum e = oneNmOf([](double) { return 100.0; });
    EXPECT_EQ(shownCapacity(rateLight(bandMeans(e), tables, ratios)), 100);
    EXPECT_EQ(shownCapacity(rateFineLight(oneNmBins(e), tables, ratios)), 100);
}

// For equal energy the two inputs are the same bins, so the 1-nm
// colorimetry must match the record's, total power included.
TEST(ComputeFineColorimetry, MatchesTheRecordForAStepSpectrum) {
    const ObserverTables& tables = testdata::shippedTables();
    for (const char* name : {"CIE-E", "CIE-F2"}) {
        SCOPED_TRACE(name);
        const Spectrum s = testdata::light(name);
        const FineSpectrum fine = expandSpectrum(s);
        const auto record = computeColorimetry(s, fine, tables);
        const auto measured = computeFineColorimetry(fine, tables);
        ASSERT_TRUE(record.ok() && measured.ok());
        const LightColorimetry& r = record.value();
        const LightColorimetry& m = measured.value();
        // 390 single additions against 39 tenfold ones: relative 390 * 2^-24.
        EXPECT_NEAR(m.totalPower, r.totalPower, r.totalPower * 3e-5);
        EXPECT_EQ(m.X, r.X);
        EXPECT_EQ(m.x, r.x);
        EXPECT_EQ(m.un, r.un);
        EXPECT_EQ(m.red, r.red);
        EXPECT_EQ(m.blue, r.blue);
        EXPECT_NEAR(m.efficacy, r.efficacy, r.efficacy * 3e-5);
    }
    FineSpectrum dark{};
    EXPECT_FALSE(computeFineColorimetry(dark, tables).ok());
    dark[10] = std::nanf("");
    const auto nan = computeFineColorimetry(dark, tables);
    ASSERT_FALSE(nan.ok());
    EXPECT_NE(nan.error().message.find("390 nm"), std::string::npos);
}

}  // namespace
}  // namespace tinta::core
