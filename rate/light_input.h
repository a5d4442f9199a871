// rate/light_input.h
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "rate/measured_input.h"

namespace tinta::rate {

// One light to rate, or the reason it cannot be.
struct LightInput {
    std::string source;          // the file it comes from, as given
    int line = 0;                // its row in a CSV table, from 1; 0 for a spectrum file
    std::string name;            // as printed and as the stem of its gamut file
    std::filesystem::path file;  // a spectrum file still to be read; empty when spectrum is set
    core::Spectrum spectrum{};
    std::string problem;                            // why it cannot be rated; empty when it can
    std::shared_ptr<const MeasuredInput> measured;  // set for a measured light

    // Where a message about it points: "lamps.csv:12" or "spectra/lamp.spd".
    [[nodiscard]] std::string origin() const;
};

// The lights of a CSV table: per line a name and the 39 values (380 ... 760
// nm), comma-separated, blanks and tabs around a field ignored, a field
// optionally in double quotes ("" for a quote inside).  LF or CR LF line
// ends, a leading UTF-8 byte-order mark and blank lines are skipped; so is
// the first line when its second field is not a number (a header).  A row
// with a field that is not a number, or with more or fewer than 39 values,
// becomes a light with its problem set, naming the field.  A large table is
// read on up to jobs threads.
[[nodiscard]] std::vector<LightInput> parseCsvTable(std::string_view text, std::string_view source,
                                                    int jobs = 1);

enum class PathKind { Folder, CsvTable, SpectrumFile };

// A folder; else a CSV table when the extension is ".csv" in any letter
// case; else a spectrum file.
[[nodiscard]] PathKind classifyPath(const std::filesystem::path& path);

// Appends the lights path holds: a folder's "*.spd" files in the file list's
// order, a CSV table's rows, or the one spectrum file (named like a picked
// light: the file name without ".spd").  A path that does not exist, a
// table that cannot be read or a folder without spectrum files adds one
// entry with its problem set.  A table is read on up to jobs threads.
void gatherLights(const std::filesystem::path& path, std::vector<LightInput>& lights, int jobs = 1);

}  // namespace tinta::rate
