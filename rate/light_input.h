// rate/light_input.h
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "files/measured/light_rows.h"
#include "rate/measured_input.h"

namespace tinta::rate {

// One light to rate, or the reason it cannot be: line is its row in a
// table of lights, from 1, and 0 for a spectrum file; name is as printed and
// the stem of its gamut file; problem says why it cannot be rated, empty
// when it can.
struct LightInput : files::LightRow {
    std::string source;  // the file it comes from, as given
    // A stored light's .spd, read already into spectrum, whose companion
    // (files::storedLightOf) is still to be looked for; empty for any other.
    std::filesystem::path file;
    std::shared_ptr<const MeasuredInput> measured;  // set for a measured light

    // Where a message about it points: "lamps.csv:12" or "spectra/lamp.spd".
    [[nodiscard]] std::string origin() const;
    // Its problem, which must be set, as a message that says where: as it is
    // when it names the file, else after origin().
    [[nodiscard]] std::string problemMessage() const;
};

// Appends the lights of rows of a table (files::parseLightRows), text's
// first line being line firstLine of source.
void appendTableRows(std::string_view text, std::int64_t firstLine, std::string_view source,
                     std::vector<LightInput>& lights);

}  // namespace tinta::rate
