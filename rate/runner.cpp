// rate/runner.cpp
#include "rate/runner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/free_name.h"
#include "files/observer_tables.h"
#include "rate/options.h"
#include "rate/output.h"
#include "rate/parallel.h"
#include "rate/pipeline.h"

namespace tinta::rate {
namespace {

// Tables named in the options replace the supplied ones altogether; the two are not merged.
core::Result<core::ObserverTables> loadTables(const Options& options) {
    if (!options.tables) return files::suppliedObserverTables();
    return files::loadObserverTables(*options.tables);
}

int usageError(std::ostream& err, const std::string& message) {
    err << "tinta-rate: " << oneLine(message) << "\nTry \"tinta-rate --help\".\n";
    return kUsageError;
}

}  // namespace

void noteStaleTemporaries(const std::filesystem::path& folder, std::ostream& err) {
    if (const int removed = files::removeStaleTemporaries(folder); removed > 0) {
        err << "tinta-rate: note: removed " << removed
            << (removed == 1 ? " temporary file" : " temporary files")
            << " that an interrupted run left in " << oneLine(folder.string()) << '\n';
    }
}

int runRate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool errIsTerminal) {
    auto parsed = parseOptions(args);
    if (!parsed.ok()) return usageError(err, parsed.error().message);
    const Options& options = parsed.value();
    // Answered before the tables are loaded, so the help can be shown even when they cannot be
    // read.
    if (options.help) {
        out << helpText() << std::flush;
        // The flush above pushes the text out, so a failed write shows in the stream's state here.
        if (!out) {
            err << "tinta-rate: the help cannot be written\n";
            return kOutputFailed;
        }
        return kAllRated;
    }
    auto tables = loadTables(options);
    if (!tables.ok()) {
        err << "tinta-rate: " << oneLine(tables.error().message) << '\n';
        return kUsageError;
    }
    // The folder is made ready before any light is rated, so a bad one stops the run with no
    // results printed. Leftovers are removed before ratePaths starts to write there.
    if (options.luv) {
        if (auto status = files::prepareOutputFolder(*options.luv, "the gamut files");
            !status.ok()) {
            err << "tinta-rate: " << oneLine(status.error().message) << '\n';
            return kUsageError;
        }
        noteStaleTemporaries(*options.luv, err);
    }

    PipelineSettings settings;
    settings.format = options.format;
    settings.jobs = jobsOrEveryCore(options.jobs);
    settings.luvFolder = options.luv;
    settings.metrics = options.metrics;
    settings.quantity = options.quantity;
    // The count is meant for someone watching; with err sent to a file it would only clutter the
    // messages.
    settings.progress = errIsTerminal;
    // Results and messages go to out and err while this runs; the summary holds only what is
    // needed for the closing note and the exit status.
    const PipelineSummary summary =
        ratePaths(options.paths, tables.value(), core::loadLevelRatios(), settings, out, err);

    // options.luv is dereferenced below without a test of its own, which relies on luvKept being 0
    // whenever no gamut folder was given.
    if (summary.luvKept > 0) {
        // A second run over the same lights finds every file: one line for all.
        err << "tinta-rate: note: " << summary.luvKept << " of the gamut files were in "
            << oneLine(options.luv->string()) << " already and are left unchanged\n";
    }
    if (summary.outputFailed) {
        err << "tinta-rate: the results cannot be written; the run stopped\n";
        return kOutputFailed;
    }
    return summary.anyFailed ? kSomeFailed : kAllRated;
}

}  // namespace tinta::rate
