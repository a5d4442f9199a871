// files/measured/readers.h
// The readers of each measured layout, for readMeasured to dispatch to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/text.h"
#include "files/measured/measured.h"

namespace tinta::files {

using Spectra = core::Result<std::vector<MeasuredSpectrum>>;

// How many of the first lines that are not comments decide a delimited
// file's separator; detection and the delimited reader take the same ones.
inline constexpr std::size_t kSampleLines = 8;

// The first kSampleLines lines of text that are neither blank nor comments.
[[nodiscard]] std::vector<std::string_view> sampleLines(std::string_view text);

// Two-column text and spectral tables.
// The same, with the separator given: for the blocks of a wide table
// (spectral_blocks.h), whose separator was judged from the whole table, and
// whose lights are named as lights firstLight ... of allLights.
[[nodiscard]] Spectra readDelimitedWith(std::string_view text, std::string_view source,
                                        std::string_view stem, core::Separator separator,
                                        std::size_t firstLight = 0, std::size_t allLights = 0);

// What every measured light gets once read: its negative readings set to 0
// and a warning for them and for a range short of 380-780 nm.
void finishSpectrum(MeasuredSpectrum& spectrum);

// Fails, naming source, when none of the lights' wavelengths lies within
// 100-2000 nm: they are in another unit (micrometres, metres), said so.
[[nodiscard]] core::Status checkWavelengthUnit(const std::vector<MeasuredSpectrum>& lights,
                                               std::string_view source);

[[nodiscard]] Spectra readDelimited(std::string_view text, std::string_view source,
                                    std::string_view stem);
[[nodiscard]] Spectra readTm2714(std::string_view text, std::string_view source,
                                 std::string_view stem);
[[nodiscard]] Spectra readUprtek(std::string_view text, std::string_view source,
                                 std::string_view stem);
[[nodiscard]] Spectra readSekonic(std::string_view text, std::string_view source,
                                  std::string_view stem);

// "380 nm", "0.38 nm": a wavelength as the shortest text that reads back.
[[nodiscard]] std::string nmText(double nm);

// Fails, at source:line, when nm does not rise above the wavelength before.
[[nodiscard]] core::Status checkRising(const std::vector<double>& wavelengthNm, double nm,
                                       std::string_view source, std::int64_t line,
                                       std::string_view text);

// Sets the light's quantity to unit's and its values to that quantity's SI
// unit, each multiplied by unit.toSi in double and rounded once to float.
void convertToSi(MeasuredSpectrum& spectrum, core::SpectralUnit unit);

// Appends key and value, both trimmed, unless key is empty or already there.
void addReading(Readings& readings, std::string_view key, std::string_view value);

// "380nm" or "380[nm]" without its unit, which may be in any letter case
// ("380NM"); empty when key does not end so.
[[nodiscard]] std::optional<double> wavelengthKey(std::string_view key, std::string_view unit);

// A line of a Sekonic spectrum, "Spectral Data 380[nm],0.012": words (in
// the meter's language), the wavelength with its unit, and the value;
// empty for any other line.
struct SekonicSample {
    double nm = 0;
    std::string_view value;
};
[[nodiscard]] std::optional<SekonicSample> sekonicSample(std::string_view line);

// The name of light index of count in a file: the file's stem when it holds
// one, else header (or the stem and the light's number when header is empty).
[[nodiscard]] std::string lightName(std::string_view stem, std::size_t index, std::size_t count,
                                    std::string_view header);

}  // namespace tinta::files
