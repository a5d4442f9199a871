/*
 * Chooses a reference by temperature and returns its sums, not a spectrum; sums are linear in the
 * light, so they can be mixed directly.
 */
#include "metrics/reference_illuminant.h"

#include "metrics/daylight.h"

namespace tinta::metrics {
namespace {

SampleSums daylight(double kelvin) {
    const DaylightFactors f = daylightFactors(kelvin);
    return sumsOfDaylight(f.m1, f.m2);
}

}  // namespace

SampleSums referenceCie13_3(double kelvin) {
    return kelvin < 5000 ? sumsOfPlanckian(kelvin) : daylight(kelvin);
}

SampleSums referenceCie224(double kelvin) {
    if (kelvin < 4000) return sumsOfPlanckian(kelvin);
    if (kelvin > 5000) return daylight(kelvin);
    const SampleSums planckian = sumsOfPlanckian(kelvin);
    const SampleSums day = daylight(kelvin);
    const double m = (kelvin - 4000) / 1000;
    // At 4500 K, m is 0.5 and each part supplies half of the mixture's Y10 of 1.
    return mixSums((1 - m) / planckian.white10.Y, planckian, m / day.white10.Y, day);
}

}  // namespace tinta::metrics
