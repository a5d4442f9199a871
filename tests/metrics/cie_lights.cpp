/*
 * Builds three test lights as spectra with one float per nanometre, one interpolated from a 5-nm
 * table and two computed from a formula at each wavelength. The calls share nothing but the
 * constant table. Their scales differ: the table's own, 100 at 560 nm, and 1 at the largest
 * sample.
 */
#include "cie_lights.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "metrics/spectral_tables.h"

namespace tinta::metrics::testlights {

core::OneNmSpectrum fluorescentF2() {
    // CIE 15:2004, Table T.6.1 (CIE dataset "Relative spectral power
    // distributions of illuminants representing typical fluorescent lamps",
    // DOI 10.25039/CIE.DS.ukaymjdn), FL2 at 380, 385, ..., 780 nm.
    static constexpr std::array<float, 81> kFl2 = {
        1.18f,  1.48f,  1.84f,  2.15f,  3.44f,  15.69f, 3.85f,  3.74f,  4.19f,  4.62f,  5.06f,
        34.98f, 11.81f, 6.27f,  6.63f,  6.93f,  7.19f,  7.40f,  7.54f,  7.62f,  7.65f,  7.62f,
        7.62f,  7.45f,  7.28f,  7.15f,  7.05f,  7.04f,  7.16f,  7.47f,  8.04f,  8.88f,  10.01f,
        24.88f, 16.64f, 14.59f, 16.16f, 17.56f, 18.62f, 21.47f, 22.79f, 19.29f, 18.66f, 17.73f,
        16.54f, 15.21f, 13.80f, 12.36f, 10.95f, 9.65f,  8.40f,  7.32f,  6.31f,  5.43f,  4.68f,
        4.02f,  3.45f,  2.96f,  2.55f,  2.19f,  1.89f,  1.64f,  1.53f,  1.27f,  1.10f,  0.99f,
        0.88f,  0.76f,  0.68f,  0.61f,  0.56f,  0.54f,  0.51f,  0.47f,  0.47f,  0.43f,  0.46f,
        0.47f,  0.40f,  0.33f,  0.27f};
    std::array<double, 81> wavelengthNm{};
    // Pairs each table entry with its wavelength by index: entry 11, 34.98, lies at 435 nm.
    for (int i = 0; i < 81; ++i) wavelengthNm[i] = 380 + 5 * i;
    // Linear between neighbours, so 381 nm gets 1.18 + 0.30 / 5 = 1.24.
    return core::resampleTo1nm(wavelengthNm, kFl2);
}

core::OneNmSpectrum illuminantA() {
    // S_A = 100 (560 / l)^5 (exp(1.435e7 / (2848 * 560)) - 1) / (exp(1.435e7 / (2848 l)) - 1).
    core::OneNmSpectrum a{};
    for (int k = 0; k < core::kOneNmCount; ++k) {
        const double nm = core::kOneNmFirstNm + k;
        // At 560 nm both ratios are 1, which leaves 100.
        a[k] =
            static_cast<float>(100 * std::pow(560 / nm, 5) * std::expm1(1.435e7 / (2848 * 560.0)) /
                               std::expm1(1.435e7 / (2848 * nm)));
    }
    return a;
}

core::OneNmSpectrum planckian(double kelvin) {
    std::array<double, core::kOneNmCount> power{};
    for (int k = 0; k < core::kOneNmCount; ++k)
        power[k] = planckRadiance(core::kOneNmFirstNm + k, kelvin);
    // The largest sample, not the curve's own maximum: at 3000 K that lies near 966 nm, so the
    // sample at 780 nm becomes 1. It must be known before any value is divided.
    const double peak = *std::max_element(power.begin(), power.end());
    core::OneNmSpectrum light{};
    for (int k = 0; k < core::kOneNmCount; ++k) light[k] = static_cast<float>(power[k] / peak);
    return light;
}

}  // namespace tinta::metrics::testlights
