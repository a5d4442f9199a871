// rate/light_input.cpp
#include "rate/light_input.h"

namespace tinta::rate {

// Rows count from 1, so 0 means there is no row.
std::string LightInput::origin() const {
    return line > 0 ? source + ":" + std::to_string(line) : source;
}

}  // namespace tinta::rate
