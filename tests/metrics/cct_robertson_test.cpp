#include "metrics/cct_robertson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "metrics/cct_ohno.h"
#include "metrics/robertson_isotemperature.h"

namespace tinta::metrics {
namespace {

// A point on one of the table's isotemperature lines has that line's
// temperature, on the locus and at either side of it: the interpolation
// weight is then exactly 0 or 1.  The last line is the table's edge, where
// rounding decides whether a point off the locus lies inside.
TEST(CctRobertson, APointOnAnIsotemperatureLineHasItsTemperature) {
    const auto& lines = kRobertsonIsotemperatureLines;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const IsotemperatureLine& line = lines[i];
        // Along the line, du = 1 / sqrt(1 + t^2), dv = t du.
        const double du = 1 / std::sqrt(1 + line.slope * line.slope);
        for (double offset : {-0.02, 0.0, 0.02}) {
            SCOPED_TRACE(testing::Message() << line.mired << " mired, offset " << offset);
            const std::optional<double> found =
                cctRobertson1968(line.u + offset * du, line.v + offset * line.slope * du);
            ASSERT_TRUE(found);
            EXPECT_NEAR(*found, 1e6 / line.mired, 1e-9 * 1e6 / line.mired);
        }
    }
}

// Against Planckian radiation itself (Planck's law with c2 = 1.4388e-2 m K
// and the CIE 1931 observer): the table's five decimals and its linear
// steps put it within 0.2 K at 1700-3000 K and within 1.2 K up to 20000 K
// (1.6e-4 of T at most, near 4200 K); 2e-4 of T.  One line off would miss
// by 10-25 mired, some 5 % at 4000 K.
TEST(CctRobertson, FindsThePlanckianLocusWithinItsTablesPrecision) {
    for (double kelvin :
         {1700.0, 2000.0, 2856.0, 3000.0, 4000.0, 4225.0, 5000.0, 6500.0, 10000.0, 20000.0}) {
        SCOPED_TRACE(kelvin);
        const Uv p = planckianUv(kelvin);
        const std::optional<double> found = cctRobertson1968(p.u, p.v);
        ASSERT_TRUE(found);
        EXPECT_NEAR(*found, kelvin, 2e-4 * kelvin);
    }
}

// Beyond the last line, 600 mired, the table gives no temperature.
TEST(CctRobertson, FindsNoneBeyondTheTableOrForNonFiniteInput) {
    const Uv cold = planckianUv(1500);
    EXPECT_FALSE(cctRobertson1968(cold.u, cold.v));
    EXPECT_FALSE(cctRobertson1968(std::numeric_limits<double>::quiet_NaN(), 0.3));
}

}  // namespace
}  // namespace tinta::metrics
