#include "core/spectral_quantity.h"

#include <array>
#include <cstddef>

namespace tinta::core {
namespace {

constexpr std::array<std::string_view, 4> kNames = {"relative", "irradiance", "radiance", "flux"};
constexpr std::array<std::string_view, 4> kUnits = {"", "W/m2/nm", "W/sr/m2/nm", "W/nm"};

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

std::string_view quantityName(SpectralQuantity quantity) { return kNames[std::size_t(quantity)]; }

std::optional<SpectralQuantity> quantityNamed(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (sameLetters(name, kNames[i])) return SpectralQuantity(i);
    }
    return std::nullopt;
}

std::string_view siUnit(SpectralQuantity quantity) { return kUnits[std::size_t(quantity)]; }

}  // namespace tinta::core
