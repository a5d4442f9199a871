/*
 * Turns what the user says of lights without an absolute quantity into one checked choice, and
 * that choice into a scale for each light. chooseQuantity checks the three inputs against one
 * another and stops at the first that does not fit; scaleOf then weighs its result against what
 * one light's file states. The factor scaleOf gives is what scaleValues multiplies samples by, in
 * place. The functions share no state, so the choice can be made once and used for many lights.
 */
#include "rate/quantity_choice.h"

#include <cmath>
#include <limits>
#include <string>

#include "metrics/photometry.h"

namespace tinta::rate {
namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

core::Result<QuantityChoice> chooseQuantity(std::string_view quantity, std::string_view unit,
                                            std::optional<double> illuminanceLx,
                                            const ChoiceNames& names) {
    const std::string quantityName(names[0]), unitName(names[1]), luxName(names[2]);
    QuantityChoice choice;
    std::optional<core::SpectralQuantity> named;
    if (!quantity.empty()) {
        named = core::quantityNamed(quantity);
        if (!named) {
            return core::fail(quantityName + " takes irradiance, radiance, flux or relative, not " +
                              quoted(quantity));
        }
        choice.unit.quantity = *named;
    }
    if (!unit.empty()) {
        const auto read = core::unitNamed(unit);
        if (!read) {
            return core::fail(unitName +
                              " takes a unit such as W/m2/nm, mW/m2/nm, uW/cm2/nm, W/sr/m2/nm or "
                              "W/nm, not " +
                              quoted(unit));
        }
        // With both given they must agree: radiance with W/m2/nm, a unit of irradiance, fails
        // here. With a unit alone, named is empty and the unit brings its own quantity.
        if (named && *named != read->quantity) {
            const std::string what = unitName + " " + quoted(unit) + " is a unit of " +
                                     std::string(core::quantityName(read->quantity));
            if (*named == core::SpectralQuantity::Relative) {
                return core::fail(what + ", and relative values have none");
            }
            return core::fail(what + ", not of " + std::string(core::quantityName(*named)));
        }
        choice.unit = *read;
    }
    if (illuminanceLx) {
        if (!std::isfinite(*illuminanceLx) || *illuminanceLx <= 0) {
            return core::fail(luxName + " takes an illuminance in lx above 0");
        }
        // 1e39 is finite as a double and passes the check above, but no float can hold it.
        if (*illuminanceLx > std::numeric_limits<float>::max()) {
            return core::fail(luxName +
                              " takes an illuminance in lx within single precision "
                              "(about 3.4e38)");
        }
        if (!unit.empty()) {
            return core::fail(luxName + " sets the scale of the lights; it cannot go with " +
                              unitName);
        }
        if (named && *named != core::SpectralQuantity::Irradiance) {
            return core::fail(luxName + " takes the lights as irradiances; it cannot go with " +
                              quantityName + " " + std::string(core::quantityName(*named)));
        }
        choice.illuminanceLx = illuminanceLx;
        // The 1 is not the scale: scaleOf looks at illuminanceLx before this unit and works out a
        // factor for each light.
        choice.unit = {core::SpectralQuantity::Irradiance, 1};
    }
    return choice;
}

LightScale scaleOf(core::SpectralQuantity stated, metrics::LightSpan oneNm,
                   const QuantityChoice& choice) {
    if (core::isAbsolute(stated)) return {stated, 1};
    if (choice.illuminanceLx) {
        const double lux = metrics::photometricSum(oneNm);
        // Written as !(lux > 0) so that NaN is caught as well as zero and negative sums; the
        // default scale, relative with factor 1, avoids dividing by them.
        if (!(lux > 0) || !std::isfinite(lux)) return {};
        // A spectrum that sums to 250 lx, with 500 lx asked for, gets factor 2.
        return {core::SpectralQuantity::Irradiance, *choice.illuminanceLx / lux};
    }
    return {choice.unit.quantity, choice.unit.toSi};
}

void scaleValues(std::span<float> values, double factor) {
    if (factor == 1) return;
    for (float& value : values) value = static_cast<float>(double(value) * factor);
}

}  // namespace tinta::rate
