#include "metrics/sample_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "cie_lights.h"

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

// The single-precision sums of a light against the same sums in double,
// here for CIE F2 with its lines.  Single precision over 401 terms holds
// about 1e-6 of the light's Y; 1e-5 leaves room for the ordering of the
// additions and catches a product table that is off by one wavelength.
TEST(SampleSums, SinglePrecisionSumsOfALightAreCloseToDouble) {
    const core::OneNmSpectrum f2 = testlights::fluorescentF2();
    const SampleSums single = sumsOfLight(f2);
    const SpectralTables& t = spectralTables();
    SampleSums exact;
    for (int k = 0; k < kSamples; ++k) {
        const auto add = [&](Xyz& sum, double power, const std::array<Samples, 3>& cmf) {
            sum.X += power * cmf[0][k], sum.Y += power * cmf[1][k], sum.Z += power * cmf[2][k];
        };
        add(exact.white2, f2[k], t.cmf2);
        add(exact.white10, f2[k], t.cmf10);
        for (int i = 0; i < kTcsCount; ++i) add(exact.tcs[i], f2[k] * t.tcs[i][k], t.cmf2);
        for (int j = 0; j < kCesCount; ++j) add(exact.ces[j], f2[k] * t.ces[j][k], t.cmf10);
    }
    forEachSum(single, exact, [&](double s, double e, const char* name) {
        EXPECT_NEAR(s / exact.white10.Y, e / exact.white10.Y, 1e-5) << name;
    });
}

}  // namespace
}  // namespace tinta::metrics
