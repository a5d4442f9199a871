/*
 * Turns files of measured spectra into lights that can be rated. gatherMeasured loads a file and
 * either appends its lights or returns a format, which tells the caller to read the content in
 * pieces. appendMeasured makes the lights and is also used for blocks of a large table; it relies
 * on measuredInput for the resampled values and keeps the measurement beside them.
 */
#include "rate/measured_input.h"

#include "files/measured/measured_file.h"
#include "rate/light_input.h"

namespace tinta::rate {

std::shared_ptr<const MeasuredInput> measuredInput(files::MeasuredSpectrum spectrum,
                                                   const std::string& file) {
    const files::ResampledSpectrum resampled = files::resampleMeasured(spectrum);
    auto measured = std::make_shared<MeasuredInput>();
    measured->bands = resampled.bands;
    measured->oneNm = resampled.oneNm;
    measured->file = file;
    measured->stepNm = resampled.stepNm;
    measured->firstNm = resampled.firstNm;
    measured->lastNm = resampled.lastNm;
    // The warnings move to the result, and the clear() below leaves the stored measurement with
    // none, since a moved-from vector has no promised content. quantity must be copied before
    // spectrum itself is moved.
    measured->warnings = std::move(spectrum.warnings);
    measured->quantity = spectrum.quantity;
    spectrum.warnings.clear();
    measured->measurement = std::move(spectrum);
    return measured;
}

// An empty result means that lights has grown, be it by an entry with a problem.
std::optional<files::MeasuredFormat> gatherMeasured(const std::filesystem::path& path,
                                                    std::vector<LightInput>& lights) {
    auto load = files::loadMeasuredFile(path, true);
    if (!load) {
        LightInput light;
        light.source = path.string();
        light.name = files::lightNameOf(path);
        light.problem = load.error();
        lights.push_back(std::move(light));
        return std::nullopt;
    }
    if (load.value().format == files::MeasuredFormat::Record) {
        // Read already, as its format was judged: the worker looks only for
        // its companion.
        LightInput light;
        light.source = path.string();
        light.name = files::lightNameOf(path);
        light.file = path;
        light.spectrum = load.value().record;
        lights.push_back(std::move(light));
        return std::nullopt;
    }
    if (load.value().spectra.empty()) return load.value().format;
    appendMeasured(load.value().spectra, path.string(), lights);
    return std::nullopt;
}

// Consumes spectra: name and problem are copied first because measuredInput takes the spectrum by
// move.
void appendMeasured(std::vector<files::MeasuredSpectrum>& spectra, const std::string& file,
                    std::vector<LightInput>& lights) {
    for (files::MeasuredSpectrum& spectrum : spectra) {
        LightInput light;
        light.source = file;
        light.name = spectrum.name;
        light.problem = spectrum.problem;
        light.measured = measuredInput(std::move(spectrum), file);
        light.spectrum = light.measured->bands;
        lights.push_back(std::move(light));
    }
}

}  // namespace tinta::rate
