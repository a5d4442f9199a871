// tests/mix/design_test.cpp: the mix designer's geometry and its answers
// where the chromaticity alone fixes the weights.
#include "mix/design.h"

#include <gtest/gtest.h>

#include <cmath>

#include "files/observer_tables.h"
#include "metrics/quality_metrics.h"
#include "metrics/spectral_tables.h"
#include "mix/polytope.h"

namespace tinta::mix {
namespace {

// The tables are read on the first call and kept until the program ends, so every test shares one
// copy and may hold the reference.
const core::ObserverTables& tables() {
    static const core::ObserverTables supplied = files::suppliedObserverTables().value();
    return supplied;
}
const core::LevelRatio& ratios() {
    static const core::LevelRatio loaded = core::loadLevelRatios();
    return loaded;
}

// Index k stands for 380 + k nm. Each value is divided by the radiance at 560 nm, so s[180] is 1
// at any temperature and radiators of different kelvin come out on a comparable scale.
core::OneNmSpectrum planckian(double kelvin) {
    core::OneNmSpectrum s{};
    for (int k = 0; k < core::kOneNmCount; ++k)
        s[std::size_t(k)] =
            float(metrics::planckRadiance(380 + k, kelvin) / metrics::planckRadiance(560, kelvin));
    return s;
}

// A Gaussian line whose value at peakNm is scale. At 6 nm to either side it has fallen to 1/e,
// about 0.37 of scale, which makes it about 10 nm wide at half its height.
core::OneNmSpectrum narrowBand(double peakNm, double scale) {
    core::OneNmSpectrum s{};
    for (int k = 0; k < core::kOneNmCount; ++k) {
        const double d = (380 + k - peakNm) / 6.0;
        s[std::size_t(k)] = float(scale * std::exp(-d * d));
    }
    return s;
}

// The capacity, read as tinta-rate reads it.
Quantity capacity() {
    return {"capacity", kNeedRating,
            [](const MixRating& r) -> std::optional<double> { return r.summary.capacity; }};
}

// The target is the origin: mixPolytope gets only the points, so they are given relative to it. A
// mix is one non-negative weight per point with sum 1, and the vertices are the extreme mixes
// among those that give the point reached.
TEST(MixPolytopeTest, VerticesAreTheBarycentricMixesOfTheTarget) {
    struct Case {
        const char* what;
        std::vector<PlanePoint> points;
        PlanePoint reached;
        std::size_t vertices, directions;
    };
    // In the triangle the weights must be 1/2, 1/4, 1/4: x = -1/2 + 3/4 - 1/4 = 0. The square has
    // four weights and three equations, which leaves one direction, from half of one diagonal's
    // corners to half of the other's. On the chord the weights are 1/3 and 2/3. For the two
    // targets outside, reached is the nearest point of the hull, not the origin.
    const Case cases[] = {
        {"inside a triangle: one mix", {{-1, -1}, {3, -1}, {-1, 3}}, {0, 0}, 1, 0},
        {"inside a square: a segment of mixes", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {0, 0}, 2, 1},
        {"on a chord: the two ends", {{-2, 0}, {1, 0}}, {0, 0}, 1, 0},
        {"outside: the nearest point of the hull", {{1, -1}, {1, 1}, {2, 0}}, {1, 0}, 1, 0},
        {"beyond the end of a chord", {{1, 1}, {2, 2}}, {1, 1}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MixPolytope polytope = mixPolytope(c.points);
        EXPECT_NEAR(polytope.reached[0], c.reached[0], 1e-12);
        EXPECT_NEAR(polytope.reached[1], c.reached[1], 1e-12);
        EXPECT_EQ(polytope.vertices.size(), c.vertices);
        EXPECT_EQ(polytope.directions.size(), c.directions);
        for (const auto& vertex : polytope.vertices) {
            // Each vertex mixes the points to the point reached.
            double x = 0, y = 0, sum = 0;
            for (std::size_t i = 0; i < vertex.size(); ++i) {
                // A channel cannot give negative light, so this holds even where the target lies
                // outside the hull.
                EXPECT_GE(vertex[i], 0);
                x += vertex[i] * c.points[i][0];
                y += vertex[i] * c.points[i][1];
                sum += vertex[i];
            }
            EXPECT_NEAR(sum, 1, 1e-12);
            EXPECT_NEAR(x, polytope.reached[0], 1e-9);
            EXPECT_NEAR(y, polytope.reached[1], 1e-9);
        }
    }
}

// Two chromaticity coordinates and the sum of the weights make three equations for three channels,
// so the objective cannot change the answer. The differing peak heights check that the weights
// make up for the channels' own scales.
TEST(MixDesignTest, ThreeNarrowBandsMeetTheTargetExactly) {
    // Three lines span the whites: one mix reaches each, whatever is asked.
    auto designer = Designer::make({{"blue", narrowBand(455, 1)},
                                    {"green", narrowBand(535, 0.3)},
                                    {"red", narrowBand(620, 2)}},
                                   tables(), ratios());
    ASSERT_TRUE(designer.ok()) << designer.error().message;
    for (const double kelvin : {2700.0, 4000.0, 6500.0}) {
        for (const double duv : {-0.01, 0.0, 0.005}) {
            Problem problem;
            problem.target.cct = kelvin;
            problem.target.duv = duv;
            problem.objective = capacity();
            const Mix mix = designer.value().design(problem);
            ASSERT_TRUE(mix.feasible) << kelvin << " " << duv << ": " << mix.failure;
            // Re-rated on its own, from its spectrum.
            const metrics::QualityMetrics m = metrics::computeMetrics(mix.oneNm);
            // The tolerance is a hundred-thousandth of the target: 0.027 K at 2700 K and 0.065 K
            // at 6500 K.
            EXPECT_NEAR(*m.cct, kelvin, 1e-3 * kelvin * 0.01) << duv;
            EXPECT_NEAR(*m.duv, duv, 2e-6) << kelvin;
            // Only the ratios of the weights matter to the colour; the designer scales them so
            // that the strongest channel is at exactly 1.
            EXPECT_DOUBLE_EQ(*std::max_element(mix.weights.begin(), mix.weights.end()), 1.0);
        }
    }
    // The target may also be given as a chromaticity, with cct and duv left unset. Here the result
    // is read from the rating that comes with the mix.
    Problem xy;
    xy.target.xy = {0.3127, 0.3290};
    xy.objective = capacity();
    const Mix mix = designer.value().design(xy);
    ASSERT_TRUE(mix.feasible) << mix.failure;
    EXPECT_NEAR(mix.rating.colorimetry.x, 0.3127, 2e-6);
    EXPECT_NEAR(mix.rating.colorimetry.y, 0.3290, 2e-6);
}

TEST(MixDesignTest, TwoWhitesOfOneDuvMixAsTheirChromaticitySays) {
    // Planckian radiators at 3000 K and 3400 K: the mix at 3200 K lies on
    // their chord, just below the locus; its weights are those the
    // chromaticity of the mix alone gives, found here by bisection on the
    // CCT of mixes rated one by one.
    const core::OneNmSpectrum warm = planckian(3000), cool = planckian(3400);
    auto designer = Designer::make({{"warm", warm}, {"cool", cool}}, tables(), ratios());
    ASSERT_TRUE(designer.ok());
    // Duv is left unset. Two channels reach only the points of their chord, which runs slightly
    // off the locus, and the mix must still count as feasible.
    Problem problem;
    problem.target.cct = 3200;
    problem.objective = capacity();
    const Mix mix = designer.value().design(problem);
    ASSERT_TRUE(mix.feasible) << mix.failure;

    // The shares add to 1 and apply to the spectra as passed to the designer, so they can be
    // compared with its weights without any rescaling.
    const auto cctOf = [&](double coolShare) {
        core::OneNmSpectrum s{};
        for (std::size_t k = 0; k < s.size(); ++k)
            s[k] = float((1 - coolShare) * warm[k] + coolShare * cool[k]);
        return *metrics::computeMetrics(s).cct;
    };
    double low = 0, high = 1;
    // The CCT rises with the cool share, so a mix below 3200 K moves the lower bound up to the
    // middle and any other moves the upper bound down. Sixty halvings narrow the interval from 1
    // to the limit of a double.
    for (int i = 0; i < 60; ++i) ((cctOf((low + high) / 2) < 3200) ? low : high) = (low + high) / 2;
    const double coolShare = (low + high) / 2;
    // The designer's weights do not add to 1, so the ratio is compared: a cool share of 0.6, for
    // example, would be a ratio of 0.6 / 0.4 = 1.5.
    const double ratio = mix.weights[1] / mix.weights[0];
    EXPECT_NEAR(ratio, coolShare / (1 - coolShare), 2e-3 * ratio);
    EXPECT_NEAR(*mix.rating.quality->cct, 3200, 0.5);
}

// A target out of reach still returns a Mix, with feasible false and the reason in failure. Adding
// red only leads away from 5000 K, so the nearest white is the warm channel alone, the end of the
// chord.
TEST(MixDesignTest, ATargetOutOfReachIsAnAnswerNamingTheNearestWhite) {
    auto designer = Designer::make({{"warm", planckian(2700)}, {"red", narrowBand(630, 1)}},
                                   tables(), ratios());
    ASSERT_TRUE(designer.ok());
    Problem problem;
    problem.target.cct = 5000;
    problem.objective = capacity();
    const Mix mix = designer.value().design(problem);
    EXPECT_FALSE(mix.feasible);
    EXPECT_NE(mix.failure.find("no mix of these channels reaches 5000 K, Duv 0.0000: the nearest "
                               "white they reach is 2700 K"),
              std::string::npos)
        << mix.failure;
}

// Designer::make refuses these before any problem is posed. The counts 1 and 17 lie just outside
// the allowed range. The last two cases differ in the name alone: "dark" gets the word "channel"
// put before it, while "channel 2" already begins with it and is not given it twice.
TEST(MixDesignTest, ChannelsThatCannotMixAreRefused) {
    // The empty braces set every value to 0.
    const core::OneNmSpectrum dark{};
    struct Case {
        std::vector<Channel> channels;
        const char* message;
    };
    const Case cases[] = {
        {{{"one", planckian(3000)}}, "a mix needs 2 to 16 channels, not 1"},
        {std::vector<Channel>(17, Channel{"w", planckian(3000)}),
         "a mix needs 2 to 16 channels, not 17"},
        {{{"warm", planckian(3000)}, {"dark", dark}},
         "channel dark has no luminous power between 380 and 780 nm"},
        {{{"channel 1", planckian(3000)}, {"channel 2", dark}},
         "channel 2 has no luminous power between 380 and 780 nm"},
    };
    for (const Case& c : cases) {
        auto designer = Designer::make(c.channels, tables(), ratios());
        ASSERT_FALSE(designer.ok());
        EXPECT_EQ(designer.error().message, c.message);
    }
}

}  // namespace
}  // namespace tinta::mix
