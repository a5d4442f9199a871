/*
 * Copies lights from any input tinta-rate reads into a folder as files of their own. The arguments
 * are parsed first and the target folder is prepared before any input is opened, so a usage error
 * or an unusable folder ends the run early. Each path then passes through gatherReadPieces, whose
 * pieces are turned into lights and stored one at a time. All paths share one files::FreeNames and
 * one failure flag; the flag decides the exit status.
 */
#include "rate/import.h"

#include <optional>
#include <vector>

#include "core/result.h"
#include "files/folders.h"
#include "files/free_name.h"
#include "files/measured/companion.h"
#include "files/spd_file.h"
#include "files/write_file.h"
#include "rate/gather.h"
#include "rate/light_input.h"
#include "rate/options.h"
#include "rate/output.h"
#include "rate/runner.h"

namespace tinta::rate {
namespace {

constexpr std::string_view kImportHelp =
    R"(Usage: tinta-rate import [--into DIR] PATH...

Stores each light of the PATHs (any file or folder tinta-rate rates) as
NAME.spd in the window's data folder ~/zzzzz, or in DIR, where the window's
file list shows it: its 39 values (a measured spectrum's band means) scaled
so that the largest is 100.  A measured spectrum is kept as measured beside
it, in NAME.spdx (IES TM-27-14 XML: its wavelengths, values and quantity),
from which the window, tinta-rate and tinta.read rate it as they rate the
measured file, at 1 nm too.  NAME is the light's name with "/", "\", "*",
"?", "[", "]" and control characters made "_", and "+", "++", "+++", "+4",
"+5", ... appended while anything of that name is there: nothing is ever
replaced, also when other runs import into the same folder at once.
Prints "name → file" for each light.  Exit status: 0 when every light was
stored, 1 when any failed, 2 for a usage error or a folder that cannot be
written (said before any light is read).
)";

// into stays unset unless --into is given, and runImport then falls back to the data folder under
// home.
struct ImportOptions {
    std::optional<std::filesystem::path> into;
    std::vector<std::filesystem::path> paths;
    bool help = false;
};

// Tells splitArguments which option is followed by a value, so that the folder after --into is not
// taken for a PATH.
bool takesValue(std::string_view name) { return name == "--into"; }

// Stops at the first argument it cannot accept. A repeated --into overrides the one before it,
// while paths add up in the order given. --help does not end the loop, so an unknown option after
// it is still an error.
core::Result<ImportOptions> parseImportOptions(const std::vector<std::string>& args) {
    ImportOptions options;
    for (const Argument& arg : splitArguments(args, takesValue)) {
        if (arg.kind == Argument::Kind::Path) {
            options.paths.emplace_back(arg.text);
        } else if (arg.kind == Argument::Kind::Valued) {
            if (arg.value.empty()) return core::fail("--into needs a folder");
            options.into = std::filesystem::path(arg.value);
        } else if (arg.text == "--help" || arg.text == "-h") {
            options.help = true;
        } else {
            return core::fail("unknown option \"" + std::string(arg.text) + "\" for import");
        }
    }
    // --help alone is a complete command, so paths are required only without it.
    if (options.paths.empty() && !options.help) return core::fail("import: no PATH given");
    return options;
}

// Stores one light; false when it failed (said on err).
bool importOne(const LightInput& light, const std::filesystem::path& folder,
               files::FreeNames& names, std::ostream& out, std::ostream& err) {
    if (light.problem) {
        err << oneLine(light.problemMessage()) << '\n';
        return false;
    }
    // A copy, since the light is const and its values may be replaced below by those of its stored
    // measurement.
    core::Spectrum spectrum = light.spectrum;
    const files::MeasuredSpectrum* measurement =
        light.measured ? &light.measured->measurement : nullptr;
    // Declared outside the block because measurement may point into it until storeImportedLight
    // has returned.
    std::optional<files::StoredLight> stored;
    if (!light.file.empty()) {
        // A stored light takes its measurement along, when it has one.
        stored = files::storedLightOf(light.file, light.spectrum);
        if (stored->measurement) {
            measurement = &*stored->measurement;
            // The bands are computed afresh from the measurement, so the 39 values and the
            // spectrum stored beside them come from the same data.
            spectrum = files::resampleMeasured(*measurement).bands;
        }
        if (!stored->note.empty()) {
            err << oneLine(light.origin() + ": note: " + stored->note) << '\n';
        }
    }
    if (light.measured) {
        for (const std::string& warning : light.measured->warnings) {
            err << oneLine(light.origin() + ": " + light.name + ": note: " + warning) << '\n';
        }
    }
    // A light without a name is stored under "X". The stem returned may differ from the one asked
    // for, which is why the message below prints stem and not the light's name.
    const auto stem = files::storeImportedLight(
        folder, files::safeFileStem(light.name.empty() ? "X" : light.name), spectrum, measurement,
        {light.source, "", "Tinta"}, names);
    if (!stem) {
        err << oneLine(stem.error().message) << '\n';
        return false;
    }
    out << oneLine(light.name) << " \u2192 " << oneLine((folder / (stem.value() + ".spd")).string())
        << '\n';
    return true;
}

}  // namespace

int runImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const std::filesystem::path& home) {
    auto parsed = parseImportOptions(args);
    if (!parsed) {
        err << "tinta-rate: " << parsed.error().message << "\nTry \"tinta-rate import --help\".\n";
        return kUsageError;
    }
    const ImportOptions& options = parsed.value();
    if (options.help) {
        out << kImportHelp;
        return kAllRated;
    }
    const std::filesystem::path folder =
        options.into ? *options.into : files::Folders{home}.dataFolder();
    // Comes before the loop, so that a folder that cannot be written costs no reading and gives
    // the usage status, not one failure per light.
    if (auto status = files::prepareOutputFolder(folder, "the lights"); !status.ok()) {
        err << "tinta-rate: " << oneLine(status.error().message) << '\n';
        return kUsageError;
    }
    noteStaleTemporaries(folder, err);
    // Lives across all paths, so that lights of the same name from different inputs are told apart
    // within one run.
    files::FreeNames names;
    bool failed = false;
    for (const std::filesystem::path& path : options.paths) {
        // Piece by piece, so that a table of any size is imported in bounded memory.
        gatherReadPieces(path, [&](InputPiece piece) {
            std::vector<LightInput> lights;
            appendTableRows(piece.chunk.text, piece.chunk.firstLine, piece.source, lights);
            for (LightInput& light : piece.lights) lights.push_back(std::move(light));
            for (const LightInput& light : lights) {
                // importOne must stay on the left of ||: with failed first, short-circuiting would
                // skip every light after the first failure. With three lights of which the second
                // fails, the third is still stored and failed remains true.
                failed = !importOne(light, folder, names, out, err) || failed;
            }
            // Goes on whatever happened to the lights of this piece; failures are counted in
            // failed and do not stop the import.
            return true;
        });
    }
    return failed ? kSomeFailed : kAllRated;
}

}  // namespace tinta::rate
