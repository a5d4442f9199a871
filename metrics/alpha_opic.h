// metrics/alpha_opic.h
#pragma once
#include <array>
#include <optional>

#include "core/spectral_quantity.h"
#include "metrics/spectral_tables.h"

namespace tinta::metrics {

// CIE S 026/E:2018's five photoreceptor types, in the order of its tables:
// S-cone, M-cone, L-cone, rhodopic and melanopic.
inline constexpr int kAlphaOpics = 5;
enum class AlphaOpic { SCone, MCone, LCone, Rhodopic, Melanopic };

// The maximum luminous efficacy of photopic vision, lm/W, with the CIE 1931
// y bar as V(lambda).
inline constexpr double kMaximumLuminousEfficacy = 683.002;

// The sums of a light at 1 nm over 380-780 nm, term by term in wavelength
// order: sum of S(l) s_alpha(l) for each alpha, and sum of S(l) V(l).
struct AlphaOpicSums {
    std::array<double, kAlphaOpics> alpha{};
    double luminous = 0;
};
[[nodiscard]] AlphaOpicSums alphaOpicSums(LightSpan light);

// CIE S 026/E:2018, the alpha-opic efficacies of luminous radiation of CIE
// D65, K_alpha,v^D65 = sum D65 s_alpha / (Km sum D65 V) in mW/lm, from the
// CIE's 5-nm D65 table linear to 1 nm with Km = 683.002 lm/W, at full
// precision (S 026 rounds them to 0.8173, 1.4558, 1.6289, 1.4497, 1.3262).
[[nodiscard]] const std::array<double, kAlphaOpics>& daylightEfficacies();

// CIE S 026/E:2018, the alpha-opic quantities of a light, each array in
// AlphaOpic's order.
struct AlphaOpicQuantities {
    // The alpha-opic efficacy of luminous radiation
    // K_alpha,v = sum S s_alpha / (Km sum S V), in mW/lm.
    std::array<double, kAlphaOpics> elr{};
    // The daylight (D65) efficacy ratio K_alpha,v / K_alpha,v^D65.
    std::array<double, kAlphaOpics> der{};
    // The alpha-opic quantity sum S s_alpha (1 nm steps) in milli
    // units of the light's: mW/m2 of an irradiance, mW/(m2 sr) of a
    // radiance, mW of a flux.  Empty for a relative light.
    std::optional<std::array<double, kAlphaOpics>> quantity;
    // The alpha-opic equivalent daylight (D65) illuminance, the
    // alpha-opic quantity over K_alpha,v^D65: lx of an irradiance, cd/m2
    // (equivalent daylight luminance) of a radiance, lm of a flux.  Empty
    // for a relative light.
    std::optional<std::array<double, kAlphaOpics>> edi;
};

// The quantities of sums whose luminous sum is positive; the light's values
// in the SI unit of its quantity (core/spectral_quantity.h).
[[nodiscard]] AlphaOpicQuantities alphaOpicQuantities(const AlphaOpicSums& sums,
                                                      core::SpectralQuantity quantity);

}  // namespace tinta::metrics
