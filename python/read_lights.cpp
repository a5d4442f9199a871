// python/read_lights.cpp
#include "python/read_lights.h"

#include <algorithm>
#include <functional>

#include "files/measured/companion.h"
#include "files/measured/light_rows.h"
#include "files/measured/measured_file.h"
#include "files/measured/spectral_blocks.h"
#include "files/read_file.h"
#include "rate/parallel.h"

namespace tinta::python {
namespace {

void addMeasured(std::vector<files::MeasuredSpectrum>& spectra, ReadFile& file) {
    for (files::MeasuredSpectrum& spectrum : spectra) {
        for (const std::string& warning : spectrum.warnings) {
            file.notes.push_back(spectrum.name + ": " + warning);
        }
        if (spectrum.problem) {
            file.notes.push_back(spectrum.name + " is left out: " + spectrum.problem->message);
            continue;
        }
        file.lights.push_back({std::move(spectrum.name), std::move(spectrum.wavelengthNm),
                               std::move(spectrum.values), spectrum.quantity,
                               std::move(spectrum.description), std::move(spectrum.reported)});
    }
}

// The most of a table of lights in rows tinta.read takes at once: about a
// million lights, whose values Python then holds too.
constexpr std::size_t kMaxTableBytes = std::size_t{512} << 20;

core::Status addRows(const std::filesystem::path& path, ReadFile& file) {
    const auto text = files::readWholeFile(path, "table", kMaxTableBytes);
    if (!text) return core::fail(text.error().message + " tinta-rate rates a table of any size.");
    for (files::LightRow& row : files::readLightRowsTable(text.value())) {
        if (row.problem) {
            file.notes.push_back("line " + std::to_string(row.line) + ": " + row.name +
                                 " is left out: " + row.problem->message);
            continue;
        }
        file.lights.push_back({std::move(row.name),
                               {},
                               std::vector<float>(row.spectrum.begin(), row.spectrum.end())});
    }
    return core::success();
}

// A spectral table larger than files::kWholeTableBytes, read a block of its
// columns at a time (the layout found and the blocks read on every core),
// so that its text is never held whole, whatever its size; the lights the
// same, bit for bit, as the whole reader gives them.
core::Status addTableBlocks(const std::filesystem::path& path, int jobs, ReadFile& file) {
    const files::ParallelFor parallel = [jobs](std::size_t count,
                                               const std::function<void(std::size_t)>& work) {
        rate::parallelFor(count, jobs, 1, work);
    };
    auto table = files::SpectralTableBlocks::open(path, parallel);
    if (!table) return table.error();
    std::vector<core::Result<std::vector<files::MeasuredSpectrum>>> blocks(
        table.value().blocks(), core::Result<std::vector<files::MeasuredSpectrum>>(std::in_place));
    parallel(blocks.size(), [&](std::size_t b) { blocks[b] = table.value().readBlock(b); });
    for (auto& block : blocks) {
        if (!block) return block.error();
        addMeasured(block.value(), file);
        std::vector<files::MeasuredSpectrum>().swap(block.value());
    }
    return core::success();
}

// A 39-value record, values as read: an imported light is its measurement,
// when it has one beside it.
void addRecord(const std::filesystem::path& path, const core::Spectrum& values, ReadFile& file) {
    files::StoredLight loaded = files::storedLightOf(path, values);
    std::string name = files::lightNameOf(path);
    if (!loaded.note.empty()) file.notes.push_back(name + ": " + loaded.note);
    if (loaded.measurement) {
        files::MeasuredSpectrum& measurement = *loaded.measurement;
        for (const std::string& warning : measurement.warnings) {
            file.notes.push_back(name + ": " + warning);
        }
        file.lights.push_back({std::move(name), std::move(measurement.wavelengthNm),
                               std::move(measurement.values), measurement.quantity,
                               std::move(measurement.description),
                               std::move(measurement.reported)});
        return;
    }
    file.lights.push_back({std::move(name), {}, std::vector<float>(values.begin(), values.end())});
}

// readLights without its look at what path is: a folder is refused by the
// reader as not a regular file.
core::Result<ReadFile> readFile(const std::filesystem::path& path, int jobs) {
    auto load = files::loadMeasuredFile(path, true);
    if (!load.ok()) return load.error();
    ReadFile file;
    if (load.value().inBlocks) {
        if (auto status = addTableBlocks(path, jobs, file); !status) return status.error();
    } else if (load.value().format == files::MeasuredFormat::Record) {
        addRecord(path, load.value().record, file);
    } else if (load.value().format == files::MeasuredFormat::LightRows) {
        if (auto status = addRows(path, file); !status) return status.error();
    } else {
        addMeasured(load.value().spectra, file);
    }
    // A file of nothing but faults is no spectrum file: one error, not a
    // warning for each of them.
    if (file.lights.empty() && !file.notes.empty()) {
        const auto leftOut = std::find_if(
            file.notes.begin(), file.notes.end(),
            [](const auto& note) { return note.find(" is left out: ") != std::string::npos; });
        std::string message = path.string() + " holds no light that can be read: " +
                              (leftOut != file.notes.end() ? *leftOut : file.notes.front());
        if (file.notes.size() > 1) {
            message += " (and " + std::to_string(file.notes.size() - 1) + " more remarks)";
        }
        return core::fail(std::move(message));
    }
    return file;
}

}  // namespace

core::Result<ReadFile> readLights(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return core::fail(path.string() + " is a folder; tinta.read takes one spectrum file");
    }
    return readFile(path, rate::jobsOrEveryCore(0));
}

std::vector<core::Result<ReadFile>> readLightsOf(const std::vector<std::filesystem::path>& paths,
                                                 int jobs) {
    jobs = rate::jobsOrEveryCore(jobs);
    std::vector<core::Result<ReadFile>> files(paths.size(), core::Result<ReadFile>(std::in_place));
    rate::parallelFor(paths.size(), jobs, 1, [&](std::size_t i) {
        const std::filesystem::path& path = paths[i];
        try {
            files[i] = readFile(path, jobs);
            if (files[i]) return;
            // Only a file that fails is looked at again, for the messages
            // tinta.read raises before it reads.
            std::error_code error;
            const auto status = std::filesystem::symlink_status(path, error);
            if (status.type() == std::filesystem::file_type::not_found) {
                files[i] = core::fail("no such file: " + path.string());
            } else if (std::filesystem::is_directory(path, error)) {
                files[i] = core::fail(path.string() +
                                      " is a folder; tinta.read reads one file, tinta-rate rates "
                                      "a folder");
            }
        } catch (const std::exception& exception) {  // out of memory, say: this file's error
            files[i] = core::fail("Cannot read " + path.string() + ": " + exception.what() + ".");
        }
    });
    return files;
}

}  // namespace tinta::python
