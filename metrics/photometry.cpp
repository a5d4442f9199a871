#include "metrics/photometry.h"

#include <cstddef>

namespace tinta::metrics {
namespace {

// The maximum spectral luminous efficacy of photopic vision, lm/W: 683 at
// 540e12 Hz by the candela's definition, divided by V at that frequency's
// 555.016 nm (CIE 015:2018 and the CIE 2019 V(lambda) note).
constexpr double kKm = 683.002;

// h c N_A in J·m·mol⁻¹, from the exact SI 2019 constants h = 6.62607015e-34
// J s, c = 299792458 m/s and N_A = 6.02214076e23 /mol.
constexpr double kMolarPhotonEnergyMetres = 6.62607015e-34 * 299792458.0 * 6.02214076e23;

}  // namespace

double photometricSum(LightSpan light) {
    const Samples& v = spectralTables().cmf2[1];
    double sum = 0;
    for (std::size_t k = 0; k < light.size(); ++k) sum += double(light[k]) * v[k];
    return kKm * sum;
}

double photosyntheticPhotonFlux(LightSpan light) {
    constexpr int kFirst = 400, kLast = 700;
    double sum = 0;  // W·m⁻² nm, the sum of E(l) l with l in nm
    for (int nm = kFirst; nm <= kLast; ++nm) {
        sum += double(light[std::size_t(nm - kFirstNm)]) * nm;
    }
    // l in nm is l * 1e-9 m; mol s⁻¹ m⁻² to µmol: 1e6.
    return sum * 1e-9 / kMolarPhotonEnergyMetres * 1e6;
}

Photometry photometryOf(LightSpan light, core::SpectralQuantity quantity) {
    Photometry photometry;
    switch (quantity) {
        case core::SpectralQuantity::Relative:
            break;
        case core::SpectralQuantity::Irradiance:
            photometry.illuminance = photometricSum(light);
            photometry.ppfd = photosyntheticPhotonFlux(light);
            break;
        case core::SpectralQuantity::Radiance:
            photometry.luminance = photometricSum(light);
            break;
        case core::SpectralQuantity::Flux:
            photometry.luminousFlux = photometricSum(light);
            break;
    }
    return photometry;
}

}  // namespace tinta::metrics
