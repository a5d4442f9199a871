#include "rate/measured_input.h"

#include "files/measured/measured_file.h"
#include "rate/light_input.h"

namespace tinta::rate {

std::optional<files::MeasuredFormat> gatherMeasured(const std::filesystem::path& path,
                                                    std::vector<LightInput>& lights) {
    auto load = files::loadMeasuredFile(path);
    if (!load) {
        LightInput light;
        light.source = path.string();
        light.name = files::lightNameOf(path);
        light.problem = load.error().message;
        lights.push_back(std::move(light));
        return std::nullopt;
    }
    if (load.value().spectra.empty()) return load.value().format;
    for (files::MeasuredSpectrum& spectrum : load.value().spectra) {
        const files::ResampledSpectrum resampled = files::resampleMeasured(spectrum);
        LightInput light;
        light.source = path.string();
        light.name = spectrum.name;
        light.spectrum = resampled.bands;
        light.problem = spectrum.problem;
        auto measured = std::make_shared<MeasuredInput>();
        measured->oneNmBins = core::oneNmBins(resampled.oneNm);
        measured->oneNm = resampled.oneNm;
        measured->file = path.string();
        measured->stepNm = resampled.stepNm;
        measured->firstNm = resampled.firstNm;
        measured->lastNm = resampled.lastNm;
        measured->warnings = std::move(spectrum.warnings);
        measured->quantity = spectrum.quantity;
        light.measured = std::move(measured);
        lights.push_back(std::move(light));
    }
    return std::nullopt;
}

}  // namespace tinta::rate
