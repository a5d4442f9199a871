// files/measured/measured.h
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/resample.h"
#include "core/result.h"
#include "core/spectral_quantity.h"

namespace tinta::files {

// The layouts a spectrum file may have, told apart by content alone.
enum class MeasuredFormat {
    Record,         // Tinta's 39 values at 380, 390, ..., 760 nm: a .spd file
    LightRows,      // a table with one light per row: a name, then 39 values
    TwoColumn,      // a wavelength and a value per line
    SpectralTable,  // a column of wavelengths, then one column per light
    Tm2714,         // IES TM-27-14 XML
    Uprtek,         // an UPRtek meter's tab-separated ".xls" export
    Sekonic,        // a Sekonic spectrometer's CSV export
};

// "two-column text", "spectral table", ...: for messages.
[[nodiscard]] std::string_view formatName(MeasuredFormat format);

// What a meter or a file states beside the spectrum, key and value as
// written, in the file's order.
using Readings = std::vector<std::pair<std::string, std::string>>;

// One measured light as a file holds it.
struct MeasuredSpectrum {
    std::string name;
    std::vector<double> wavelengthNm;  // ascending, no repeats, as written
    std::vector<float> values;         // one per wavelength; negative readings already 0
    // What the values measure; an absolute light's values are in the SI unit
    // of its quantity (core::siUnit).
    core::SpectralQuantity quantity = core::SpectralQuantity::Relative;
    std::string description;  // TM-27-14 Header/Description, else empty
    // Every "key: value" line of a meter's export and TM-27-14's header
    // fields; a key that repeats keeps its first value.
    Readings reported;
    std::optional<double> statedIlluminanceLx;  // the meter's own reading, lx
    std::vector<std::string> warnings;  // negative readings set to 0, range short of 380-780 nm
    core::Problem problem;              // why this light cannot be used; none when it can
};

// The smallest step between two samples, 0 for a single sample.
[[nodiscard]] double smallestStepNm(std::span<const double> wavelengthNm);

// How much of a file detectFormat looks at: far more than a meter's lines
// of settings and results take.
inline constexpr std::size_t kDetectBytes = std::size_t{64} << 10;

// Which layout text has, judged from its first kDetectBytes (a UTF-8 byte-order
// mark, CR LF line ends, blank lines and "#" comments do not count):
// - "<" first: TM-27-14 XML;
// - a line "Spectral Data 380[nm],..." (its words in any language): Sekonic;
// - a line "380nm<TAB>..." (nm in any letter case): UPRtek;
// - else fields split by tab, semicolon, comma or blanks (the first of these
//   the first lines hold): numbers one to a line, or one line of numbers
//   only, is a record; rows whose first field is a name are light rows;
//   rows that start with a number are two-column text (one value) or a
//   spectral table (more), with an optional header line.  A header whose
//   fields after the first are numbers heads light rows.
[[nodiscard]] MeasuredFormat detectFormat(std::string_view text);

// Whether text, which detectFormat took for LightRows, has a row of a name
// and values only (numbers, one or more) among its first lines: prose, a
// listing or a table of words does not, and is no spectrum file at all.
[[nodiscard]] bool holdsLightRows(std::string_view text);

// Reads the measured spectra of text, a file of any format but Record and
// LightRows (those have their own readers).  source is the file as shown in
// messages, stem the light's name when the file holds one spectrum (the
// file's name without its extension); in a table of two or more lights each
// is named after its column header.  Fails, naming source and line and
// quoting the offending text, when a wavelength is not a number, falls or
// repeats, when the file holds no spectrum, or for XML that is not
// well-formed or not TM-27-14.  A value cell that is not a number sets that
// light's problem only.  Each light gets a warning when it had negative
// values (now 0) and when it does not cover 380-780 nm.
[[nodiscard]] core::Result<std::vector<MeasuredSpectrum>> readMeasured(std::string_view text,
                                                                       std::string_view source,
                                                                       std::string_view stem);

// A measured light in the forms the analysis takes.
struct ResampledSpectrum {
    core::OneNmSpectrum oneNm{};  // 380 ... 780 nm, linear interpolation, 0 outside
    core::Spectrum bands{};       // the 39 band means
    double stepNm = 0;            // smallestStepNm
    double firstNm = 0, lastNm = 0;
};

[[nodiscard]] ResampledSpectrum resampleMeasured(const MeasuredSpectrum& spectrum);

}  // namespace tinta::files
