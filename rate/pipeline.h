// rate/pipeline.h
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "core/records.h"
#include "rate/output.h"
#include "rate/quantity_choice.h"

namespace tinta::rate {

struct PipelineSettings {
    Format format = Format::Text;
    bool metrics = false;     // the columns of --metrics too (rateEntry's metrics)
    QuantityChoice quantity;  // --quantity, --unit, --illuminance (rateEntry's quantity)
    int jobs = 1;             // worker threads, at least 1
    // When set, each rated light's gamut file (luvFileName) is written there,
    // unless one of that name exists already (luvKept) or an earlier light
    // of the run has the same file name (a note says so).
    std::optional<std::filesystem::path> luvFolder;
    bool progress = false;  // a count of the lights on err while a long run goes on
};

struct PipelineSummary {
    bool anyFailed = false;     // a light could not be read, rated or its gamut file written
    std::size_t luvKept = 0;    // gamut files that were there already
    bool outputFailed = false;  // out stopped taking the results; the run ended early
};

// Rates the lights of paths in their order (a folder's files in name order,
// a table's rows, a spectral table's columns, a spectrum file) as a stream:
// the main thread lists the paths, settings.jobs workers open, read, parse,
// rate and format them (a worker that opens a table hands its chunks or
// blocks of columns to the others, in order), and a writer puts the results
// on out, and one line per failure or note on err, in input order as they
// arrive.  Peak memory stays bounded whatever the size of the input; the
// output is the same for any number of jobs.  A path that does not exist, a
// file that is no spectrum or cannot be read, a table that holds no lights
// and a folder without files give one failure each.
[[nodiscard]] PipelineSummary ratePaths(const std::vector<std::filesystem::path>& paths,
                                        const core::ObserverTables& tables,
                                        const core::LevelRatio& ratios,
                                        const PipelineSettings& settings, std::ostream& out,
                                        std::ostream& err);

}  // namespace tinta::rate
