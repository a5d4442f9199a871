#include "core/numbers.h"

#include <limits>

namespace tinta::core {
namespace {

constexpr int kMin = std::numeric_limits<int16_t>::min();
constexpr int kMax = std::numeric_limits<int16_t>::max();

std::optional<int16_t> narrow(int value) {
    if (value < kMin || value > kMax) return std::nullopt;
    return static_cast<int16_t>(value);
}

// True when value can be truncated to int without undefined behaviour and
// might still land in the 16-bit range; false for NaN and infinity.
bool nearInt16(double value) { return value > kMin - 2.0 && value < kMax + 2.0; }

}  // namespace

// Truncation and the exact remainder v - t decide the rounding, so the result
// does not depend on the floating-point rounding mode.
std::optional<int16_t> roundHalfEven(double value) {
    if (!nearInt16(value)) return std::nullopt;
    int t = static_cast<int>(value);  // toward zero
    const double rest = value - t;    // exact, in (-1, 1)
    const bool odd = (t & 1) != 0;
    if (rest > 0.5 || (rest == 0.5 && odd)) {
        ++t;
    } else if (rest < -0.5 || (rest == -0.5 && odd)) {
        --t;
    }
    return narrow(t);
}

std::optional<int16_t> floorToInt(double value) {
    if (!nearInt16(value)) return std::nullopt;
    int t = static_cast<int>(value);
    if (value < t) --t;
    return narrow(t);
}

std::optional<int16_t> checkedAdd(int16_t a, int16_t b) { return narrow(int{a} + int{b}); }

std::optional<int16_t> checkedSub(int16_t a, int16_t b) { return narrow(int{a} - int{b}); }

}  // namespace tinta::core
