// core/spectral_quantity.h
#pragma once
#include <optional>
#include <string_view>

namespace tinta::core {

// What the values of a spectrum measure.  An absolute light's values are
// held in the SI unit of its quantity (siUnit), converted once when read; a
// relative light's values have no unit and only their ratios mean anything.
enum class SpectralQuantity {
    Relative,
    Irradiance,  // W·m⁻²·nm⁻¹
    Radiance,    // W·m⁻²·sr⁻¹·nm⁻¹
    Flux,        // W·nm⁻¹
};

// "relative", "irradiance", "radiance", "flux": the names of the output's
// quantity key and of --quantity.
[[nodiscard]] std::string_view quantityName(SpectralQuantity quantity);

// The quantity of a name as quantityName gives it, in any letter case; empty
// for any other text.
[[nodiscard]] std::optional<SpectralQuantity> quantityNamed(std::string_view name);

// "W/m2/nm", "W/sr/m2/nm", "W/nm", and empty text for a relative light: the
// unit the values are held in, spelt as a header or --unit may give it.
[[nodiscard]] std::string_view siUnit(SpectralQuantity quantity);

[[nodiscard]] constexpr bool isAbsolute(SpectralQuantity quantity) {
    return quantity != SpectralQuantity::Relative;
}

}  // namespace tinta::core
