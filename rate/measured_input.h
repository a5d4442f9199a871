// rate/measured_input.h
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"
#include "files/measured/measured.h"

namespace tinta::rate {

struct LightInput;

// What a light read from a measured spectrum brings beyond its 39 band means.
struct MeasuredInput {
    core::Spectrum bands{};             // the 39 band means
    core::OneNmSpectrum oneNm{};        // the 1-nm spectrum, 380 ... 780 nm (capacity_1nm
                                        // takes its first bins, core::oneNmBins)
    std::string file;                   // the file it was read from, as given
    double stepNm = 0;                  // the smallest step in the file
    double firstNm = 0, lastNm = 0;     // the measured range
    std::vector<std::string> warnings;  // negative readings set to 0, a short range
    core::SpectralQuantity quantity = core::SpectralQuantity::Relative;  // oneNm's, in its SI unit
    // The spectrum as the file holds it (its own wavelengths, its quantity),
    // for import's companion file; its warnings are the ones above.
    files::MeasuredSpectrum measurement;
};

// The measured input of spectrum, read from file (as shown in messages).
[[nodiscard]] std::shared_ptr<const MeasuredInput> measuredInput(files::MeasuredSpectrum spectrum,
                                                                 const std::string& file);

// Appends the lights of the file at path when it holds measured spectra (any
// layout but a table with a light per row), each with its 39 band means as
// its spectrum, and returns nothing; a 39-value record adds its stored
// light (its values, file set for its companion to be looked for, named
// like a picked light); a file that cannot be read adds one entry with its
// problem set.  For a table of rows it adds nothing and returns LightRows,
// for the caller to read as it always has; so too for a spectral table
// larger than files::kWholeTableBytes (SpectralTable), to be read in
// blocks.
[[nodiscard]] std::optional<files::MeasuredFormat> gatherMeasured(const std::filesystem::path& path,
                                                                  std::vector<LightInput>& lights);

// Appends a light for each of spectra, read from file.
void appendMeasured(std::vector<files::MeasuredSpectrum>& spectra, const std::string& file,
                    std::vector<LightInput>& lights);

}  // namespace tinta::rate
