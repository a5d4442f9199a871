// core/numbers.h
#pragma once
#include <cfloat>
#include <cstdint>
#include <limits>
#include <optional>

namespace tinta::core {

// Converts to a 16-bit integer, rounding a value exactly half-way between two
// integers to the even one (2.5 -> 2, 3.5 -> 4, -38.5 -> -38).  Empty for NaN,
// infinity and anything that rounds outside -32768 ... 32767.
[[nodiscard]] inline std::optional<int16_t> roundHalfEven(double value);

// Converts to a 16-bit integer, rounding toward minus infinity.  Empty for NaN,
// infinity and anything outside the 16-bit range after rounding.
[[nodiscard]] inline std::optional<int16_t> floorToInt(double value);

// 16-bit integer arithmetic that reports overflow instead of wrapping.
[[nodiscard]] inline std::optional<int16_t> checkedAdd(int16_t a, int16_t b);
[[nodiscard]] inline std::optional<int16_t> checkedSub(int16_t a, int16_t b);

// All of these are inline: an analysis calls them some ten thousand times,
// and an out-of-line std::optional return costs more than the work itself.
namespace detail {

inline std::optional<int16_t> narrow(int value) {
    if (value < std::numeric_limits<int16_t>::min() ||
        value > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(value);
}

}  // namespace detail

// The rounding below, and the program's single-precision sums, need every
// operation rounded to its own type (SSE or NEON, not the x87 unit).
static_assert(FLT_EVAL_METHOD == 0, "float and double operations must round to their own type");

// Adding and removing 1.5 * 2^52 leaves the nearest integer, ties to even,
// under the round-to-nearest mode that every other float operation of the
// program relies on as well: two additions and no branch on the data.
inline std::optional<int16_t> roundHalfEven(double value) {
    if (!(value >= -32768.5 && value <= 32767.5)) return std::nullopt;  // also NaN
    constexpr double kShift = 0x1.8p52;
    const double rounded = (value + kShift) - kShift;
    return detail::narrow(static_cast<int>(rounded));
}

inline std::optional<int16_t> floorToInt(double value) {
    if (!(value > -32769.0 && value < 32768.0)) return std::nullopt;  // also NaN
    const int t = static_cast<int>(value);                            // toward zero
    return detail::narrow(t - static_cast<int>(value < t));
}

inline std::optional<int16_t> checkedAdd(int16_t a, int16_t b) {
    return detail::narrow(int{a} + int{b});
}

inline std::optional<int16_t> checkedSub(int16_t a, int16_t b) {
    return detail::narrow(int{a} - int{b});
}

}  // namespace tinta::core
