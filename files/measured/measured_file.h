// files/measured/measured_file.h
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/result.h"
#include "files/measured/measured.h"

namespace tinta::files {

// No measured spectrum comes near this size: a 1-nm table of a thousand
// lights over 200-1100 nm takes about 10 MB.  Tables of lights in rows have
// no such bound; they are read by their own reader.
inline constexpr std::size_t kMaxMeasuredBytes = std::size_t(32) << 20;

// What a spectrum file holds.  spectra is empty for a Record, whose values
// are record, and for a LightRows file, which its own reader reads.
struct MeasuredLoad {
    MeasuredFormat format = MeasuredFormat::Record;
    std::vector<MeasuredSpectrum> spectra;
    core::Spectrum record{};  // a Record's 39 values, read as loadSpectrumFile reads them
    // A spectral table larger than kWholeTableBytes left unread, when asked
    // for: SpectralTableBlocks reads it in blocks of columns.
    bool inBlocks = false;
};

// The name of the light of a file that holds one spectrum: the file's name
// without its extension ("lamp.spdx" gives "lamp").
[[nodiscard]] std::string lightNameOf(const std::filesystem::path& path);

// Judges the layout of the file at path from its first bytes and, for a
// measured layout, reads it whole with readMeasured; a record is read whole
// too, through the same open file, as loadSpectrumFile reads it.  Fails,
// naming the file, when it is not a regular file, cannot be read, is a
// measured file larger than kMaxMeasuredBytes, or a record that
// loadSpectrumFile refuses; memory stays bounded whatever path is (a FIFO,
// /dev/zero).
// With wideInBlocks, a spectral table larger than kWholeTableBytes is left
// for SpectralTableBlocks (inBlocks), however large.
[[nodiscard]] core::Result<MeasuredLoad> loadMeasuredFile(const std::filesystem::path& path,
                                                          bool wideInBlocks = false);

}  // namespace tinta::files
