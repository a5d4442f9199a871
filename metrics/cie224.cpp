#include "metrics/cie224.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "metrics/ciecam02.h"
#include "metrics/vector_math.h"

namespace tinta::metrics {
namespace {

Xyz scaled(const Xyz& c, double factor) { return {c.X * factor, c.Y * factor, c.Z * factor}; }

// Both lights' samples in CAM02-UCS, each light scaled to Y10 = 100.
std::array<Cam02Ucs, kCesCount> appearance(const SampleSums& light) {
    const double factor = 100 / light.white10.Y;
    const Cam02White white = cam02White(scaled(light.white10, factor));
    std::array<Cam02Ucs, kCesCount> samples;
    cam02Ucs(light.ces, factor, white, samples);
    return samples;
}

// The shoelace area of the polygon through the bin means, in bin order.
double polygonArea(const std::array<double, kHueBins>& a, const std::array<double, kHueBins>& b) {
    double twice = 0;
    for (int j = 0; j < kHueBins; ++j) {
        const int next = (j + 1) % kHueBins;
        twice += a[j] * b[next] - b[j] * a[next];
    }
    return twice / 2;
}

// fidelityFromDifference of every sample, four at a time: 10 ln(1 + e^x)
// on the vector exp and log1p, within a few units in the last place of the
// scalar form.  Built for AVX2 as well as the baseline, chosen when the
// program starts; both give the same bits (no fused multiply-add in either).
constexpr int kPaddedSamples = (kCesCount + simd::kLanes - 1) / simd::kLanes * simd::kLanes;

__attribute__((target_clones("avx2", "default"))) void sampleFidelity(
    const double (&deltaE)[kPaddedSamples], double (&fidelity)[kPaddedSamples]) {
    using simd::D4;
    for (int j = 0; j < kPaddedSamples; j += simd::kLanes) {
        const D4 difference = {deltaE[j], deltaE[j + 1], deltaE[j + 2], deltaE[j + 3]};
        const D4 value = 10.0 * simd::log1p(simd::exp((100.0 - 6.73 * difference) / 10.0));
        for (int lane = 0; lane < simd::kLanes; ++lane) fidelity[j + lane] = value[lane];
    }
}

}  // namespace

int hueBin(double a, double b) {
    // Turned by quarter turns into 0 <= angle < 90 degrees (x > 0, y >= 0),
    // then compared with the bin edges at 22.5, 45 and 67.5 degrees: the
    // same bins as floor(atan2(b, a) / 22.5 degrees), without the arc
    // tangent.  Only a hue within rounding of an edge could fall otherwise.
    constexpr double kTan22 = 0.41421356237309504880;  // tan 22.5 degrees
    constexpr double kTan67 = 2.41421356237309504880;  // tan 67.5 degrees
    int quarter = 0;
    double x = a, y = b;
    if (a > 0 && b >= 0) {
        quarter = 0;
    } else if (a <= 0 && b > 0) {
        quarter = 1, x = b, y = -a;
    } else if (a < 0 && b <= 0) {
        quarter = 2, x = -a, y = -b;
    } else if (a >= 0 && b < 0) {
        quarter = 3, x = -b, y = a;
    } else {
        return 0;  // a = b = 0
    }
    const int step = y < kTan22 * x ? 0 : y < x ? 1 : y < kTan67 * x ? 2 : 3;
    return 4 * quarter + step;
}

double fidelityFromDifference(double deltaE) {
    return 10.0 * std::log(std::exp((100.0 - 6.73 * deltaE) / 10.0) + 1.0);
}

std::optional<ColourFidelity> cie224(const SampleSums& test, const SampleSums& reference) {
    if (!(test.white10.Y > 0) || !(reference.white10.Y > 0)) return std::nullopt;
    const std::array<Cam02Ucs, kCesCount> t = appearance(test);
    const std::array<Cam02Ucs, kCesCount> r = appearance(reference);

    struct Bin {
        int count = 0;
        double deltaE = 0, testA = 0, testB = 0, referenceA = 0, referenceB = 0;
    };
    std::array<Bin, kHueBins> bins{};
    ColourFidelity fidelity;
    double differences[kPaddedSamples] = {};
    double sumOfDifferences = 0;
    for (int j = 0; j < kCesCount; ++j) {
        const double deltaE =
            std::sqrt(std::pow(t[j].J - r[j].J, 2) + std::pow(t[j].a - r[j].a, 2) +
                      std::pow(t[j].b - r[j].b, 2));
        sumOfDifferences += deltaE;
        differences[j] = deltaE;
        Bin& bin = bins[hueBin(r[j].a, r[j].b)];
        ++bin.count;
        bin.deltaE += deltaE;
        bin.testA += t[j].a, bin.testB += t[j].b;
        bin.referenceA += r[j].a, bin.referenceB += r[j].b;
    }

    fidelity.rf = fidelityFromDifference(sumOfDifferences / kCesCount);
    double sampleValues[kPaddedSamples];
    sampleFidelity(differences, sampleValues);
    std::copy_n(sampleValues, kCesCount, fidelity.rfCes.begin());
    std::array<double, kHueBins> testA{}, testB{}, referenceA{}, referenceB{};
    bool everyBin = true;
    for (int j = 0; j < kHueBins; ++j) {
        const Bin& bin = bins[j];
        if (bin.count == 0) {
            everyBin = false;
            continue;
        }
        testA[j] = bin.testA / bin.count, testB[j] = bin.testB / bin.count;
        referenceA[j] = bin.referenceA / bin.count, referenceB[j] = bin.referenceB / bin.count;
        fidelity.rfH[j] = fidelityFromDifference(bin.deltaE / bin.count);
        // ANSI/IES TM-30-20, the local chroma shift Rcs,hj and the local
        // hue shift Rhs,hj: the shift of the bin's mean from the reference's
        // mean, over the reference mean's chroma, projected on the direction
        // that bisects the bin (chroma, in %) and on the tangent there,
        // counter-clockwise (hue, a fraction; positive from red towards
        // yellow).  Both refer to the bin's centre, not to the reference
        // mean's own hue, so the colour vector graphic puts the test mean
        // at (1 + Rcs,hj) along the centre and Rhs,hj across it.
        const double middle = (22.5 * j + 11.25) * (std::numbers::pi / 180);
        const double deltaA = testA[j] - referenceA[j];
        const double deltaB = testB[j] - referenceB[j];
        const double chroma = std::hypot(referenceA[j], referenceB[j]);
        fidelity.rcsH[j] = 100 * (deltaA * std::cos(middle) + deltaB * std::sin(middle)) / chroma;
        fidelity.rhsH[j] = (-deltaA * std::sin(middle) + deltaB * std::cos(middle)) / chroma;
    }
    if (everyBin)
        fidelity.rg = 100 * polygonArea(testA, testB) / polygonArea(referenceA, referenceB);
    return fidelity;
}

}  // namespace tinta::metrics
