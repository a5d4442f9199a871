/*
 * Adds and subtracts in int, so a result outside 16 bits comes back empty.
 */
#include "core/numbers.h"

namespace tinta::core {

std::optional<int16_t> checkedAdd(int16_t a, int16_t b) { return detail::narrow(int{a} + int{b}); }

std::optional<int16_t> checkedSub(int16_t a, int16_t b) { return detail::narrow(int{a} - int{b}); }

}  // namespace tinta::core
