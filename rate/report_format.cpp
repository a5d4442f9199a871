// rate/report_format.cpp
#include "rate/report_format.h"

#include <charconv>

#include "core/display_format.h"

namespace tinta::rate {

// Formats floats as text, either by a report pattern or in the shortest form that reads back.
std::string formatReportNumber(float value, std::string_view pattern) {
    return core::formatDisplay(value, pattern);
}

void appendShortest(std::string& out, float value) {
    // A float's shortest text takes at most about 15 characters, so to_chars does not run out of
    // room.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

}  // namespace tinta::rate
