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

// Both sums of an irradiance in one pass, each term by term in index
// order: the two chains of adds overlap, where two passes would wait on one
// chain after the other.
struct Sums {
    double luminous = 0;  // sum S V
    double photon = 0;    // sum S l over 400-700 nm, l in nm
};

Sums sumsOf(LightSpan light) {
    const Samples& v = spectralTables().cmf2[1];
    constexpr std::size_t kFirst = 400 - kFirstNm, kLast = 700 - kFirstNm;
    Sums sums;
    for (std::size_t k = 0; k < light.size(); ++k) {
        const double s = light[k];
        sums.luminous += s * v[k];
        if (k >= kFirst && k <= kLast) sums.photon += s * double(kFirstNm + int(k));
    }
    return sums;
}

double photonFlux(double photonSum) {
    // l in nm is l * 1e-9 m; mol s⁻¹ m⁻² to µmol: 1e6.
    return photonSum * 1e-9 / kMolarPhotonEnergyMetres * 1e6;
}

}  // namespace

double photometricSum(LightSpan light) { return kKm * sumsOf(light).luminous; }

double photosyntheticPhotonFlux(LightSpan light) { return photonFlux(sumsOf(light).photon); }

Photometry photometryOf(LightSpan light, core::SpectralQuantity quantity) {
    Photometry photometry;
    switch (quantity) {
        case core::SpectralQuantity::Relative:
            break;
        case core::SpectralQuantity::Irradiance: {
            const Sums sums = sumsOf(light);
            photometry.illuminance = kKm * sums.luminous;
            photometry.ppfd = photonFlux(sums.photon);
            break;
        }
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
