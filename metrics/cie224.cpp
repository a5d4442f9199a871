#include "metrics/cie224.h"

#include <cmath>
#include <numbers>

#include "metrics/ciecam02.h"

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

int hueBin(const Cam02Ucs& c) {
    double degrees = std::atan2(c.b, c.a) * (180 / std::numbers::pi);
    if (degrees < 0) degrees += 360;
    const int bin = static_cast<int>(degrees / 22.5);
    return bin < kHueBins ? bin : kHueBins - 1;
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

}  // namespace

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
    double sumOfDifferences = 0;
    for (int j = 0; j < kCesCount; ++j) {
        const double deltaE =
            std::sqrt(std::pow(t[j].J - r[j].J, 2) + std::pow(t[j].a - r[j].a, 2) +
                      std::pow(t[j].b - r[j].b, 2));
        sumOfDifferences += deltaE;
        Bin& bin = bins[hueBin(r[j])];
        ++bin.count;
        bin.deltaE += deltaE;
        bin.testA += t[j].a, bin.testB += t[j].b;
        bin.referenceA += r[j].a, bin.referenceB += r[j].b;
    }

    ColourFidelity fidelity;
    fidelity.rf = fidelityFromDifference(sumOfDifferences / kCesCount);
    std::array<double, kHueBins> testA{}, testB{}, referenceA{}, referenceB{};
    for (int j = 0; j < kHueBins; ++j) {
        const Bin& bin = bins[j];
        if (bin.count == 0) return std::nullopt;
        testA[j] = bin.testA / bin.count, testB[j] = bin.testB / bin.count;
        referenceA[j] = bin.referenceA / bin.count, referenceB[j] = bin.referenceB / bin.count;
        fidelity.rfH[j] = fidelityFromDifference(bin.deltaE / bin.count);
        // ANSI/IES TM-30-20, section 4.4: the chroma shift, projected on the
        // direction that bisects the bin.
        const double middle = (22.5 * j + 11.25) * (std::numbers::pi / 180);
        const double shift = (testA[j] - referenceA[j]) * std::cos(middle) +
                             (testB[j] - referenceB[j]) * std::sin(middle);
        fidelity.rcsH[j] = 100 * shift / std::hypot(referenceA[j], referenceB[j]);
    }
    fidelity.rg = 100 * polygonArea(testA, testB) / polygonArea(referenceA, referenceB);
    return fidelity;
}

}  // namespace tinta::metrics
