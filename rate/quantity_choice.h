// rate/quantity_choice.h
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "core/result.h"
#include "core/spectral_quantity.h"
#include "metrics/spectral_tables.h"

namespace tinta::rate {

// What a user says of the lights whose files give no absolute quantity:
// tinta-rate's --quantity, --unit and --illuminance, tinta.rate's quantity=,
// unit= and illuminance=.  A light its file gives as an irradiance, radiance
// or flux keeps that.
struct QuantityChoice {
    core::SpectralUnit unit{};            // the default: relative, as read
    std::optional<double> illuminanceLx;  // take each as an irradiance of this illuminance
};

// The names the three have where they are given, for messages.
using ChoiceNames = std::array<std::string_view, 3>;
inline constexpr ChoiceNames kOptionNames = {"--quantity", "--unit", "--illuminance"};

// The choice of quantity (a quantityName, empty when not given), unit (as
// core::unitNamed reads it, empty when not given) and illuminance (lx).  A
// unit alone gives its quantity, a quantity alone its SI unit.  Fails,
// naming the options as names gives them, for a quantity or unit that is
// not one, a unit that does not fit the quantity (or any unit with
// "relative"), an illuminance that is not a positive finite number, and
// an illuminance with a unit or with a quantity other than an irradiance.
[[nodiscard]] core::Result<QuantityChoice> chooseQuantity(std::string_view quantity,
                                                          std::string_view unit,
                                                          std::optional<double> illuminanceLx,
                                                          const ChoiceNames& names = kOptionNames);

// How a light is taken: its quantity, and the factor that takes its values
// as read to that quantity's SI unit.
struct LightScale {
    core::SpectralQuantity quantity = core::SpectralQuantity::Relative;
    double factor = 1;
};

// For a light whose file gives stated, with oneNm its 1-nm spectrum as read
// (380 ... 780 nm): stated with factor 1 when it is absolute; else, with an
// illuminance chosen, an irradiance scaled to it (a light without luminous
// power stays relative); else the chosen unit.
[[nodiscard]] LightScale scaleOf(core::SpectralQuantity stated, metrics::LightSpan oneNm,
                                 const QuantityChoice& choice);

// Multiplies every value by factor, in double, rounding each once to float.
void scaleValues(std::span<float> values, double factor);

}  // namespace tinta::rate
