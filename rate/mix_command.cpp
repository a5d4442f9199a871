// rate/mix_command.cpp
#include "rate/mix_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/display_format.h"
#include "core/number_grammar.h"
#include "files/free_name.h"
#include "files/measured/companion.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "files/write_file.h"
#include "metrics/quality_metrics.h"
#include "mix/design.h"
#include "rate/gather.h"
#include "rate/measured_input.h"
#include "rate/mix_keys.h"
#include "rate/mix_options.h"
#include "rate/options.h"
#include "rate/output.h"
#include "rate/parallel.h"
#include "rate/runner.h"

namespace tinta::rate {
namespace {

// A wavelength as the shortest text that reads back as it: 420, 412.5.
std::string shortest(double nm) {
    // The value is narrowed to float first, so the digits written are the ones that identify the
    // float.
    std::string text;
    appendShortest(text, float(nm));
    return text;
}

// The channels of the paths: every light of each, in order, at 1 nm; the
// readers' remarks (negative readings set to 0) go to err as notes.  A
// measured channel must span 400-700 nm, as the rater asks of a light it
// gives rendering metrics.
core::Result<std::vector<mix::Channel>> readChannels(
    const std::vector<std::filesystem::path>& paths, std::ostream& err) {
    // The first light that cannot be used ends the reading with its message, so a successful
    // result holds the channels of every path.
    std::vector<mix::Channel> channels;
    for (const std::filesystem::path& path : paths) {
        std::vector<LightInput> lights;
        gatherLights(path, lights);
        for (const LightInput& light : lights) {
            // A file that cannot be read arrives as a light with its problem set, so this has to
            // be tested before the light's name or spectrum is used.
            if (light.problem) return core::fail(light.problemMessage());
            mix::Channel channel;
            channel.name = light.name;
            core::Spectrum values = light.spectrum;
            // Starts as the measurement gathered with the light, if any, and may be replaced by
            // the companion's below. Whether it is set in the end decides between a measured 1-nm
            // spectrum and one made from the bands.
            std::shared_ptr<const MeasuredInput> stored = light.measured;
            if (!light.file.empty()) {
                // A stored light with its measurement beside it is that
                // measurement, as tinta-rate rates it.
                files::StoredLight loaded = files::storedLightOf(light.file, light.spectrum);
                if (loaded.measurement) {
                    stored =
                        measuredInput(std::move(*loaded.measurement), loaded.companion.string());
                }
                // The note is printed whether or not a measurement was loaded, since without one
                // the channel falls back to what was gathered with the light.
                if (!loaded.note.empty()) {
                    err << "tinta-rate: "
                        << oneLine(light.origin() + ": " + light.name + ": note: " + loaded.note)
                        << '\n';
                }
            }
            if (stored) {
                const MeasuredInput& measured = *stored;
                // Both ends are inclusive: a range of exactly 400-700 nm passes, while 380-695 nm
                // is refused for its last wavelength. The test comes before the warnings, so a
                // refused channel prints none of them.
                if (measured.firstNm > metrics::kRenderingFirstNm ||
                    measured.lastNm < metrics::kRenderingLastNm) {
                    return core::fail(light.origin() + ": " + light.name + " is measured over " +
                                      shortest(measured.firstNm) + "-" + shortest(measured.lastNm) +
                                      " nm only; a channel must span 400-700 nm, where the eye "
                                      "and the test samples weigh most");
                }
                for (const std::string& warning : measured.warnings)
                    err << "tinta-rate: "
                        << oneLine(light.origin() + ": " + light.name + ": note: " + warning)
                        << '\n';
                channel.oneNm = measured.oneNm;
            } else {
                // With no measurement there is no measured range to test, and the 1-nm values are
                // derived from the 39 bands.
                channel.oneNm = metrics::oneNmFromBands(values);
            }
            channels.push_back(std::move(channel));
            // Counted over all paths together and tested after each push, so the 17th channel
            // stops the reading and later paths are not opened.
            if (channels.size() > mix::kMaxChannels)
                return core::fail("a mix takes at most 16 channels; the CHANNELS hold more");
        }
    }
    return channels;
}

// A single target, --xy included, is plain "mix", so the 0 passed for a missing CCT is not shown.
// In a sweep the CCT is rounded to whole kelvins, as in "mix 2700K".
std::string targetName(const MixOptions& options, double cct) {
    if (options.ccts.size() <= 1) return "mix";
    return "mix " + core::formatDisplay(cct, "0") + "K";
}

// One finished result. The name serves as the row's label, as the value heading in a saved file
// and, made fit for a file name, as that file's stem.
struct Row {
    std::string name;
    mix::Mix mix;
};

// The cells in front of the usual columns.
void appendLead(std::string& text, Format format, const Row& row,
                const std::vector<mix::Channel>& channels) {
    const mix::Target& target = row.mix.target;
    if (format == Format::Json) {
        // The JSON lead is a run of members ending in a comma, without braces of its own, because
        // rowText inserts it just inside the opening brace of the usual object.
        text += "\"target\":{";
        if (target.cct) {
            text += "\"cct\":";
            appendShortest(text, float(*target.cct));
            text += ",\"duv\":";
            appendShortest(text, float(target.duv));
        } else {
            text += "\"x\":";
            appendShortest(text, float(target.xy[0]));
            text += ",\"y\":";
            appendShortest(text, float(target.xy[1]));
        }
        text += "},\"channels\":[";
        for (std::size_t i = 0; i < channels.size(); ++i) {
            if (i > 0) text += ',';
            appendJsonString(text, channels[i].name);
        }
        text += "],\"weights\":[";
        // Weights stand in the order of the channels array above; a reader pairs the two by
        // position.
        for (std::size_t i = 0; i < row.mix.weights.size(); ++i) {
            if (i > 0) text += ',';
            appendShortest(text, float(row.mix.weights[i]));
        }
        text += "],\"feasible\":";
        text += row.mix.feasible ? "true" : "false";
        text += ",\"evaluations\":" + std::to_string(row.mix.evaluations) + ',';
        return;
    }
    if (format == Format::Csv) {
        // The same two cells hold CCT and Duv or x and y, depending on the target. head names them
        // from its xy flag, so the two choices must agree.
        appendShortest(text, float(target.cct ? *target.cct : target.xy[0]));
        text += ',';
        appendShortest(text, float(target.cct ? target.duv : target.xy[1]));
        for (const double w : row.mix.weights) {
            text += ',';
            appendShortest(text, float(w));
        }
        // The comma on each side is needed: the last weight ends without one, and the usual cells
        // follow directly.
        text += row.mix.feasible ? ",true," : ",false,";
        return;
    }
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::string cell = core::formatDisplay(row.mix.weights[i], "0.0000");
        // A column is as wide as the channel's name but at least 6, the length of "0.2500". Under
        // a ten-letter name that cell gets four blanks in front; head uses the same minimum and
        // the same gap of two blanks.
        const std::size_t width = std::max<std::size_t>(channels[i].name.size(), 6);
        // The min keeps the unsigned subtraction from wrapping round to a huge count when a cell
        // is longer than its column.
        text += std::string(width - std::min(width, cell.size()), ' ') + cell + "  ";
    }
}

std::string head(Format format, const std::vector<mix::Channel>& channels, bool xy) {
    std::string text;
    // JSON rows carry their own member names, so the lead needs nothing in the head.
    if (format == Format::Json) return outputHead(format, true);
    if (format == Format::Csv) {
        text = xy ? "target_x,target_y" : "target_cct,target_duv";
        for (const mix::Channel& channel : channels) {
            text += ',';
            // The prefix keeps a weight apart from a usual column of the same name: a channel
            // called "ra" is headed "w_ra".
            appendCsvText(text, "w_" + channel.name);
        }
        text += ",feasible,";
        return text + outputHead(format, true);
    }
    for (const mix::Channel& channel : channels) {
        const std::string name = oneLine(channel.name);
        const std::size_t width = std::max<std::size_t>(name.size(), 6);
        text += std::string(width - name.size(), ' ') + name + "  ";
    }
    return text + outputHead(format, true);
}

std::string rowText(Format format, const Row& row, bool first,
                    const std::vector<mix::Channel>& channels) {
    // The mix is turned into the form of a rated light so that the ordinary row writer can print
    // it. The row only points at this local, which therefore has to live until appendOutputRow
    // returns.
    const RatedLight light = ratedLightOf(row.mix.rating);
    std::string usual;
    appendOutputRow(usual, format, OutputRow{row.name, &light}, first, true);
    std::string lead;
    appendLead(lead, format, row, channels);
    if (format == Format::Json) {
        // The first brace opens the row's object. Whatever the row writer put before it, such as a
        // separator from the previous row, stays in front, and the lead becomes the object's first
        // members.
        const std::size_t brace = usual.find('{');
        usual.insert(brace + 1, lead);
        return usual;
    }
    return lead + usual;
}

// The mix's 1-nm spectrum as a two-column file, wavelength and value, under
// the first free name for NAME.csv (another run's file of that name stays);
// says on err where it went when that is not NAME.csv.
core::Status saveMix(const std::filesystem::path& folder, const Row& row, files::FreeNames& names,
                     std::ostream& err) {
    std::string text = "wavelength_nm,";
    appendCsvText(text, row.name);
    text += '\n';
    // Bin k lies k nm above kOneNmFirstNm, so the rows run upward from 380 nm in steps of 1.
    for (std::size_t k = 0; k < row.mix.oneNm.size(); ++k) {
        text += std::to_string(core::kOneNmFirstNm + int(k)) + ',';
        appendShortest(text, row.mix.oneNm[k]);
        text += '\n';
    }
    const std::string stem = files::safeFileStem(row.name);
    const files::NamedFile file{".csv", text};
    auto written = files::writeUnderFreeName(folder, stem, {&file, 1}, names);
    if (!written) return written.error();
    // The returned value is the stem really used. It differs from the wanted one when that name
    // was taken, as when "mix 3000K" becomes "mix 3000K+".
    if (written.value() != stem) {
        err << "tinta-rate: " << oneLine(row.name) << " saved as "
            << oneLine((folder / (written.value() + ".csv")).string()) << ", " << oneLine(stem)
            << ".csv being there already\n";
    }
    return core::success();
}

// Returns the exit status so that a caller can report and leave in one statement. Channels that
// cannot be read and unusable save folders end here too, not just wrong arguments.
int usageError(std::ostream& err, const std::string& message) {
    err << "tinta-rate: " << oneLine(message) << "\nTry \"tinta-rate mix --help\".\n";
    return kUsageError;
}

}  // namespace

// Keys, limits, channels, targets and the save folder are all checked before the search starts, so
// a mistake costs no search time. The results are then collected in rows, printed in one piece and
// saved last.
int runMix(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool errIsTerminal) {
    auto parsed = parseMixOptions(args);
    if (!parsed) return usageError(err, parsed.error().message);
    const MixOptions& options = parsed.value();
    if (options.help) {
        out << mixHelp() << std::flush;
        return out ? kAllRated : kOutputFailed;
    }

    mix::Problem problem;
    problem.seed = options.seed;
    problem.maximise = !options.minimise;
    // The parser refuses --maximise and --minimise together, so the order here hides neither. With
    // --pareto neither is given and the objective stays capacity, while the two goals travel
    // separately.
    auto objective = mixQuantity(options.minimise.value_or(options.maximise.value_or("capacity")));
    if (!objective) return usageError(err, objective.error().message);
    problem.objective = std::move(objective.value());
    for (const std::string& text : options.requires_) {
        auto limit = parseLimit(text);
        if (!limit) return usageError(err, limit.error().message);
        problem.limits.push_back(std::move(limit.value()));
    }
    std::optional<mix::Goal> paretoGoals[2];
    if (options.pareto) {
        // Split at the first comma: "capacity,-melanopic_der" gives capacity to raise and, once
        // its minus is removed, melanopic_der to lower.
        const std::size_t comma = options.pareto->find(',');
        if (comma == std::string::npos)
            return usageError(
                err, "--pareto takes two keys, A,B, not " + core::quoteToken(*options.pareto));
        for (int i = 0; i < 2; ++i) {
            std::string key =
                i == 0 ? options.pareto->substr(0, comma) : options.pareto->substr(comma + 1);
            const bool lower = key.starts_with('-');
            if (lower) key.erase(0, 1);
            auto quantity = mixQuantity(key);
            if (!quantity) return usageError(err, quantity.error().message);
            paretoGoals[i] = mix::Goal{std::move(quantity.value()), !lower};
        }
        // The keys are compared after the minus has been removed, so "ra,-ra" is refused as well
        // as "ra,ra".
        if (paretoGoals[0]->quantity.key == paretoGoals[1]->quantity.key)
            return usageError(
                err, "--pareto takes two different keys, not " + core::quoteToken(*options.pareto));
    }

    auto channels = readChannels(options.paths, err);
    if (!channels) return usageError(err, channels.error().message);
    const auto tables = files::suppliedObserverTables();
    if (!tables) {
        err << "tinta-rate: " << oneLine(tables.error().message) << '\n';
        return kUsageError;
    }
    const core::LevelRatio ratios = core::loadLevelRatios();
    // The channels are moved into the designer; from here on they are read back through
    // designer.value().channels().
    auto designer = mix::Designer::make(std::move(channels.value()), tables.value(), ratios);
    if (!designer) return usageError(err, designer.error().message);

    std::vector<mix::Target> targets;
    // The parser lets through either --xy or at least one CCT, so targets cannot end up empty and
    // front() below has an element.
    if (options.xy) {
        mix::Target target;
        target.xy = *options.xy;
        if (options.xyTolerance) target.xyTolerance = *options.xyTolerance;
        targets.push_back(target);
    }
    for (const double cct : options.ccts) {
        mix::Target target;
        target.cct = cct;
        target.duv = options.duv.value_or(0);
        // The option is in percent and the target takes a fraction: 0.1 becomes 0.001. A tolerance
        // that was not given keeps the default of mix::Target.
        if (options.cctTolerance) target.cctTolerance = *options.cctTolerance / 100.0;
        if (options.duvTolerance) target.duvTolerance = *options.duvTolerance;
        targets.push_back(target);
    }
    for (const mix::Target& target : targets)
        if (auto valid = mix::validateTarget(target); !valid)
            return usageError(err, valid.error().message);
    // A --save folder that cannot be used is said before the search, not after.
    if (options.save) {
        if (auto made = files::prepareOutputFolder(*options.save, "the mixes"); !made)
            return usageError(err, made.error().message);
    }

    const int jobs = jobsOrEveryCore(options.jobs);
    // Used by the pareto search alone. A sweep spreads its targets over the threads instead and
    // calls design without it, so the two levels do not nest.
    const mix::ParallelFor parallel = [jobs](std::size_t count,
                                             const std::function<void(std::size_t)>& work) {
        parallelFor(count, jobs, 1, work);
    };
    std::vector<Row> rows;
    if (options.pareto) {
        problem.target = targets.front();
        const std::vector<mix::Mix> front =
            designer.value().pareto(problem, *paretoGoals[0], *paretoGoals[1], parallel);
        // Points are numbered from 1 in the order of the front; a front of one point is plain
        // "mix".
        for (std::size_t i = 0; i < front.size(); ++i)
            rows.push_back({front.size() > 1 ? "mix " + std::to_string(i + 1) : "mix", front[i]});
    } else {
        // Sized before the work starts so that each task writes its own element: no lock is
        // needed, and the rows keep the order of the targets whichever finishes first.
        rows.resize(targets.size());
        const auto progress = [&](std::size_t done) {
            err << "\rtinta-rate: " << done << " of " << targets.size() << " targets" << std::flush;
        };
        parallelFor(
            targets.size(), jobs, 1,
            [&](std::size_t t) {
                // Each task changes the target in its own copy, since the shared problem is read
                // by other threads at the same time.
                mix::Problem one = problem;
                one.target = targets[t];
                rows[t] = {targetName(options, targets[t].cct.value_or(0)),
                           designer.value().design(one)};
            },
            errIsTerminal && targets.size() > 1 ? std::function<void(std::size_t)>(progress)
                                                : std::function<void(std::size_t)>());
        // Blanks out the progress line. The longest one, "tinta-rate: 10001 of 10001 targets", has
        // 34 characters, so 40 blanks cover it.
        if (errIsTerminal && targets.size() > 1) err << '\r' << std::string(40, ' ') << '\r';
    }

    bool anyFailed = false;
    std::string text = head(options.format, designer.value().channels(), options.xy.has_value());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        text += rowText(options.format, rows[i], i == 0, designer.value().channels());
        // A mix that misses its target or limits still has its row in the output, marked as not
        // feasible where the format shows it; the reason goes to err.
        if (!rows[i].mix.feasible) {
            anyFailed = true;
            err << "tinta-rate: " << oneLine(rows[i].name) << ": " << oneLine(rows[i].mix.failure)
                << '\n';
        }
    }
    text += outputTail(options.format, !rows.empty());
    out << text << std::flush;
    // Tested after the flush, so a write that fails late is noticed. Leaving here also means no
    // mix is saved.
    if (!out) {
        err << "tinta-rate: the results cannot be written\n";
        return kOutputFailed;
    }

    if (options.save) {
        files::FreeNames names;
        for (const Row& row : rows) {
            if (!row.mix.feasible) continue;  // a mix that misses what was asked is not kept
            // A failed save does not stop the remaining rows from being saved; it only turns the
            // exit status into kSomeFailed.
            if (auto saved = saveMix(*options.save, row, names, err); !saved) {
                err << "tinta-rate: " << oneLine(saved.error().message) << '\n';
                anyFailed = true;
            }
        }
    }
    return anyFailed ? kSomeFailed : kAllRated;
}

}  // namespace tinta::rate
