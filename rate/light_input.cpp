// rate/light_input.cpp
#include "rate/light_input.h"

namespace tinta::rate {

std::string LightInput::origin() const {
    return line > 0 ? source + ":" + std::to_string(line) : source;
}

// A message that already contains source is left alone, so the path is not printed twice.
std::string LightInput::problemMessage() const {
    const std::string& message = problem->message;
    return message.find(source) != std::string::npos ? message : origin() + ": " + message;
}

void appendTableRows(std::string_view text, std::int64_t firstLine, std::string_view source,
                     std::vector<LightInput>& lights) {
    // Remembers where the new lights begin: only those get source, and lights already in the
    // vector keep theirs.
    const std::size_t first = lights.size();
    files::parseLightRows(text, firstLine, lights);
    for (std::size_t i = first; i < lights.size(); ++i) lights[i].source = source;
}

}  // namespace tinta::rate
