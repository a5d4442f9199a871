#include "core/colorimetry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_data.h"

namespace tinta::core {
namespace {

using testing::HasSubstr;

Result<LightColorimetry> colorimetryOf(const Spectrum& s) {
    return computeColorimetry(s, expandSpectrum(s), testdata::shippedTables());
}

// Published CIE 15 chromaticities of the standard illuminants.  The program
// sees each light only at 380, 390, ..., 760 nm and holds every sample over
// the next 9 nm, which shifts the power on average 4.5 nm to the red and
// misses the detail between samples; with these lights that moves x and y by
// up to 0.0035 from the published values (D65 gives 0.3146, 0.3324; A gives
// 0.4502, 0.4084).  0.005 allows for that and still catches a wrong table, a
// swapped channel or a misplaced bin, which move them by 0.01 or more.
TEST(ComputeColorimetry, GivesThePublishedChromaticityOfTheCieLights) {
    struct Case {
        const char* light;
        double x, y;
    };
    const Case cases[] = {
        {"CIE-D65", 0.3127, 0.3290},
        {"CIE-A", 0.4476, 0.4074},
        {"CIE-E", 1.0 / 3, 1.0 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        const auto result = colorimetryOf(testdata::light(c.light));
        ASSERT_TRUE(result.ok()) << result.error().message;
        EXPECT_NEAR(result.value().x, c.x, 0.005);
        EXPECT_NEAR(result.value().y, c.y, 0.005);
    }
}

TEST(ComputeColorimetry, EqualPowerLooksWhite) {
    const auto result = colorimetryOf(testdata::equiEnergy());
    ASSERT_TRUE(result.ok()) << result.error().message;
    const LightColorimetry& c = result.value();
    EXPECT_NEAR(c.x, 1.0 / 3, 1e-3);
    EXPECT_NEAR(c.y, 1.0 / 3, 1e-3);
    EXPECT_FLOAT_EQ(c.totalPower, 39 * 10 * 100.0f);
    // 683 lm/W times the mean of YBar over 380 ... 769 nm.
    EXPECT_NEAR(c.efficacy, 683.0 * 106.857 / 390, 0.5);
    EXPECT_EQ(std::max({c.red, c.green, c.blue}), 255);
    EXPECT_GE(std::min({c.red, c.green, c.blue}), 240);
}

// Scaling by 10 is not exact in single precision: each of the 390 products
// and running sums rounds anew, a relative error of at most about
// 390 * 2^-24 = 2.3e-5.
TEST(ComputeColorimetry, DoesNotDependOnTheScaleOfTheSpectrum) {
    for (const char* name : {"CIE-A", "CIE-F2", "CIE-LED-B3"}) {
        SCOPED_TRACE(name);
        const Spectrum s = testdata::light(name);
        Spectrum scaled = s;
        for (float& value : scaled) value *= 10;
        const LightColorimetry a = colorimetryOf(s).value();
        const LightColorimetry b = colorimetryOf(scaled).value();
        const auto same = [](float p, float q) { EXPECT_NEAR(p, q, std::fabs(p) * 3e-5); };
        same(a.x, b.x);
        same(a.y, b.y);
        same(a.un, b.un);
        same(a.vn, b.vn);
        same(a.efficacy, b.efficacy);
        EXPECT_NEAR(a.red, b.red, 1);
        EXPECT_NEAR(a.green, b.green, 1);
        EXPECT_NEAR(a.blue, b.blue, 1);
    }
}

TEST(ComputeColorimetry, FloorsANegativeRedChannel) {
    Spectrum violet;
    violet.fill(0.1f);
    violet[4] = violet[5] = violet[6] = 9999.9f;  // 420 ... 440 nm
    const auto result = colorimetryOf(violet);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result.value().red, 0);
    EXPECT_EQ(result.value().blue, 255);
}

TEST(ComputeColorimetry, RefusesALightItCannotMeasure) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string name;
        Spectrum spectrum;
        std::string message;
    };
    Spectrum zero{}, cancel{}, huge, notANumber = testdata::equiEnergy();
    cancel[0] = 1;
    cancel[1] = -1;
    huge.fill(1e37f);
    notANumber[3] = nan;
    const Case cases[] = {
        {"zero", zero, "the light has no power: every value is 0"},
        {"cancel", cancel, "the light's values add up to a total power of 0"},
        {"huge", huge, "the light's total power overflows single precision"},
        {"NaN", notANumber, "the light's value at 410 nm is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = colorimetryOf(c.spectrum);
        ASSERT_FALSE(result.ok());
        EXPECT_THAT(result.error().message, HasSubstr(c.message));
    }
}

}  // namespace
}  // namespace tinta::core
