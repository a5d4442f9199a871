// core/readings.cpp
#include "core/readings.h"

namespace tinta::core {

std::size_t zeroNegatives(std::span<float> values) {
    std::size_t negative = 0;
    for (float& value : values) {
        // NaN and -0 both compare false here, so they stay as they are and go uncounted.
        if (value < 0) {
            value = 0;
            ++negative;
        }
    }
    return negative;
}

std::string negativesNote(std::size_t count) {
    // A count of 0 takes the plural as well.
    return std::to_string(count) + (count == 1 ? " negative value" : " negative values") +
           " set to 0";
}

}  // namespace tinta::core
