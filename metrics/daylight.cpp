/*
 * Follows the daylight locus from temperature through chromaticity to the component weights, each
 * step feeding the next.
 */
#include "metrics/daylight.h"

#include <cmath>

namespace tinta::metrics {

DaylightFactors daylightFactors(double kelvin) {
    const double t = kelvin, t2 = t * t, t3 = t2 * t;
    const double xD = t <= 7000 ? -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063
                                : -2.0064e9 / t3 + 1.9018e6 / t2 + 0.24748e3 / t + 0.237040;
    const double yD = -3.000 * xD * xD + 2.870 * xD - 0.275;
    const double m = 0.0241 + 0.2562 * xD - 0.7341 * yD;
    const double m1 = (-1.3515 - 1.7703 * xD + 5.9114 * yD) / m;
    const double m2 = (0.0300 - 31.4424 * xD + 30.0717 * yD) / m;
    // At 5000 K, x_D is 0.3457, y_D 0.3587 and m -0.1506, which gives -1.040 and 0.367.
    return {std::round(m1 * 1000) / 1000, std::round(m2 * 1000) / 1000};
}

}  // namespace tinta::metrics
