#include "metrics/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tinta::metrics {
namespace {

// How many representable floats lie between a and the correctly rounded
// exact value (computed in double).
double ulps(float a, double exact) {
    const float rounded = static_cast<float>(exact);
    if (a == rounded) return 0;
    const float magnitude = std::fabs(rounded);
    return std::fabs(double(a) - double(rounded)) /
           (double(std::nextafter(magnitude, INFINITY)) - double(magnitude));
}

// The vector exp, log and log1p against the double-precision library, on
// the ranges the appearance model feeds them (and beyond), eight lanes of
// different values.  Units in the last place of the correctly rounded
// value: two for exp, three for log, four for log1p (its correction adds
// roundings); the most that 160,000 values each showed, and far less than
// any mistake in a coefficient or in the reduction, which costs thousands.
TEST(VectorMath, MatchesTheLibraryWithinAFewUnitsInTheLastPlace) {
    std::mt19937_64 random(7);
    for (int trial = 0; trial < 20000; ++trial) {
        simd::F8 logIn, expIn, log1pIn;
        for (int l = 0; l < simd::kLanes; ++l) {
            logIn[l] = static_cast<float>(
                std::pow(10.0, std::uniform_real_distribution<double>(-37, 38)(random)));
            expIn[l] = static_cast<float>(std::uniform_real_distribution<double>(-87, 88)(random));
            log1pIn[l] = static_cast<float>(
                std::pow(10.0, std::uniform_real_distribution<double>(-7, 3)(random)));
        }
        const simd::F8 logOut = simd::log(logIn), expOut = simd::exp(expIn),
                       log1pOut = simd::log1p(log1pIn);
        for (int l = 0; l < simd::kLanes; ++l) {
            ASSERT_LE(ulps(logOut[l], std::log(double(logIn[l]))), 3) << "log " << logIn[l];
            ASSERT_LE(ulps(expOut[l], std::exp(double(expIn[l]))), 2) << "exp " << expIn[l];
            ASSERT_LE(ulps(log1pOut[l], std::log1p(double(log1pIn[l]))), 4)
                << "log1p " << log1pIn[l];
        }
    }
}

TEST(VectorMath, HandlesTheEdgesTheModelMeets) {
    const simd::F8 x = {1.0f, 0.0f, -100.0f, 2.0f, 0.5f, -0.5f, 10.0f, -10.0f};
    const simd::F8 e = simd::exp(x);
    EXPECT_LE(ulps(e[0], std::exp(1.0)), 2);
    EXPECT_EQ(e[1], 1.0f);
    EXPECT_EQ(e[2], 0.0f);  // below -87: nothing that the model could tell from 0
    EXPECT_EQ(simd::log(simd::splat(1.0f))[0], 0.0f);
    EXPECT_EQ(simd::log1p(simd::splat(0.0f))[0], 0.0f);
    EXPECT_EQ(simd::sqrt(x)[3], std::sqrt(2.0f));
}

}  // namespace
}  // namespace tinta::metrics
