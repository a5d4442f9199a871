// core/spectral_quantity.h
#pragma once
#include <optional>
#include <string>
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

// A unit of spectral power as a file or a user writes it: the quantity it
// measures and the factor that takes its values to the SI unit.
struct SpectralUnit {
    SpectralQuantity quantity = SpectralQuantity::Relative;
    double toSi = 1;
};

// The unit of text: a power W, mW, uW or µW (the micro sign or the Greek mu),
// then "/nm" and, in any order, for an irradiance "/m2" and for a radiance
// "/m2" and "/sr", the area as m2, m², m^2, cm2, cm² or cm^2; blanks around
// the strokes do not count.  "mW/m²/nm" is an irradiance with toSi 1e-3,
// "µW/cm2/nm" one with 1e-2, "W/sr/m2/nm" a radiance, "W/nm" a flux.  Empty
// for any other text: another prefix, a part twice or missing, a letter in
// the wrong case ("MW" would be megawatts).
[[nodiscard]] std::optional<SpectralUnit> unitNamed(std::string_view text);

// The unit a column header names with its quantity, as spreadsheets and lab
// software write them: a quantity, then its unit in round or square
// brackets, as in "Irradiance (W/m2/nm)", "irradiance [mW/m²/nm]",
// "E (µW/cm2/nm)", "Radiance (W/sr/m2/nm)" or "flux (W/nm)".  The quantity
// is its word (irradiance, radiance, flux, radiant flux, any of them after
// "spectral", in any letter case) or its symbol (E, Ee, L, Le, Φ, Φe, P);
// it must be the unit's.  Empty for any other header, which leaves a light
// relative.
[[nodiscard]] std::optional<SpectralUnit> headerUnit(std::string_view header);

// Why headerUnit does not take a header that ends in a bracketed unit of
// power (a "W" and a "/" between the brackets: "(kW/m2/nm)", "a [µW/cm²/nm]"),
// for a note, so that the scale is not dropped without a word; empty for any
// other header, and for one headerUnit takes.
[[nodiscard]] std::string unreadUnitReason(std::string_view header);

[[nodiscard]] constexpr bool isAbsolute(SpectralQuantity quantity) {
    return quantity != SpectralQuantity::Relative;
}

}  // namespace tinta::core
