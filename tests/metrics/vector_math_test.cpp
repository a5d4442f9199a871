#include "metrics/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tinta::metrics {
namespace {

// How many representable doubles lie between a and b.
double ulps(double a, double b) {
    if (a == b) return 0;
    return std::fabs(a - b) / (std::nextafter(std::fabs(b), INFINITY) - std::fabs(b));
}

// The vector exp, log and log1p against the C library's, on the ranges the
// appearance model feeds them (and beyond), four lanes of different values.
// Two units in the last place for exp and log, four for log1p (its
// correction adds roundings): more than rounding, less than any mistake in
// a coefficient or in the reduction, which would cost thousands.
TEST(VectorMath, MatchesTheLibraryWithinTwoUnitsInTheLastPlace) {
    std::mt19937_64 random(7);
    for (int trial = 0; trial < 20000; ++trial) {
        simd::D4 logIn, expIn, log1pIn;
        for (int l = 0; l < simd::kLanes; ++l) {
            logIn[l] = std::pow(10.0, std::uniform_real_distribution<double>(-300, 300)(random));
            expIn[l] = std::uniform_real_distribution<double>(-700, 700)(random);
            log1pIn[l] = std::pow(10.0, std::uniform_real_distribution<double>(-12, 3)(random));
        }
        const simd::D4 logOut = simd::log(logIn), expOut = simd::exp(expIn),
                       log1pOut = simd::log1p(log1pIn);
        for (int l = 0; l < simd::kLanes; ++l) {
            ASSERT_LE(ulps(logOut[l], std::log(logIn[l])), 2) << "log " << logIn[l];
            ASSERT_LE(ulps(expOut[l], std::exp(expIn[l])), 2) << "exp " << expIn[l];
            ASSERT_LE(ulps(log1pOut[l], std::log1p(log1pIn[l])), 4) << "log1p " << log1pIn[l];
        }
    }
}

TEST(VectorMath, HandlesTheEdgesTheModelMeets) {
    const simd::D4 x = {1.0, 0.0, -750.0, 2.0};
    const simd::D4 e = simd::exp(x);
    EXPECT_LE(ulps(e[0], std::exp(1.0)), 2);
    EXPECT_EQ(e[1], 1.0);
    EXPECT_EQ(e[2], 0.0);  // below -700: nothing that the model could tell from 0
    EXPECT_EQ(simd::log(simd::splat(1.0))[0], 0.0);
    EXPECT_EQ(simd::log1p(simd::splat(0.0))[0], 0.0);
    EXPECT_EQ(simd::sqrt(x)[3], std::sqrt(2.0));
}

}  // namespace
}  // namespace tinta::metrics
