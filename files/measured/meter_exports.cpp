// The text exports of two spectrometers: UPRtek's ".xls" (tab-separated
// text) and Sekonic's CSV.  Both start with lines of settings and results
// (key and value) and then list the spectrum, one wavelength a line.  The
// spectrum is an irradiance; the settings and results are kept as written,
// and the meter's illuminance is read from them for a check.
#include <algorithm>

#include "files/measured/readers.h"
#include "files/measured/text_lines.h"

namespace tinta::files {
namespace {

core::Status addSample(MeasuredSpectrum& spectrum, double nm, std::string_view valueText,
                       const TextLine& line, std::string_view source) {
    if (auto rising = checkRising(spectrum.wavelengthNm, nm, source, line.number, line.text);
        !rising) {
        return rising;
    }
    const auto value = readNumberToken(valueText, '.');
    if (!value) return numberErrorAt(source, line.number, "the value", valueText, '.');
    spectrum.wavelengthNm.push_back(nm);
    spectrum.values.push_back(*value);
    return core::success();
}

// A settings or results line of a meter: key and value kept, and the value
// read as the meter's illuminance when key is the one it uses for it.
void addMeterReading(MeasuredSpectrum& spectrum, std::string_view key, std::string_view value,
                     std::string_view illuminanceKey) {
    addReading(spectrum.reported, key, value);
    if (trimBlanks(key) != illuminanceKey || spectrum.statedIlluminanceLx) return;
    // Its first field, in double so that "512.3" is the reading as written.
    value = trimBlanks(value);
    value = trimBlanks(value.substr(0, std::min(value.find_first_of("\t,"), value.size())));
    if (const auto lux = readWavelengthToken(value, '.')) spectrum.statedIlluminanceLx = *lux;
}

}  // namespace

std::optional<double> wavelengthKey(std::string_view key, std::string_view unit) {
    key = trimBlanks(key);
    if (!key.ends_with(unit)) return std::nullopt;
    key.remove_suffix(unit.size());
    return readWavelengthToken(trimBlanks(key), '.');
}

// Lines "380nm<TAB>value", in mW·m⁻²·nm⁻¹; the lines before them
// ("Model<TAB>...", "CCT", "LUX", "R1" ...) are the meter's settings and
// results, "LUX" its illuminance in lx.
Spectra readUprtek(std::string_view text, std::string_view source, std::string_view stem) {
    MeasuredSpectrum spectrum;
    spectrum.name = std::string(stem);
    LineWalker walker(text);
    TextLine line;
    while (walker.next(line)) {
        const std::size_t tab = line.text.find('\t');
        if (tab == line.text.npos) continue;
        const auto nm = wavelengthKey(line.text.substr(0, tab), "nm");
        if (!nm) {
            addMeterReading(spectrum, line.text.substr(0, tab), line.text.substr(tab + 1), "LUX");
            continue;
        }
        std::string_view value = line.text.substr(tab + 1);
        value = trimBlanks(value.substr(0, std::min(value.find('\t'), value.size())));
        if (auto status = addSample(spectrum, *nm, value, line, source); !status) {
            return status.error();
        }
    }
    convertToSi(spectrum, {core::SpectralQuantity::Irradiance, 1e-3});
    return std::vector<MeasuredSpectrum>{std::move(spectrum)};
}

// Lines "Spectral Data 380[nm],value", in W·m⁻²·nm⁻¹; the other lines
// ("Tcp [K],2704", "Illuminance [lx],512.3" ...) are the meter's settings and
// results.  The meter lists the spectrum twice, at 5 nm and then at 1 nm: a
// wavelength below the one before starts a new block, and the block with the
// finest step is the one kept.
Spectra readSekonic(std::string_view text, std::string_view source, std::string_view stem) {
    constexpr std::string_view kKey = "Spectral Data ";
    std::vector<MeasuredSpectrum> blocks;
    MeasuredSpectrum readings;
    LineWalker walker(text);
    TextLine line;
    while (walker.next(line)) {
        const std::string_view trimmed = trimBlanks(line.text);
        if (!trimmed.starts_with(kKey)) {
            const std::size_t comma = trimmed.find(',');
            if (comma != trimmed.npos) {
                addMeterReading(readings, trimmed.substr(0, comma), trimmed.substr(comma + 1),
                                "Illuminance [lx]");
            }
            continue;
        }
        const std::size_t comma = trimmed.find(',');
        const std::string_view key =
            trimmed.substr(kKey.size(), comma - std::min(comma, kKey.size()));
        const auto nm = wavelengthKey(key, "[nm]");
        if (!nm || comma == trimmed.npos) {
            return errorAt(source, line.number,
                           "is not \"Spectral Data 380[nm],value\":", line.text);
        }
        if (blocks.empty() ||
            (!blocks.back().wavelengthNm.empty() && *nm < blocks.back().wavelengthNm.back())) {
            blocks.emplace_back();
        }
        const std::string_view value = trimBlanks(trimmed.substr(comma + 1));
        if (auto status =
                addSample(blocks.back(), *nm, value.substr(0, value.find(',')), line, source);
            !status) {
            return status.error();
        }
    }
    if (blocks.empty()) return std::vector<MeasuredSpectrum>{};
    // The finest block; of two equally fine ones the later.
    std::size_t best = 0;
    for (std::size_t b = 1; b < blocks.size(); ++b) {
        if (smallestStepNm(blocks[b].wavelengthNm) <= smallestStepNm(blocks[best].wavelengthNm) ||
            blocks[best].wavelengthNm.size() < 2) {
            best = b;
        }
    }
    MeasuredSpectrum spectrum = std::move(blocks[best]);
    spectrum.name = std::string(stem);
    spectrum.reported = std::move(readings.reported);
    spectrum.statedIlluminanceLx = readings.statedIlluminanceLx;
    convertToSi(spectrum, {core::SpectralQuantity::Irradiance, 1});
    return std::vector<MeasuredSpectrum>{std::move(spectrum)};
}

}  // namespace tinta::files
