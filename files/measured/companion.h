// files/measured/companion.h
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.h"
#include "core/result.h"
#include "files/free_name.h"
#include "files/measured/measured.h"

namespace tinta::files {

// An imported light keeps its measurement beside its NAME.spd: the spectrum
// as measured, at its own wavelengths, with its quantity, in an IES TM-27-14
// file NAME.spdx (the same stem), which other tools read too.  NAME.spd then
// holds the band means scaled so that the largest is 100 (readable in the
// window's listing; the capacity does not depend on scale), and a light is
// rated from its companion at 1 nm as well, as the measured file would be.

inline constexpr std::string_view kCompanionExtension = ".spdx";

// spdFile with its extension replaced by ".spdx": "lamp.spd" → "lamp.spdx".
[[nodiscard]] std::filesystem::path companionPath(const std::filesystem::path& spdFile);

// The 39 values scaled by one factor so that the largest is 100, each
// rounded to single precision once; values of a light without a positive
// value come back as they are.
[[nodiscard]] core::Spectrum scaledToHundred(const core::Spectrum& values);

// What a companion file records beside the spectrum.
struct CompanionHead {
    std::string source;   // the file the light was imported from, as given
    std::string date;     // the day of the import, "2027-01-03"
    std::string creator;  // "Tinta 0.1.0"
};

// The TM-27-14 document of one measured light: the Header (the light's name
// as Description, its source, the unit its values are in), one
// SpectralDistribution with its SpectralQuantity and a SpectralData element
// per sample, wavelengths and values written with the digits that read back
// as the same double and float.  Text is escaped for XML, and bytes that are
// not UTF-8 become U+FFFD.
[[nodiscard]] std::string companionText(const MeasuredSpectrum& spectrum,
                                        const CompanionHead& head);

// A stored light as the window, tinta-rate and Python take it.
struct StoredLight {
    core::Spectrum values{};  // what NAME.spd holds, as read
    // The measurement of its companion, when there is one that matches the
    // .spd (its band means, scaled to 100, equal the stored values); the
    // light is then rated from it.
    std::optional<MeasuredSpectrum> measurement;
    std::filesystem::path companion;  // the companion's path, when measurement is set
    // Why a companion that is there is not used (it cannot be read, it is not
    // one light's TM-27-14 spectrum, or it does not match NAME.spd); the
    // light is then rated from NAME.spd alone, as one without a companion.
    std::string note;
};

// Reads spdFile as loadSpectrumFile does, and its companion when there is
// one.  Fails only as loadSpectrumFile does.
[[nodiscard]] core::Result<StoredLight> loadStoredLight(const std::filesystem::path& spdFile);

// The stored light of spdFile, already read (values), with its companion
// when there is one: for a reader that judged and read the file at once
// (loadMeasuredFile's record).
[[nodiscard]] StoredLight storedLightOf(const std::filesystem::path& spdFile,
                                        const core::Spectrum& values);

// Stores one light in folder as import does: NAME.spd with values scaled to
// 100 (scaledToHundred), each with the digits that read back as the same
// float, and for a measured light NAME.spdx (companionText, head's date
// today's when empty), written as one group under the first free name for
// stem (writeUnderFreeName: nothing is replaced).  Returns the stem taken,
// or the writer's error naming the file.
[[nodiscard]] core::Result<std::string> storeImportedLight(const std::filesystem::path& folder,
                                                           std::string_view stem,
                                                           const core::Spectrum& values,
                                                           const MeasuredSpectrum* measurement,
                                                           CompanionHead head, FreeNames& names);

}  // namespace tinta::files
