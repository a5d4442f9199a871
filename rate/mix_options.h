// rate/mix_options.h
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "rate/options.h"

namespace tinta::rate {

// The options of "tinta-rate mix", as given; the keys and limits are checked
// where they are used (rate/mix_keys.h).
struct MixOptions {
    Format format = Format::Text;
    std::vector<double> ccts;
    std::optional<float> duv, cctTolerance, duvTolerance, xyTolerance;
    std::optional<std::array<double, 2>> xy;
    std::optional<std::string> maximise, minimise;
    std::vector<std::string> requires_;
    std::optional<std::string> pareto;
    std::uint64_t seed = 0;
    std::optional<std::filesystem::path> save;
    int jobs = 0;
    bool help = false;
    std::vector<std::filesystem::path> paths;
};

// The options of args (those after "mix"), or what is wrong with them: an
// unknown option, a value that is not a number, no CHANNELS, no target or
// two, options that do not go together.
[[nodiscard]] core::Result<MixOptions> parseMixOptions(const std::vector<std::string>& args);

// The text of "tinta-rate mix --help".
std::string_view mixHelp();

}  // namespace tinta::rate
