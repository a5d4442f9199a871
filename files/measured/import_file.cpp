/*
 * Imports the lights of one file into a folder, along one of three paths chosen by the format
 * found: a table of lights in rows, a stored listing with its companion, or measured spectra. Each
 * path ends in the same local store step, which writes the light and then records it. Lights that
 * cannot be read are left out with a reason, while a failed write ends the import with its error
 * and leaves the lights written before it in place.
 */
#include "files/measured/import_file.h"

#include "files/measured/companion.h"
#include "files/measured/light_rows.h"
#include "files/measured/measured_file.h"
#include "files/read_file.h"
#include "files/spd_file.h"

namespace tinta::files {
namespace {

// The largest table of lights in rows the window reads whole: some hundred
// thousand lights, more than anyone picks from a list.
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

}  // namespace

core::Result<std::vector<ImportedLight>> importLightsOf(const std::filesystem::path& path,
                                                        const std::filesystem::path& folder,
                                                        FreeNames& names) {
    auto load = loadMeasuredFile(path);
    if (!load) return load.error();
    const std::string source = path.string();
    std::vector<ImportedLight> stored;
    std::vector<std::string> leftOut;
    // The light is recorded only after its write succeeded, with the stem actually taken, which
    // may differ from its name. An empty name is stored under "X" but recorded as empty. The empty
    // date makes storeImportedLight fill in today's.
    const auto store = [&](const std::string& name, const core::Spectrum& values,
                           const MeasuredSpectrum* measurement,
                           std::vector<std::string> notes) -> core::Status {
        auto stem = storeImportedLight(folder, safeFileStem(name.empty() ? "X" : name), values,
                                       measurement, {source, "", "Tinta"}, names);
        if (!stem) return stem.error();
        stored.push_back({name, stem.value() + ".spd", std::move(notes)});
        return core::success();
    };
    if (load.value().format == MeasuredFormat::LightRows) {
        // Loading yields no spectra for this format, so the file is read a second time here for
        // its rows.
        auto text = readWholeFile(path, "table", kMaxTableBytes);
        if (!text) {
            return core::fail(text.error().message +
                              " \"tinta-rate import\" stores a table of any size.");
        }
        for (const LightRow& row : readLightRowsTable(text.value())) {
            if (row.problem) {
                leftOut.push_back(source + ":" + std::to_string(row.line) + ": " + row.name +
                                  " is left out: " + row.problem->message);
                continue;
            }
            // A row has band values only, so no measurement is passed and no companion is written.
            if (auto status = store(row.name, row.spectrum, nullptr, {}); !status) {
                return status.error();
            }
        }
    }
    if (load.value().format == MeasuredFormat::Record) {
        StoredLight light = storedLightOf(path, load.value().record);
        // Points into light, which must outlive the store call below.
        const MeasuredSpectrum* measurement = light.measurement ? &*light.measurement : nullptr;
        std::vector<std::string> notes;
        if (!light.note.empty()) notes.push_back(light.note);
        // With a matching companion the bands are taken afresh from the measurement, not from the
        // listing's already scaled and rounded values.
        const core::Spectrum values =
            measurement ? resampleMeasured(*measurement).bands : light.values;
        if (auto status = store(lightNameOf(path), values, measurement, notes); !status) {
            return status.error();
        }
        return stored;
    }
    for (const MeasuredSpectrum& spectrum : load.value().spectra) {  // none for LightRows
        if (spectrum.problem) {
            leftOut.push_back(spectrum.name + " is left out: " + spectrum.problem->message);
            continue;
        }
        if (auto status = store(spectrum.name, resampleMeasured(spectrum).bands, &spectrum,
                                spectrum.warnings);
            !status) {
            return status.error();
        }
    }
    // Only the first reason is given, however many lights were left out. This check also
    // guarantees the element that front() needs below.
    if (stored.empty()) {
        return core::fail(source + " holds no light that can be used" +
                          (leftOut.empty() ? std::string() : ": " + leftOut.front()));
    }
    // The reasons have no light of their own in the result, so they travel with the first one
    // stored.
    for (std::string& note : leftOut) stored.front().notes.push_back(std::move(note));
    return stored;
}

}  // namespace tinta::files
