// files/spd_file.h
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "core/result.h"
#include "files/folders.h"

namespace tinta::files {

// name with each character that would let it leave a folder or act as a
// wildcard ("/", "\", "*", "?", "[", "]", control characters) replaced by
// "_", and a name of only dots ("." or "..") turned into underscores.  Any
// other name comes back as it is.
[[nodiscard]] std::string safeFileStem(std::string_view name);

// data folder / (name + ".spd").  The name must already be safe (see
// newLightName); nothing here changes it.
[[nodiscard]] std::filesystem::path spectrumPath(const Folders& folders, std::string_view name);

// Turns the reply of the name box into the name of a new light: the first 10
// characters, blanks filled up to 10; 10 blanks become "X"; trailing blanks
// dropped, leading ones kept; then "+" appended while a spectrum file of that
// name exists.  The name is made safe by safeFileStem first, so it cannot
// leave the data folder; every other name stays as typed.
[[nodiscard]] std::string newLightName(const Folders& folders, std::string_view reply);

// Writes the 39 values, one number line each, to path.  Writes a temporary
// file in the same folder and renames it, so a failure never leaves a partial
// file.  Fails, naming the path, when it cannot be written.
[[nodiscard]] core::Status storeSpectrum(const std::filesystem::path& path,
                                         const core::Spectrum& spectrum);

// Reads the spectrum file at path: the first 39 numbers, used as read (not
// clamped).  Fails, naming the file and what is wrong, when it cannot be
// opened or holds fewer than 39 numbers.
[[nodiscard]] core::Result<core::Spectrum> loadSpectrumFile(const std::filesystem::path& path);

// The spectrum of text, the whole of the spectrum file at path (for
// messages), as loadSpectrumFile reads it: for a reader that has read the
// file already.
[[nodiscard]] core::Result<core::Spectrum> spectrumOfText(std::string_view text,
                                                          const std::filesystem::path& path);

// The names (with extension, without folder) of the regular files in folder
// whose extension is ".spd" in any letter case, sorted alphabetically
// ignoring letter case.  Empty when the folder does not exist.
[[nodiscard]] std::vector<std::string> listSpectrumFiles(const std::filesystem::path& folder);

// The names of the entries of folder that may hold spectra, in the order of
// listSpectrumFiles: every one but folders (links to them too), hidden
// files (".name", among them the temporaries of an unfinished write) and
// those Tinta writes itself, gamut files (NAME_Luv.txt), screen pictures
// (.bmp) and report pages (.pdf, .png, .svg), in any letter case, and the
// companion NAME.spdx of a stored NAME.spd, which the .spd brings with it.
// A pipe, a device, a socket and a link that leads nowhere are listed, for
// the reader to refuse with a line of its own.  Empty when the folder does
// not exist or cannot be listed.
[[nodiscard]] std::vector<std::string> listFolderFiles(const std::filesystem::path& folder);

}  // namespace tinta::files
