#include "metrics/sample_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "cie_lights.h"
#include "metrics/sprague.h"

namespace tinta::metrics {
namespace {

// Calls check(a, b, name) for every sum of two SampleSums, side by side.
void forEachSum(const SampleSums& a, const SampleSums& b,
                const std::function<void(double, double, const char*)>& check) {
    const auto xyz = [&](const Xyz& p, const Xyz& q, const char* name) {
        check(p.X, q.X, name), check(p.Y, q.Y, name), check(p.Z, q.Z, name);
    };
    xyz(a.white2, b.white2, "white 2-degree");
    xyz(a.white10, b.white10, "white 10-degree");
    for (int i = 0; i < kTcsCount; ++i) xyz(a.tcs[i], b.tcs[i], "TCS");
    for (int j = 0; j < kCesCount; ++j) xyz(a.ces[j], b.ces[j], "CES");
}

// The Planckian grid against the direct sums, at nodes, between nodes and at
// the ends of the range.  Each sum relative to the light's Y10 (what every
// metric uses) within 2e-8: a colour difference of about 1e-5, far below
// the last published digit of any index; a wrong weight or node would be
// off by 1e-3 or more.
TEST(SampleSums, PlanckianGridMatchesTheDirectSums) {
    for (double kelvin : {1000.0, 1001.7, 1234.5, 2000.0, 2856.0, 3999.9, 4444.4, 5000.0}) {
        SCOPED_TRACE(kelvin);
        const SampleSums grid = sumsOfPlanckian(kelvin);
        const SampleSums direct = sumsOfPlanckianDirect(kelvin);
        forEachSum(grid, direct, [&](double g, double d, const char* name) {
            EXPECT_NEAR(g / grid.white10.Y, d / direct.white10.Y, 2e-8) << name;
        });
    }
}

// The sums on the samples' 5-nm wavelengths against the same sums wavelength
// by wavelength at 1 nm, for CIE F2 with its lines and a Planckian light.
// The two orders of the additions differ by rounding, some 1e-16 of the
// sums; 1e-13 of Y10 leaves room for that, while a wrong interpolation
// weight or a band off by one wavelength shows at 1e-4 or more.
TEST(SampleSums, NodeSumsOfALightAreThe1nmSums) {
    const core::OneNmSpectrum lights[] = {testlights::fluorescentF2(), testlights::planckian(2700)};
    for (const core::OneNmSpectrum& light : lights) {
        const SampleSums nodes = sumsOfLight(light);
        const SampleSums direct = sumsOfLightDirect(light);
        forEachSum(nodes, direct, [&](double n, double d, const char* name) {
            EXPECT_NEAR(n / direct.white10.Y, d / direct.white10.Y, 1e-13) << name;
        });
    }
}

// Sprague's interpolation of the 5-nm values of the CIE 224 samples, with
// the end values repeated, is their published 1-nm table: what makes the
// sums on the 5-nm wavelengths exact.  The table is published to nine
// decimals or fewer; 1e-12 is far below them.
TEST(SampleSums, SpragueInterpolationReproducesThe1nmSamples) {
    const SpectralTables& t = spectralTables();
    for (int j = 0; j < kCesCount; ++j) {
        for (int k = 0; k < kSamples; ++k) {
            const std::array<double, 6> w = spragueWeights(k % 5);
            double value = 0;
            for (int i = 0; i < 6; ++i)
                value += w[i] * t.ces[j][5 * std::clamp(k / 5 - 2 + i, 0, 80)];
            ASSERT_NEAR(value, t.ces[j][k], 1e-12)
                << "CES" << j + 1 << " at " << kFirstNm + k << " nm";
        }
    }
}

}  // namespace
}  // namespace tinta::metrics
