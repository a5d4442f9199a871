// python/read_lights.h
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "core/spectral_quantity.h"

namespace tinta::python {

// One light of a file, as the file gives it.
struct ReadLight {
    std::string name;
    std::vector<double> wavelengthNm;  // ascending, as written; empty for a 39-value record
    std::vector<float> values;         // one per wavelength, or the 39 of a record
    core::SpectralQuantity quantity = core::SpectralQuantity::Relative;  // values in its SI unit
    std::string description{};                                           // TM-27-14's, else empty
    std::vector<std::pair<std::string, std::string>> reported{};         // the file's own readings
};

struct ReadFile {
    std::vector<ReadLight> lights;
    // What the reader remarked (negative readings set to 0, a short range)
    // and the lights it left out with why, each naming the light.
    std::vector<std::string> notes;
};

// The lights of the spectrum file at path, in any layout tinta-rate reads,
// told from its content: measured spectra with their own wavelengths (a
// spectral table of any size, read in blocks of its columns past
// files::kWholeTableBytes), a 39-value record, or a table with a light per
// row.  Fails, with the
// reader's message naming the file, when path is a folder, cannot be read or
// is not a spectrum file of any layout; a light of a table that cannot be
// read is left out with a note, and a file all of whose lights are left out
// fails with the first of those notes.
[[nodiscard]] core::Result<ReadFile> readLights(const std::filesystem::path& path);

// readLights of each of paths, in their order, read on up to jobs threads
// (every core when jobs is 0 or less).  A path that fails has the message
// tinta.read raises: "no such file: ..." when nothing is there, the folder's
// message for a folder, else the reader's.
[[nodiscard]] std::vector<core::Result<ReadFile>> readLightsOf(
    const std::vector<std::filesystem::path>& paths, int jobs);

}  // namespace tinta::python
