// rate/runner.cpp
#include "rate/runner.h"

#include <algorithm>
#include <thread>

#include "files/observer_tables.h"
#include "rate/batch.h"
#include "rate/options.h"
#include "rate/output.h"

namespace tinta::rate {
namespace {

constexpr std::size_t kProgressFrom = 1000;
constexpr std::size_t kBarWidth = 40;

// One line, whatever a file or light name holds.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return text;
}

void drawProgress(std::ostream& err, std::size_t done, std::size_t total) {
    if (done == total) {
        err << '\r' << std::string(kBarWidth + 30, ' ') << '\r' << std::flush;
        return;
    }
    const std::size_t filled = done * kBarWidth / total;
    err << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] " << done
        << '/' << total << " lights" << std::flush;
}

core::Result<core::ObserverTables> loadTables(const Options& options) {
    if (!options.tables) return files::suppliedObserverTables();
    return files::loadObserverTables(*options.tables);
}

core::Status prepareLuvFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        return core::fail("cannot make the folder " + folder.string() + " for the gamut files: " +
                          (error ? error.message() : "a file of that name is in the way"));
    }
    return core::success();
}

// Reports every failure and note on err; true when any light failed.
bool reportProblems(std::ostream& err, const std::vector<LightInput>& lights,
                    const std::vector<Outcome>& outcomes) {
    bool failed = false;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const LightInput& light = lights[i];
        const std::string where = (light.line > 0 || light.measured) && !light.name.empty()
                                      ? light.origin() + ": " + light.name
                                      : light.origin();
        const std::string& problem = outcomes[i].problem;
        if (!problem.empty()) {
            // The file layer's messages name the file already.
            const bool named = light.line == 0 && problem.find(light.source) != std::string::npos;
            err << oneLine(named ? problem : where + ": " + problem) << '\n';
            failed = true;
        } else if (!outcomes[i].note.empty()) {
            err << oneLine(where + ": note: " + outcomes[i].note) << '\n';
        }
    }
    return failed;
}

int usageError(std::ostream& err, const std::string& message) {
    err << "tinta-rate: " << message << "\nTry \"tinta-rate --help\".\n";
    return kUsageError;
}

}  // namespace

int runRate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool errIsTerminal) {
    auto parsed = parseOptions(args);
    if (!parsed.ok()) return usageError(err, parsed.error().message);
    const Options& options = parsed.value();
    if (options.help) {
        out << helpText();
        return kAllRated;
    }
    auto tables = loadTables(options);
    if (!tables.ok()) {
        err << "tinta-rate: " << tables.error().message << '\n';
        return kUsageError;
    }
    if (options.luv) {
        if (auto status = prepareLuvFolder(*options.luv); !status.ok()) {
            err << "tinta-rate: " << status.error().message << '\n';
            return kUsageError;
        }
    }

    const int jobs =
        options.jobs > 0 ? options.jobs : std::max(1, int(std::thread::hardware_concurrency()));
    std::vector<LightInput> lights;
    for (const std::filesystem::path& path : options.paths) gatherLights(path, lights, jobs);

    BatchSettings settings;
    settings.jobs = jobs;
    settings.luvFolder = options.luv;
    if (errIsTerminal && lights.size() >= kProgressFrom) {
        settings.progress = [&err](std::size_t done, std::size_t total) {
            drawProgress(err, done, total);
        };
    }
    const std::vector<Outcome> outcomes =
        rateBatch(lights, tables.value(), core::loadLevelRatios(), settings);

    const bool failed = reportProblems(err, lights, outcomes);
    // A second run over the same lights finds every file: one line for all.
    const auto kept = std::count_if(outcomes.begin(), outcomes.end(),
                                    [](const Outcome& outcome) { return outcome.luvKept; });
    if (kept > 0) {
        err << "tinta-rate: note: " << kept << " of the gamut files were in "
            << oneLine(options.luv->string()) << " already and are left unchanged\n";
    }
    std::vector<OutputRow> rows;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        if (outcomes[i].rated) rows.push_back({lights[i].name, &*outcomes[i].rated});
    }
    writeResults(out, options.format, rows);
    out.flush();
    if (!out) {
        err << "tinta-rate: the results cannot be written\n";
        return kSomeFailed;
    }
    return failed ? kSomeFailed : kAllRated;
}

}  // namespace tinta::rate
