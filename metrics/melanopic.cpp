#include "metrics/melanopic.h"

namespace tinta::metrics {

double melanopicSum(LightSpan light) {
    const Samples& mel = spectralTables().melanopic;
    double sum = 0;
    for (int k = 0; k < kSamples; ++k) sum += light[k] * mel[k];
    return sum;
}

double melanopicDer(double melanopic, double luminousSum) {
    constexpr double kMaximumLuminousEfficacy = 683;      // lm/W
    constexpr double kD65Efficacy = 1.32621318911359e-3;  // W/lm
    return melanopic / (kMaximumLuminousEfficacy * luminousSum) / kD65Efficacy;
}

}  // namespace tinta::metrics
