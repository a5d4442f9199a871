// core/readings.h
#pragma once
#include <cstddef>
#include <span>
#include <string>

namespace tinta::core {

// The one rule for negative readings, wherever a light comes from (a
// measured file, a .spd file, a table's row, a Python array): spectral
// power cannot be negative, and meters report small negative noise at the
// ends of their range, so every negative value becomes 0, with one note for
// the light.  A light left without positive power is then refused by the
// rating ("the light has no power").  Returns how many values were negative.
std::size_t zeroNegatives(std::span<float> values);

// "1 negative value set to 0", "3 negative values set to 0".
[[nodiscard]] std::string negativesNote(std::size_t count);

}  // namespace tinta::core
