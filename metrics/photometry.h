// metrics/photometry.h
#pragma once
#include <optional>

#include "core/spectral_quantity.h"
#include "metrics/spectral_tables.h"

namespace tinta::metrics {

// The photometric and photosynthetic quantities of an absolute light, each
// given only for the quantity it applies to and none for a relative light.
struct Photometry {
    std::optional<double> illuminance;   // lx, of an irradiance
    std::optional<double> luminance;     // cd/m², of a radiance
    std::optional<double> luminousFlux;  // lm, of a flux
    std::optional<double> ppfd;          // µmol·m⁻²·s⁻¹, of an irradiance
};

// CIE 015:2018 (7.1) with CIE 1931 V(lambda) = y bar: Km sum S(l) V(l) dl
// over 380-780 nm at 1 nm, Km = 683.002 lm/W; light in its quantity's SI
// unit gives lx, cd/m² or lm (and a relative light a number in its own
// arbitrary unit).
[[nodiscard]] double photometricSum(LightSpan light);

// ANSI/ASABE S640 (2017): the photosynthetic photon flux density,
// sum E(l) l / (h c N_A) dl over 400-700 nm at 1 nm, in µmol·m⁻²·s⁻¹ for an
// irradiance E in W·m⁻²·nm⁻¹.
[[nodiscard]] double photosyntheticPhotonFlux(LightSpan light);

// The quantities of light, element k at 380 + k nm up to 780, in the SI unit
// of quantity.
[[nodiscard]] Photometry photometryOf(LightSpan light, core::SpectralQuantity quantity);

}  // namespace tinta::metrics
