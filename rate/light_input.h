// rate/light_input.h
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/records.h"
#include "rate/measured_input.h"

namespace tinta::rate {

// One light to rate, or the reason it cannot be.
struct LightInput {
    std::string source;          // the file it comes from, as given
    std::int64_t line = 0;       // its row in a CSV table, from 1; 0 for a spectrum file
    std::string name;            // as printed and as the stem of its gamut file
    std::filesystem::path file;  // a spectrum file still to be read; empty when spectrum is set
    core::Spectrum spectrum{};
    std::string problem;                            // why it cannot be rated; empty when it can
    std::shared_ptr<const MeasuredInput> measured;  // set for a measured light

    // Where a message about it points: "lamps.csv:12" or "spectra/lamp.spd".
    [[nodiscard]] std::string origin() const;
};

}  // namespace tinta::rate
