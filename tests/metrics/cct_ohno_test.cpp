#include "metrics/cct_ohno.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tinta::metrics {
namespace {

// Ohno, LEUKOS 10 (2014) 47-55, the worked example.  His own figures come
// from a 1 %-step table and are good to about 0.05 K; the direct minimum of
// the distance to this locus lies at 6507.50 K, so 0.05 K is the tolerance.
// Duv is published to five decimals: half a unit of the last one.
TEST(CctOhno, MatchesOhnosWorkedExample) {
    const std::optional<CctDuv> found = cctDuvOhno2013(0.1978, 0.3122);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->cct, 6507.47, 0.05);
    EXPECT_NEAR(found->duv, 0.00322, 0.000005);
}

// The independent oracle: the temperature whose locus point is nearest,
// found by a golden-section search on Planck's law summed directly.
CctDuv directSearch(double u, double v) {
    const auto distance = [u, v](double kelvin) {
        const Uv p = planckianUv(kelvin);
        return std::hypot(u - p.u, v - p.v);
    };
    double a = 900, b = 30000;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 80; ++i) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        if (distance(c) < distance(d)) {
            b = d;
        } else {
            a = c;
        }
    }
    const double kelvin = (a + b) / 2;
    const Uv p = planckianUv(kelvin);
    return {kelvin, (v < p.v ? -1 : 1) * distance(kelvin)};
}

// Points off the locus at both sides, near (the triangular solution) and far
// (the parabolic one), across 1000-25000 K.  On 0.1 % table steps the
// triangular solution is off by up to 7e-6 of the temperature (0.03 K at
// 4000 K) and 3e-8 in Duv, the chord's sag; so 1e-5 and 1e-7.  A row off by
// one would miss by 1e-3.
TEST(CctOhno, AgreesWithADirectSearchOfTheLocus) {
    for (double kelvin : {1000.0, 1500.0, 2700.0, 4000.0, 4225.0, 6500.0, 10000.0, 25000.0}) {
        const Uv p = planckianUv(kelvin);
        const Uv q = planckianUv(kelvin * 1.0001);
        // The unit normal of the locus, pointing to larger v.
        double nu = -(q.v - p.v), nv = q.u - p.u;
        const double length = std::hypot(nu, nv);
        nu /= length, nv /= length;
        if (nv < 0) nu = -nu, nv = -nv;
        for (double offset : {-0.05, -0.02, -0.002, 0.0, 0.0015, 0.01, 0.05}) {
            SCOPED_TRACE(testing::Message() << kelvin << " K, offset " << offset);
            const double u = p.u + offset * nu, v = p.v + offset * nv;
            const CctDuv expected = directSearch(u, v);
            const std::optional<CctDuv> found = cctDuvOhno2013(u, v);
            ASSERT_TRUE(found);
            EXPECT_NEAR(found->cct, expected.cct, 1e-5 * expected.cct);
            EXPECT_NEAR(found->duv, expected.duv, 1e-7);
        }
    }
}

// Far from any white, the nearest point of the locus is an end of the
// table, and there is no CCT to give.
TEST(CctOhno, FindsNoneAtTheEndsOfTheTableOrForNonFiniteInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double u, v;
    };
    const Case cases[] = {
        {"deep red, beyond 500 K", 0.62, 0.35},
        {"deep blue, beyond 100000 K", 0.10, 0.10},
        {"NaN", nan, 0.3},
        {"infinite", 0.2, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(cctDuvOhno2013(c.u, c.v));
    }
}

}  // namespace
}  // namespace tinta::metrics
