#include "metrics/alpha_opic.h"

#include <gtest/gtest.h>

#include "cie_lights.h"
#include "metrics/quality_metrics.h"

namespace tinta::metrics {
namespace {

using core::SpectralQuantity;

constexpr int kMelanopic = int(AlphaOpic::Melanopic);

// CIE D65 from its 5-nm table, linear to 1 nm.
core::OneNmSpectrum d65() {
    core::OneNmSpectrum light{};
    for (int k = 0; k < kSamples; ++k) light[k] = static_cast<float>(spectralTables().d65[k]);
    return light;
}

// The light scaled so that Km sum S V, summed here wavelength by wavelength,
// is lux: an irradiance of that illuminance in W/(m2 nm).
core::OneNmSpectrum atIlluminance(core::OneNmSpectrum light, double lux) {
    double luminous = 0;
    for (int k = 0; k < kSamples; ++k) luminous += light[k] * spectralTables().cmf2[1][k];
    const double factor = lux / (kMaximumLuminousEfficacy * luminous);
    for (float& value : light) value = static_cast<float>(value * factor);
    return light;
}

AlphaOpicQuantities quantitiesOf(const core::OneNmSpectrum& light, SpectralQuantity quantity) {
    return *computeMetrics(light, {}, quantity).alphaOpic;
}

// K_alpha,v^D65 at full precision, as CIE D65 (5 nm, linear to 1 nm) and
// Km = 683.002 lm/W give them to eight decimals, and as S 026 rounds them.
TEST(AlphaOpic, DaylightEfficaciesAreThoseOfD65) {
    const double full[kAlphaOpics] = {0.81728910, 1.45582537, 1.62890668, 1.44970262, 1.32621231};
    const double rounded[kAlphaOpics] = {0.8173, 1.4558, 1.6289, 1.4497, 1.3262};
    for (int a = 0; a < kAlphaOpics; ++a) {
        SCOPED_TRACE(a);
        EXPECT_NEAR(daylightEfficacies()[a], full[a], 5e-9);
        EXPECT_NEAR(daylightEfficacies()[a], rounded[a], 5e-5);
    }
}

// D65 at 100 lx has every alpha-opic EDI 100 lx and every DER 1, by the
// definition of the constants; each quantity is K_alpha,v^D65 times 100 lx.
TEST(AlphaOpic, D65At100LuxHasEveryEdi100Lux) {
    const AlphaOpicQuantities q =
        quantitiesOf(atIlluminance(d65(), 100), SpectralQuantity::Irradiance);
    ASSERT_TRUE(q.quantity && q.edi);
    for (int a = 0; a < kAlphaOpics; ++a) {
        SCOPED_TRACE(a);
        EXPECT_NEAR((*q.edi)[a], 100, 100 * 1e-5);
        EXPECT_NEAR(q.der[a], 1, 1e-6);
        EXPECT_NEAR(q.elr[a], daylightEfficacies()[a], 1e-6);
        EXPECT_NEAR((*q.quantity)[a], 100 * daylightEfficacies()[a], 1e-3);
    }
}

// CIE illuminant A at its 5-nm wavelengths, linear to 1 nm as D65 is.
core::OneNmSpectrum illuminantA5nm() {
    const core::OneNmSpectrum exact = testlights::illuminantA();
    core::OneNmSpectrum light{};
    for (int k = 0; k < kSamples; ++k) {
        const int below = k - k % 5, above = k % 5 == 0 ? k : below + 5;
        light[k] = static_cast<float>(exact[below] + (k % 5) / 5.0 * (exact[above] - exact[below]));
    }
    return light;
}

// CIE illuminant A, on 5-nm values as D65's K_alpha,v^D65 are: mel-DER
// 0.4958 as a relative light, and mel-EDI 247.89 lx at 500 lx (S 026's
// figures, half a unit of their last digit; the 1-nm formula gives 0.49575
// and 247.873 lx).
TEST(AlphaOpic, IlluminantAHasThePublishedMelanopicValues) {
    const AlphaOpicQuantities relative = quantitiesOf(illuminantA5nm(), SpectralQuantity::Relative);
    EXPECT_NEAR(relative.der[kMelanopic], 0.4958, 0.00005);
    EXPECT_FALSE(relative.quantity || relative.edi);
    const AlphaOpicQuantities at500 =
        quantitiesOf(atIlluminance(illuminantA5nm(), 500), SpectralQuantity::Irradiance);
    EXPECT_NEAR((*at500.edi)[kMelanopic], 247.89, 0.005);
    EXPECT_NEAR(at500.der[kMelanopic], relative.der[kMelanopic], 1e-7);
}

// Scaling a relative light changes no ratio; scaling an absolute one by k
// scales its quantities and EDIs by k, of every quantity alike (a radiance
// gives cd/m2 and a flux lm by the same sums).  A power of two keeps every
// bit; other factors round each value by up to 6e-8 of itself.
TEST(AlphaOpic, ScalingScalesOnlyTheAbsoluteQuantities) {
    const core::OneNmSpectrum f2 = testlights::fluorescentF2();
    const AlphaOpicQuantities base = quantitiesOf(f2, SpectralQuantity::Irradiance);
    for (const SpectralQuantity quantity :
         {SpectralQuantity::Relative, SpectralQuantity::Irradiance, SpectralQuantity::Radiance,
          SpectralQuantity::Flux}) {
        for (const float k : {0x1p-10f, 8.0f, 3.3e-4f, 0.37f, 2.5e4f}) {
            SCOPED_TRACE(testing::Message() << quantityName(quantity) << " x " << k);
            core::OneNmSpectrum light = f2;
            for (float& value : light) value *= k;
            const AlphaOpicQuantities q = quantitiesOf(light, quantity);
            ASSERT_EQ(q.edi.has_value(), core::isAbsolute(quantity));
            ASSERT_EQ(q.quantity.has_value(), core::isAbsolute(quantity));
            for (int a = 0; a < kAlphaOpics; ++a) {
                EXPECT_NEAR(q.elr[a], base.elr[a], 1e-7 * base.elr[a]);
                EXPECT_NEAR(q.der[a], base.der[a], 1e-7 * base.der[a]);
                if (!q.edi) continue;
                EXPECT_NEAR((*q.edi)[a], k * (*base.edi)[a], 1e-6 * k * (*base.edi)[a]);
                EXPECT_NEAR((*q.quantity)[a], k * (*base.quantity)[a],
                            1e-6 * k * (*base.quantity)[a]);
            }
        }
    }
}

}  // namespace
}  // namespace tinta::metrics
