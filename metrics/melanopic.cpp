/*
 * Divides out luminous power and then D65's efficacy, so brightness cancels and D65 itself gives
 * about 1.
 */
#include "metrics/melanopic.h"

namespace tinta::metrics {

double melanopicDer(double melanopic, double luminousSum) {
    constexpr double kMaximumLuminousEfficacy = 683;      // lm/W
    constexpr double kD65Efficacy = 1.32621318911359e-3;  // W/lm
    return melanopic / (kMaximumLuminousEfficacy * luminousSum) / kD65Efficacy;
}

}  // namespace tinta::metrics
