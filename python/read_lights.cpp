// python/read_lights.cpp
#include "python/read_lights.h"

#include "files/measured/companion.h"
#include "files/measured/measured_file.h"
#include "rate/gather.h"

namespace tinta::python {
namespace {

void addMeasured(std::vector<files::MeasuredSpectrum>& spectra, ReadFile& file) {
    for (files::MeasuredSpectrum& spectrum : spectra) {
        for (const std::string& warning : spectrum.warnings) {
            file.notes.push_back(spectrum.name + ": " + warning);
        }
        if (!spectrum.problem.empty()) {
            file.notes.push_back(spectrum.name + " is left out: " + spectrum.problem);
            continue;
        }
        file.lights.push_back({std::move(spectrum.name), std::move(spectrum.wavelengthNm),
                               std::move(spectrum.values)});
    }
}

// A record or a table of rows, read as tinta-rate gathers them.
core::Status addRecords(const std::filesystem::path& path, ReadFile& file) {
    std::vector<rate::LightInput> inputs;
    rate::gatherLights(path, inputs);
    for (rate::LightInput& input : inputs) {
        core::Spectrum spectrum = input.spectrum;
        if (input.problem.empty() && !input.file.empty()) {
            // An imported light is its measurement, when it has one beside it.
            auto loaded = files::loadStoredLight(input.file);
            if (!loaded.ok()) return loaded.error();
            if (!loaded.value().note.empty()) {
                file.notes.push_back(input.name + ": " + loaded.value().note);
            }
            if (loaded.value().measurement) {
                files::MeasuredSpectrum& measurement = *loaded.value().measurement;
                for (const std::string& warning : measurement.warnings) {
                    file.notes.push_back(input.name + ": " + warning);
                }
                file.lights.push_back({std::move(input.name), std::move(measurement.wavelengthNm),
                                       std::move(measurement.values)});
                continue;
            }
            spectrum = loaded.value().values;
        }
        if (!input.problem.empty()) {
            // A file of one light that cannot be read is the file's failure.
            if (input.line == 0) return core::fail(input.problem);
            file.notes.push_back(input.origin() + ": " + input.name +
                                 " is left out: " + input.problem);
            continue;
        }
        file.lights.push_back(
            {std::move(input.name), {}, std::vector<float>(spectrum.begin(), spectrum.end())});
    }
    return core::success();
}

}  // namespace

core::Result<ReadFile> readLights(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return core::fail(path.string() + " is a folder; tinta.read takes one spectrum file");
    }
    auto load = files::loadMeasuredFile(path);
    if (!load.ok()) return load.error();
    ReadFile file;
    if (!load.value().spectra.empty()) {
        addMeasured(load.value().spectra, file);
    } else if (auto status = addRecords(path, file); !status.ok()) {
        return status.error();
    }
    return file;
}

}  // namespace tinta::python
