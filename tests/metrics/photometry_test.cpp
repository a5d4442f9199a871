#include "metrics/photometry.h"

#include <gtest/gtest.h>

#include <string>

#include "core/resample.h"
#include "metrics/spectral_tables.h"

namespace tinta::metrics {
namespace {

core::OneNmSpectrum line(int nm, float value) {
    core::OneNmSpectrum light{};
    light[std::size_t(nm - kFirstNm)] = value;
    return light;
}

// 1 W·m⁻² at 555 nm, where y bar is 1, is Km = 683.002 lx; at 550 nm it
// carries l / (h c N_A) = 4.59764 µmol·m⁻²·s⁻¹ of photons, the figure
// horticulture quotes as "4.6 µmol per joule at 550 nm".  A line outside
// 400-700 nm adds nothing to PPFD.
TEST(Photometry, MonochromaticLinesGiveThePublishedFigures) {
    EXPECT_NEAR(photometricSum(line(555, 1)), 683.002, 1e-9);
    EXPECT_NEAR(photosyntheticPhotonFlux(line(550, 1)), 4.59764, 5e-6);
    EXPECT_NEAR(photosyntheticPhotonFlux(line(400, 2)), 2 * 400 / 550.0 * 4.59764, 5e-6);
    EXPECT_NEAR(photosyntheticPhotonFlux(line(700, 1)), 700 / 550.0 * 4.59764, 5e-6);
    EXPECT_EQ(photosyntheticPhotonFlux(line(399, 1)), 0);
    EXPECT_EQ(photosyntheticPhotonFlux(line(701, 1)), 0);
}

TEST(Photometry, GivesOnlyTheQuantitiesOfTheLightsQuantity) {
    const core::OneNmSpectrum light = line(555, 2);
    const double sum = photometricSum(light);
    struct Case {
        core::SpectralQuantity quantity;
        bool illuminance, luminance, flux, ppfd;
    };
    const Case cases[] = {
        {core::SpectralQuantity::Relative, false, false, false, false},
        {core::SpectralQuantity::Irradiance, true, false, false, true},
        {core::SpectralQuantity::Radiance, false, true, false, false},
        {core::SpectralQuantity::Flux, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(core::quantityName(c.quantity)));
        const Photometry p = photometryOf(light, c.quantity);
        EXPECT_EQ(p.illuminance.has_value(), c.illuminance);
        EXPECT_EQ(p.luminance.has_value(), c.luminance);
        EXPECT_EQ(p.luminousFlux.has_value(), c.flux);
        EXPECT_EQ(p.ppfd.has_value(), c.ppfd);
        for (const auto& value : {p.illuminance, p.luminance, p.luminousFlux}) {
            if (value) {
                EXPECT_EQ(*value, sum);
            }
        }
    }
}

}  // namespace
}  // namespace tinta::metrics
