#include "metrics/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tinta::metrics {
namespace {

// How many representable doubles lie between a and the correctly rounded
// exact value (computed in the 64-bit mantissa of long double).
double ulps(double a, long double exact) {
    const double rounded = static_cast<double>(exact);
    if (a == rounded) return 0;
    const double magnitude = std::fabs(rounded);
    return std::fabs(a - rounded) / (std::nextafter(magnitude, INFINITY) - magnitude);
}

// The vector exp, log and log1p against the long-double library, on the
// ranges the appearance model feeds them (and beyond), four lanes of
// different values.  Units in the last place of the correctly rounded
// value: two for exp, three for log, four for log1p (its correction adds
// roundings), the most that 800,000 values each showed; a mistake in a
// coefficient or in the reduction costs thousands.
TEST(VectorMath, MatchesTheLibraryWithinAFewUnitsInTheLastPlace) {
    std::mt19937_64 random(7);
    for (int trial = 0; trial < 20000; ++trial) {
        simd::D4 logIn, expIn, log1pIn;
        for (int l = 0; l < simd::kLanes; ++l) {
            logIn[l] = std::pow(10.0, std::uniform_real_distribution<double>(-300, 300)(random));
            expIn[l] = std::uniform_real_distribution<double>(-700, 700)(random);
            log1pIn[l] = std::pow(10.0, std::uniform_real_distribution<double>(-17, 3)(random));
        }
        const simd::D4 logOut = simd::log(logIn), expOut = simd::exp(expIn),
                       log1pOut = simd::log1p(log1pIn);
        for (int l = 0; l < simd::kLanes; ++l) {
            ASSERT_LE(ulps(logOut[l], std::log(static_cast<long double>(logIn[l]))), 3)
                << "log " << logIn[l];
            ASSERT_LE(ulps(expOut[l], std::exp(static_cast<long double>(expIn[l]))), 2)
                << "exp " << expIn[l];
            ASSERT_LE(ulps(log1pOut[l], std::log1p(static_cast<long double>(log1pIn[l]))), 4)
                << "log1p " << log1pIn[l];
        }
    }
}

TEST(VectorMath, HandlesTheEdgesTheModelMeets) {
    const simd::D4 x = {1.0, 0.0, -800.0, 2.0};
    const simd::D4 e = simd::exp(x);
    EXPECT_LE(ulps(e[0], std::exp(1.0L)), 2);
    EXPECT_EQ(e[1], 1.0);
    EXPECT_EQ(e[2], 0.0);  // below -708: nothing that the model could tell from 0
    EXPECT_EQ(simd::log(simd::splat(1.0))[0], 0.0);
    EXPECT_EQ(simd::log1p(simd::splat(0.0))[0], 0.0);
    EXPECT_EQ(simd::sqrt(x)[3], std::sqrt(2.0));
}

}  // namespace
}  // namespace tinta::metrics
