#include "rate/import.h"

#include <optional>

#include "core/result.h"
#include "files/folders.h"
#include "files/free_name.h"
#include "files/spd_file.h"
#include "files/write_file.h"
#include "rate/csv_table.h"
#include "rate/gather.h"
#include "rate/options.h"
#include "rate/output.h"
#include "rate/runner.h"

namespace tinta::rate {
namespace {

constexpr std::string_view kImportHelp =
    R"(Usage: tinta-rate import [--into DIR] PATH...

Stores each light of the PATHs (any file or folder tinta-rate rates) as
NAME.spd in the window's data folder ~/zzzzz, or in DIR, where the window's
file list shows it.  A measured spectrum is stored as its 39 band means, the
numbers tinta-rate rates it by.  NAME is the light's name with "/", "\", "*",
"?", "[", "]" and control characters made "_", and "+", "++", "+++", "+4",
"+5", ... appended while anything of that name is there: nothing is ever
replaced, also when other runs import into the same folder at once.  Prints "name → file" for each light.  Exit status:
0 when every light was stored, 1 when any failed, 2 for a usage error.
)";

struct ImportOptions {
    std::optional<std::filesystem::path> into;
    std::vector<std::filesystem::path> paths;
    bool help = false;
};

bool takesValue(std::string_view name) { return name == "--into"; }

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
    if (options.paths.empty() && !options.help) return core::fail("import: no PATH given");
    return options;
}

std::string spectrumText(const core::Spectrum& spectrum) {
    std::string text;
    for (const float value : spectrum) {
        appendShortest(text, value);
        text += "\r\n";
    }
    return text;
}

// Stores one light; false when it failed (said on err).
bool importOne(const LightInput& light, const std::filesystem::path& folder,
               files::FreeNames& names, std::ostream& out, std::ostream& err) {
    if (!light.problem.empty()) {
        const bool named = light.problem.find(light.source) != std::string::npos;
        err << oneLine(named ? light.problem : light.origin() + ": " + light.problem) << '\n';
        return false;
    }
    core::Spectrum spectrum = light.spectrum;
    if (!light.file.empty()) {
        auto loaded = files::loadSpectrumFile(light.file);
        if (!loaded) {
            err << oneLine(loaded.error().message) << '\n';
            return false;
        }
        spectrum = loaded.value();
    }
    if (light.measured) {
        for (const std::string& warning : light.measured->warnings) {
            err << oneLine(light.origin() + ": " + light.name + ": note: " + warning) << '\n';
        }
    }
    const std::string text = spectrumText(spectrum);
    const files::NamedFile file{".spd", text};
    const auto stem = files::writeUnderFreeName(
        folder, files::safeFileStem(light.name.empty() ? "X" : light.name), {&file, 1}, names);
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
    if (auto status = files::prepareOutputFolder(folder, "the lights"); !status.ok()) {
        err << "tinta-rate: " << oneLine(status.error().message) << '\n';
        return kUsageError;
    }
    noteStaleTemporaries(folder, err);
    files::FreeNames names;
    bool failed = false;
    for (const std::filesystem::path& path : options.paths) {
        // Piece by piece, so that a table of any size is imported in bounded memory.
        gatherPieces(path, [&](InputPiece piece) {
            std::vector<LightInput> lights;
            parseCsvRows(piece.chunk.text, piece.chunk.firstLine, piece.source, lights);
            for (LightInput& light : piece.lights) lights.push_back(std::move(light));
            for (const LightInput& light : lights) {
                failed = !importOne(light, folder, names, out, err) || failed;
            }
            return true;
        });
    }
    return failed ? kSomeFailed : kAllRated;
}

}  // namespace tinta::rate
