// rate/options.h
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "rate/output.h"
#include "rate/quantity_choice.h"

namespace tinta::rate {

struct Options {
    Format format = Format::Text;
    std::optional<std::filesystem::path>
        tables;  // folder with xstimuli.txt ...; none: the supplied ones
    std::optional<std::filesystem::path> luv;  // folder for the gamut files; none: no files
    int jobs = 0;                              // worker threads; 0: one per core
    bool metrics = false;     // also CCT, Duv, Ra, R1-R14, Rf, Rg, hue bins, mel-DER
    QuantityChoice quantity;  // --quantity, --unit, --illuminance
    bool help = false;
    std::vector<std::filesystem::path> paths;
};

// Reads the command line (without the program's name).  Options may be
// given as "--format csv" or "--format=csv"; "--" ends them.  Fails, with a
// message for the user, on an unknown option, a missing or bad value, a
// unit that does not fit the quantity (chooseQuantity), or when no PATH is
// given (unless --help is).
[[nodiscard]] core::Result<Options> parseOptions(const std::vector<std::string>& args);

// --quantity, --unit and --illuminance, which the commands that rate take
// alike.
[[nodiscard]] inline bool isQuantityOption(std::string_view name) {
    return name == "--quantity" || name == "--unit" || name == "--illuminance";
}

// Their words as given, checked together once all are read.
struct QuantityWords {
    std::string_view quantity, unit, illuminance;
    // Keeps value when name is one of the three; false otherwise.
    bool take(std::string_view name, std::string_view value);
};

// The choice the words make (chooseQuantity; the illuminance a number).
[[nodiscard]] core::Result<QuantityChoice> parseQuantity(const QuantityWords& words);

// The value of --jobs: a whole number of at least 1.
[[nodiscard]] core::Result<int> parseJobs(std::string_view value);

// One word of a command line as both of tinta-rate's commands read it.
struct Argument {
    enum class Kind { Path, Flag, Valued };
    Kind kind;
    std::string_view text;   // the path, the flag as written, or the option's name
    std::string_view value;  // Valued: after "=" or the next word; empty when there is none
};

// Splits a command line into paths, flags and options with a value:
// "-" and every word after "--" are paths; "--name=value" and "--name value"
// are an option with a value when takesValue(name) says so; any other word
// that starts with "-" is a flag, as written.
[[nodiscard]] std::vector<Argument> splitArguments(const std::vector<std::string>& args,
                                                   bool (*takesValue)(std::string_view));

// The value of --format: text, csv or json.
[[nodiscard]] core::Result<Format> parseFormat(std::string_view value);

// The text --help prints.
[[nodiscard]] std::string_view helpText();

}  // namespace tinta::rate
