// rate/options.h
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "rate/output.h"

namespace tinta::rate {

struct Options {
    Format format = Format::Text;
    std::optional<std::filesystem::path>
        tables;  // folder with xstimuli.txt ...; none: the supplied ones
    std::optional<std::filesystem::path> luv;  // folder for the gamut files; none: no files
    int jobs = 0;                              // worker threads; 0: one per core
    bool metrics = false;  // also CCT, Duv, Ra, R1-R14, Rf, Rg, hue bins, mel-DER
    bool help = false;
    std::vector<std::filesystem::path> paths;
};

// Reads the command line (without the program's name).  Options may be
// given as "--format csv" or "--format=csv"; "--" ends them.  Fails, with a
// message for the user, on an unknown option, a missing or bad value, or
// when no PATH is given (unless --help is).
[[nodiscard]] core::Result<Options> parseOptions(const std::vector<std::string>& args);

// The text --help prints.
[[nodiscard]] std::string_view helpText();

}  // namespace tinta::rate
