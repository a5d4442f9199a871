#include "metrics/quality_metrics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "cie_lights.h"
#include "metrics/daylight.h"
#include "test_data.h"

namespace tinta::metrics {
namespace {

using testing::HasSubstr;

double melanopicDer(const QualityMetrics& m) { return m.alphaOpic->der[int(AlphaOpic::Melanopic)]; }

core::OneNmSpectrum scaled(core::OneNmSpectrum light, float factor) {
    for (float& value : light) value *= factor;
    return light;
}

// CIE daylight S0 + M1 S1 + M2 S2 at kelvin, with CIE 015's rounded factors.
core::OneNmSpectrum daylight(double kelvin) {
    const SpectralTables& t = spectralTables();
    const DaylightFactors f = daylightFactors(kelvin);
    core::OneNmSpectrum light{};
    for (int k = 0; k < kSamples; ++k)
        light[k] = static_cast<float>(t.daylight[0][k] + f.m1 * t.daylight[1][k] +
                                      f.m2 * t.daylight[2][k]);
    return light;
}

// CIE F2, its 5-nm table linear to 1 nm, against the figures of an
// independent implementation of the same rules (data/metrics/README.md):
// each is given to the digits it is published with, and the tolerance is
// half a unit of its last digit unless said otherwise.  The figures at the
// table's own 5-nm step are Ra 64.23 and Rf 70.12; the 1-nm interpolation
// moves them by 0.03 and 0.09, and these tolerances tell the two apart.
TEST(QualityMetrics, CieF2MatchesThePublishedValues) {
    const QualityMetrics m = computeMetrics(testlights::fluorescentF2());
    ASSERT_TRUE(m.reason.empty()) << m.reason;
    ASSERT_TRUE(m.cct && m.duv && m.ra && m.r && m.rf && m.rg && m.rfH && m.rcsH && m.alphaOpic);
    EXPECT_NEAR(*m.cct, 4225.1, 0.05);
    EXPECT_NEAR(*m.duv, 0.00186, 0.000005);
    // CIE 13.3's reference is at Robertson's CCT, 4224.4 K (Ohno's 4225.1
    // K would give Ra 64.270 and R9 -83.30: Ra moves by 0.008 and R9 by
    // 0.04 per kelvin here).  The published Ra and R9 together allow only
    // 4223.9-4224.5 K.
    EXPECT_NEAR(*m.ra, 64.26, 0.005);
    EXPECT_NEAR((*m.r)[8], -83.3, 0.05);  // R9
    EXPECT_NEAR(*m.rf, 70.21, 0.005);
    EXPECT_NEAR(*m.rg, 86.44, 0.005);
    EXPECT_NEAR(melanopicDer(m), 0.570, 0.0005);
    // ANSI/IES TM-30-20 hue-bin fidelity of F2, published as whole numbers.
    const double rfH[16] = {60, 61, 53, 68, 80, 88, 77, 73, 76, 62, 70, 77, 81, 71, 64, 65};
    for (int j = 0; j < 16; ++j) {
        SCOPED_TRACE(j + 1);
        EXPECT_NEAR(*(*m.rfH)[j], rfH[j], 0.5);
    }
}

// ANSI/IES TM-30-20's local chroma shifts Rcs,hj (%, whole numbers) and hue
// shifts Rhs,hj (two decimals) of F2, as the IES's own calculator gives them
// for the 5-nm table: half a unit of the last digit, as for Rf,h (seen: up
// to 0.45 and 0.0044 with the light linear to 1 nm).  A sign or the two
// directions swapped misses by tenths.
TEST(QualityMetrics, CieF2HueBinShiftsMatchTheIesCalculator) {
    const QualityMetrics m = computeMetrics(testlights::fluorescentF2());
    ASSERT_TRUE(m.rcsH && m.rhsH) << m.reason;
    const double rcsH[16] = {-25, -18, -9, 5, 11, 4, -8, -15, -17, -15, -4, 5, 11, 7, -6, -16};
    const double rhsH[16] = {-0.02, 0.14, 0.24, 0.20, 0.09,  -0.07, -0.12, -0.08,
                             0.01,  0.17, 0.19, 0.11, -0.08, -0.15, -0.26, -0.17};
    for (int j = 0; j < 16; ++j) {
        SCOPED_TRACE(j + 1);
        EXPECT_NEAR(*(*m.rcsH)[j], rcsH[j], 0.5);
        EXPECT_NEAR(*(*m.rhsH)[j], rhsH[j], 0.005);
    }
}

// A light that is its own reference renders every sample exactly: Planckian
// radiation below 4000 K (the reference of both standards) and CIE daylight
// above 5000 K.  A Planckian light's Ohno CCT is found to within 0.02 K of
// its own, which costs less than 0.01 of an index.  CIE 13.3's reference is
// at Robertson's CCT, which his table (five decimals, linear between lines
// 10-25 mired apart) puts up to 0.2 K from the light's own temperature at
// 2000-3000 K: up to 0.014 of a special index, hence 0.02 for R1-R14 (Ra,
// their mean, stays within 0.01).  CIE daylight lies 0.003 above the locus,
// and its x_D formula's temperature is not quite the CCT of the light it
// makes, so its reference has M1, M2 a few thousandths away: up to 0.04 of
// an index, hence 0.05.  Duv is 0 to 5e-6 for Planckian radiation: the
// locus is summed over 360-830 nm, the light only over 380-780 nm.
TEST(QualityMetrics, ALightThatIsItsOwnReferenceScores100) {
    struct Case {
        const char* name;
        core::OneNmSpectrum light;
        double duv, duvTolerance, tolerance, riTolerance;
    };
    const Case cases[] = {
        {"Planckian 2000 K", testlights::planckian(2000), 0, 5e-6, 0.01, 0.02},
        {"Planckian 3000 K", testlights::planckian(3000), 0, 5e-6, 0.01, 0.02},
        {"CIE daylight 6500 K", daylight(6500), 0.0032, 0.0005, 0.05, 0.05},
        {"CIE daylight 15000 K", daylight(15000), 0.0032, 0.0005, 0.05, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QualityMetrics m = computeMetrics(c.light);
        ASSERT_TRUE(m.reason.empty()) << m.reason;
        EXPECT_NEAR(*m.duv, c.duv, c.duvTolerance);
        EXPECT_NEAR(*m.ra, 100, c.tolerance);
        for (double r : *m.r) EXPECT_NEAR(r, 100, c.riTolerance);
        EXPECT_NEAR(*m.rf, 100, c.tolerance);
        EXPECT_NEAR(*m.rg, 100, c.tolerance);
        for (int j = 0; j < kHueBins; ++j) {
            EXPECT_NEAR(*(*m.rfH)[j], 100, c.tolerance) << "bin " << j + 1;
            EXPECT_NEAR(*(*m.rcsH)[j], 0, c.tolerance) << "bin " << j + 1;
            EXPECT_NEAR(*(*m.rhsH)[j], 0, c.tolerance / 100) << "bin " << j + 1;
        }
    }
    EXPECT_NEAR(*computeMetrics(testlights::planckian(3000)).cct, 3000, 0.02);
}

// CIE S 026/E:2018: D65 has mel-DER 1 by the definition of the constant, and
// CIE illuminant A 0.496 (published to three decimals: half a unit of the
// last).  D65 is the lights folder's 39 values, as the window holds it: its
// 10-nm points linear to 1 nm are the CIE's 1-nm table to within 0.0002.
TEST(QualityMetrics, MelanopicDerOfTheCieIlluminants) {
    EXPECT_NEAR(melanopicDer(computeMetricsOfBands(core::testdata::light("CIE-D65"))), 1.000,
                0.0005);
    EXPECT_NEAR(melanopicDer(computeMetrics(testlights::illuminantA())), 0.496, 0.0005);
}

// The standards normalise by the light's own luminance, and every sum runs
// in double.  A power of two scales every value exactly, and every metric
// keeps its bits.  Any other factor rounds each scaled value by up to 6e-8
// of itself, a different light by that much: the chromaticities move by
// about 1e-9, which CIE 13.3 multiplies by 13 W* (some 1000) and 4.6, so Ri
// may move by a few 1e-6 (seen: 1.6e-6), Rf, Rg and the bins by less (seen:
// 3e-7), the CCT by 1e-5 K and Duv by 4e-10.  Hence 5e-6 for every index.
// The single-precision sums this replaced moved Ri by 1e-3.
TEST(QualityMetrics, ScalingTheLightChangesNothing) {
    const core::OneNmSpectrum f2 = testlights::fluorescentF2();
    const QualityMetrics base = computeMetrics(f2);
    for (float factor : {0x1p-10f, 8.0f, 0x1p20f}) {
        SCOPED_TRACE(factor);
        const QualityMetrics m = computeMetrics(scaled(f2, factor));
        EXPECT_EQ(m.cct, base.cct);
        EXPECT_EQ(m.duv, base.duv);
        EXPECT_EQ(m.r, base.r);
        EXPECT_EQ(m.rf, base.rf);
        EXPECT_EQ(m.rg, base.rg);
        EXPECT_EQ(m.rfH, base.rfH);
        EXPECT_EQ(m.rcsH, base.rcsH);
        EXPECT_EQ(m.rhsH, base.rhsH);
        EXPECT_EQ(m.alphaOpic->der, base.alphaOpic->der);
        EXPECT_EQ(m.rfCes, base.rfCes);
    }
    for (float factor : {3.3e-7f, 1e-3f, 0.37f, 2.5e4f, 1.7e5f}) {
        SCOPED_TRACE(factor);
        const QualityMetrics m = computeMetrics(scaled(f2, factor));
        ASSERT_TRUE(m.reason.empty()) << m.reason;
        EXPECT_NEAR(*m.cct, *base.cct, 1e-4);
        EXPECT_NEAR(*m.duv, *base.duv, 5e-9);
        constexpr double kIndex = 5e-6;
        EXPECT_NEAR(*m.ra, *base.ra, kIndex);
        for (int i = 0; i < kTcsCount; ++i) EXPECT_NEAR((*m.r)[i], (*base.r)[i], kIndex);
        EXPECT_NEAR(*m.rf, *base.rf, kIndex);
        EXPECT_NEAR(*m.rg, *base.rg, kIndex);
        for (int j = 0; j < kHueBins; ++j) {
            EXPECT_NEAR(*(*m.rfH)[j], *(*base.rfH)[j], kIndex);
            EXPECT_NEAR(*(*m.rcsH)[j], *(*base.rcsH)[j], kIndex);
            EXPECT_NEAR(*(*m.rhsH)[j], *(*base.rhsH)[j], kIndex / 100);
        }
        EXPECT_NEAR(melanopicDer(m), melanopicDer(base), 1e-8);
    }
}

// Outside the references' range the rendering metrics are undefined, with
// the reason; CCT and Duv are still given where the locus search finds
// them, mel-DER wherever the light has luminous power.
TEST(QualityMetrics, UndefinedMetricsAreEmptyWithTheReason) {
    core::OneNmSpectrum green{};  // a band at 520-560 nm, far above the locus
    for (int k = 520 - kFirstNm; k <= 560 - kFirstNm; ++k) green[k] = 1;
    core::OneNmSpectrum blue{};  // a line at 450 nm: no temperature is near it
    blue[450 - kFirstNm] = 1;
    core::OneNmSpectrum withNan = testlights::fluorescentF2();
    withNan[200] = std::numeric_limits<float>::quiet_NaN();

    struct Case {
        const char* name;
        core::OneNmSpectrum light;
        bool cct, melanopic;
        const char* reason;
    };
    const Case cases[] = {
        {"Planckian 800 K", testlights::planckian(800), true, true, "outside 1000-25000 K"},
        {"Planckian 40000 K", testlights::planckian(40000), true, true, "outside 1000-25000 K"},
        {"green band", green, true, true, "beyond +-0.05"},
        {"blue line", blue, false, true, "no correlated colour temperature"},
        {"darkness", core::OneNmSpectrum{}, false, false, "no luminous power"},
        {"a NaN", withNan, false, false, "not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QualityMetrics m = computeMetrics(c.light);
        EXPECT_THAT(m.reason, HasSubstr(c.reason));
        EXPECT_EQ(m.cct.has_value(), c.cct);
        EXPECT_EQ(m.duv.has_value(), c.cct);
        EXPECT_EQ(m.alphaOpic.has_value(), c.melanopic);
        EXPECT_FALSE(m.ra || m.r || m.rf || m.rg || m.rfH || m.rcsH || m.rhsH || m.rfCes ||
                     m.rfSkin || m.annexE);
    }
    const QualityMetrics cold = computeMetrics(testlights::planckian(800));
    // 0.43 K above: the light stops at 380 nm, the locus at 360 nm.
    EXPECT_NEAR(*cold.cct, 800, 1);
    EXPECT_THAT(cold.reason, HasSubstr("CCT 800 K"));
}

// The F2 table typed into the tests is the one the lights folder samples:
// at every 10-nm point the two agree digit for digit.
TEST(QualityMetrics, TheReasonShowsTheDigitsThatPutALightOutOfRange) {
    const std::pair<std::pair<double, double>, std::string> cases[] = {
        {{4000, 0.0500}, ""},
        {{4000, 0.05004}, "Duv 0.05004 is beyond +-0.05"},
        {{4000, -0.050004}, "Duv -0.050004 is beyond +-0.05"},
        {{4000, 0.0612}, "Duv 0.0612 is beyond +-0.05"},
        {{900, 0}, "CCT 900 K is outside 1000-25000 K"},
    };
    for (const auto& [light, start] : cases) {
        const std::string reason = outOfRange(light.first, light.second);
        EXPECT_EQ(reason.substr(0, start.size()), start) << reason;
        EXPECT_EQ(reason.empty(), start.empty()) << reason;
    }
}

TEST(QualityMetrics, TheF2TableHoldsTheLightsFoldersValues) {
    const core::Spectrum bands = core::testdata::light("CIE-F2");
    const core::OneNmSpectrum f2 = testlights::fluorescentF2();
    for (int i = 0; i < core::kBands; ++i) EXPECT_EQ(f2[10 * i], bands[i]) << 380 + 10 * i << " nm";
}

// Tinta's 39 values are point samples at 380, 390, ..., 760 nm: linear in
// between and zero beyond 760 nm.
TEST(QualityMetrics, BandsArePointSamplesAtTheirWavelengths) {
    core::Spectrum bands{};
    for (int i = 0; i < core::kBands; ++i) bands[i] = static_cast<float>(1 + i);
    const core::OneNmSpectrum oneNm = oneNmFromBands(bands);
    EXPECT_EQ(oneNm[0], 1.0f);                // 380 nm
    EXPECT_FLOAT_EQ(oneNm[5], 1.5f);          // 385 nm, half-way
    EXPECT_FLOAT_EQ(oneNm[13], 2.3f);         // 393 nm
    EXPECT_EQ(oneNm[760 - kFirstNm], 39.0f);  // 760 nm
    EXPECT_EQ(oneNm[761 - kFirstNm], 0.0f);   // beyond
    EXPECT_EQ(oneNm[780 - kFirstNm], 0.0f);
}

// Many threads at once, the first call included (each test runs in a process
// of its own, so the tables are made here, concurrently), give the very bits
// of one thread.
TEST(QualityMetrics, ThreadsGiveTheSameBits) {
    std::vector<core::OneNmSpectrum> lights = {testlights::fluorescentF2(),
                                               testlights::illuminantA(),
                                               testlights::planckian(4500), daylight(8000)};
    std::vector<std::vector<QualityMetrics>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&lights, &result] {
            for (const auto& light : lights) result.push_back(computeMetrics(light));
        });
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const QualityMetrics serial = computeMetrics(lights[i]);
        for (const auto& result : results) {
            EXPECT_EQ(result[i].cct, serial.cct);
            EXPECT_EQ(result[i].ra, serial.ra);
            EXPECT_EQ(result[i].r, serial.r);
            EXPECT_EQ(result[i].rf, serial.rf);
            EXPECT_EQ(result[i].rg, serial.rg);
            EXPECT_EQ(result[i].rfH, serial.rfH);
            EXPECT_EQ(result[i].rcsH, serial.rcsH);
            EXPECT_EQ(result[i].rhsH, serial.rhsH);
            EXPECT_EQ(result[i].alphaOpic->der, serial.alphaOpic->der);
            EXPECT_EQ(result[i].rfCes, serial.rfCes);
        }
    }
}

// The bins without the arc tangent are the bins of floor(atan2 / 22.5
// degrees), on random hues and on the points of every edge's two sides.
TEST(QualityMetrics, HueBinsAreWholeStepsOfTheHueAngle) {
    const auto byAngle = [](double a, double b) {
        double degrees = std::atan2(b, a) * 180 / 3.14159265358979323846;
        if (degrees < 0) degrees += 360;
        return static_cast<int>(degrees / 22.5) % 16;
    };
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(-40, 40);
    for (int i = 0; i < 100000; ++i) {
        const double a = coordinate(random), b = coordinate(random);
        ASSERT_EQ(hueBin(a, b), byAngle(a, b)) << a << ", " << b;
    }
    for (int edge = 0; edge < 16; ++edge) {
        for (double offset : {-1e-6, 1e-6}) {
            const double angle = (22.5 * edge + offset) * 3.14159265358979323846 / 180;
            const double a = 30 * std::cos(angle), b = 30 * std::sin(angle);
            EXPECT_EQ(hueBin(a, b), byAngle(a, b)) << "edge " << edge << ", " << offset;
        }
    }
    EXPECT_EQ(hueBin(0, 0), 0);
    // A hue exactly on an edge that a double can hold (the axes and the
    // diagonals) opens the bin it starts: floor(angle / 22.5 degrees).
    const struct {
        double a, b;
        int bin;
    } onEdges[] = {{5, 0, 0},  {5, 5, 2},    {0, 5, 4},   {-5, 5, 6},
                   {-5, 0, 8}, {-5, -5, 10}, {0, -5, 12}, {5, -5, 14}};
    for (const auto& e : onEdges) EXPECT_EQ(hueBin(e.a, e.b), e.bin) << e.a << ", " << e.b;
}

}  // namespace
}  // namespace tinta::metrics
