// core/numbers.h
#pragma once
#include <cstdint>
#include <optional>

namespace tinta::core {

// Converts to a 16-bit integer, rounding a value exactly half-way between two
// integers to the even one (2.5 -> 2, 3.5 -> 4, -38.5 -> -38).  Empty for NaN,
// infinity and anything that rounds outside -32768 ... 32767.
[[nodiscard]] std::optional<int16_t> roundHalfEven(double value);

// Converts to a 16-bit integer, rounding toward minus infinity.  Empty for NaN,
// infinity and anything outside the 16-bit range after rounding.
[[nodiscard]] std::optional<int16_t> floorToInt(double value);

// 16-bit integer arithmetic that reports overflow instead of wrapping.
[[nodiscard]] std::optional<int16_t> checkedAdd(int16_t a, int16_t b);
[[nodiscard]] std::optional<int16_t> checkedSub(int16_t a, int16_t b);

}  // namespace tinta::core
