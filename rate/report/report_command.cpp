// rate/report/report_command.cpp
#include "rate/report/report_command.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <variant>

#include "core/spectral_quantity.h"
#include "files/free_name.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "files/today.h"
#include "files/write_file.h"
#include "rate/batch.h"
#include "rate/gather.h"
#include "rate/light_input.h"
#include "rate/options.h"
#include "rate/output.h"
#include "rate/parallel.h"
#include "rate/runner.h"
#include "report/page.h"

namespace tinta::rate {
namespace {

// Printed as it stands for --help. The defaults it states are the initial values in ReportOptions
// and the statuses are the constants runReport returns, so a change to either needs a change here.
constexpr std::string_view kReportHelp =
    R"(Usage: tinta-rate report [--into DIR] [--format pdf|svg|png] [--paper a4|letter]
                         [--one FILE.pdf] [--jobs N] [--quantity Q] [--unit U]
                         [--illuminance LUX] PATH...

Draws the page of each light of the PATHs (any file or folder tinta-rate
rates): its spectrum with the 39 band means, the Color Rendering Capacity with
the nine gamut outlines and the solid, the colorimetry, CIE 13.3 Ra and
R1 ... R14, and TM-30's Rf, Rg, colour vector graphic and hue bins.  A
measured light is drawn as measured and rated by its band means, with its
capacity at 1 nm and the metrics of its 1-nm spectrum, as
"tinta-rate --metrics" rates it.

Options
  --into DIR       write the pages into DIR (made when missing; default: the
                   current folder)
  --format FORMAT  pdf (default), svg, or png at 150 pixels to the inch
                   (1240 x 1754 pixels on A4, 1275 x 1650 on Letter)
  --paper PAPER    a4 (default) or letter, portrait
  --one FILE.pdf   every page into one PDF, in input order, instead of a file
                   per light; written as the pages come, in bounded memory
                   (the lights are rated on all cores, the pages drawn into
                   the one file in turn); its folder is FILE's, not --into
  --jobs N         rate and draw on N threads (default: one per core)
  --quantity Q, --unit U, --illuminance LUX
                   what the values of a file that states no absolute
                   quantity are, as for rating ("tinta-rate --help")
  --help           show this text

Each page goes into NAME.pdf (.svg, .png), NAME being the light's name with
"/", "\", "*", "?", "[", "]" and control characters made "_", and "+"
appended while a file of that name is there (also for FILE.pdf): nothing is
replaced, and a file is written whole or not at all.  Prints "name → file"
for each page.  A light that cannot be read or rated gets one line on stderr
and no page.

Exit status
  0  every light's page was written
  1  a light could not be read or rated, or its page not written
  2  a usage error
  3  the --one file, or the list of the pages on stdout, could not be
     written
)";

// The options as parsed, with their defaults. intoGiven and formatGiven are kept apart from the
// values because "--into ." and "--format pdf" leave the same values as no option at all, and the
// checks against --one need to know what was typed.
struct ReportOptions {
    std::filesystem::path into = ".";
    bool intoGiven = false;
    report::PageFormat format = report::PageFormat::Pdf;
    bool formatGiven = false;
    report::Paper paper = report::Paper::A4;
    std::optional<std::filesystem::path> one;
    // Stays 0 without --jobs; runReport passes it through jobsOrEveryCore to get the number of
    // threads.
    int jobs = 0;
    QuantityChoice quantity;  // --quantity, --unit, --illuminance
    bool help = false;
    std::vector<std::filesystem::path> paths;
};

// Tells splitArguments which options come with a value. A new one has to be named here and given a
// branch in applyValued.
bool takesValue(std::string_view name) {
    return name == "--into" || name == "--format" || name == "--paper" || name == "--one" ||
           name == "--jobs" || isQuantityOption(name);
}

// Stores one valued option in options, or fails with a message that names the option and the text
// it was given. The quantity options do not get this far when QuantityWords takes them first.
core::Status applyValued(std::string_view name, std::string_view value, ReportOptions& options) {
    if (value.empty()) return core::fail(std::string(name) + " needs a value");
    if (name == "--into") {
        options.into = std::filesystem::path(value);
        options.intoGiven = true;
    } else if (name == "--format") {
        const auto format = report::parsePageFormat(value);
        if (!format)
            return core::fail("--format takes pdf, svg or png, not \"" + std::string(value) + "\"");
        options.format = *format;
        options.formatGiven = true;
    } else if (name == "--paper") {
        const auto paper = report::parsePaper(value);
        if (!paper)
            return core::fail("--paper takes a4 or letter, not \"" + std::string(value) + "\"");
        options.paper = *paper;
    } else if (name == "--one") {
        options.one = std::filesystem::path(value);
    } else {
        // A name that matched none of the branches above is read as --jobs, so an option added to
        // takesValue without its own branch would end up here.
        auto jobs = parseJobs(value);
        if (!jobs) return jobs.error();
        options.jobs = jobs.value();
    }
    return core::success();
}

// Reads the arguments in one pass, then checks the options against one another. Those checks wait
// until the loop is over so that the order in which options are typed makes no difference.
core::Result<ReportOptions> parseReportOptions(const std::vector<std::string>& args) {
    ReportOptions options;
    QuantityWords words;
    for (const Argument& arg : splitArguments(args, takesValue)) {
        if (arg.kind == Argument::Kind::Path) {
            options.paths.emplace_back(arg.text);
        } else if (arg.kind == Argument::Kind::Valued) {
            // The quantity options are only collected here. parseQuantity reads them together
            // after the loop, since whether a unit fits depends on the quantity, which may come
            // later.
            if (words.take(arg.text, arg.value)) continue;
            if (auto applied = applyValued(arg.text, arg.value, options); !applied) {
                return applied.error();
            }
        } else if (arg.text == "--help" || arg.text == "-h") {
            options.help = true;
        } else {
            return core::fail("unknown option \"" + std::string(arg.text) + "\" for report");
        }
    }
    if (options.one && options.intoGiven) {
        return core::fail(
            "--one names the catalogue's file with its folder; it cannot be used "
            "with --into");
    }
    // "--one all.pdf --format pdf" is accepted, being no contradiction; svg and png are not.
    // substr(1) drops the leading dot of the extension for the message.
    if (options.one && options.formatGiven && options.format != report::PageFormat::Pdf) {
        return core::fail("--one writes a PDF; it cannot be used with --format " +
                          std::string(report::extension(options.format).substr(1)));
    }
    if (options.one) {
        // filename() is empty for "out/" and is ".." for "a/..", neither of which can name the
        // PDF.
        const std::filesystem::path name = options.one->filename();
        if (name.empty() || name == "." || name == "..") {
            return core::fail("--one needs the name of a file, not the folder \"" +
                              options.one->string() + "\"");
        }
    }
    auto quantity = parseQuantity(words);
    if (!quantity) return quantity.error();
    options.quantity = quantity.value();
    // --help needs no PATH, but an unknown option or a bad value beside it has already failed
    // above.
    if (options.paths.empty() && !options.help) return core::fail("report: no PATH given");
    return options;
}

// One light's way through the run: its page (the bytes of its file, or
// what the catalogue draws) or its problem.
struct Drawn {
    std::string name, message;
    bool failed = false;
    // Holds nothing until the light is drawn, and nothing again once drawBatch is done with it.
    std::variant<std::monostate, std::string, report::PageData> page;
};

// What the whole run shares. The drawing threads get it const; it is changed in runReport and in
// the part of drawBatch that follows the parallel work, so it needs no lock. runReport fills it by
// position, so a member added or moved ahead of progress has to be matched there.
struct Run {
    const ReportOptions& options;
    const core::ObserverTables& tables;
    core::LevelRatio ratios = core::loadLevelRatios();
    std::string date = files::todayUtc();
    int jobs = 1;
    std::ostream& out;
    std::ostream& err;
    std::optional<report::PdfCatalogue> catalogue;
    // Set when a light or its own file fails: the run goes on and ends with kSomeFailed.
    bool failed = false;
    // Set when the one PDF is lost: no more pages are added, and the run ends with kOutputFailed.
    bool catalogueFailed = false;
    // Counts the lights of finished batches, those that failed included.
    std::size_t done = 0;
    bool progress = false;
    files::FreeNames names{};
    files::FileInProgress* catalogueFile = nullptr;  // what the catalogue is written into
};

// The catalogue's failure, in the words of its file when writing it failed
// ("Cannot write the file all.pdf: No space left on device.").
void reportCatalogueFailure(Run& run, const core::Error& error) {
    const core::Status written = run.catalogueFile->status(*run.options.one);
    run.err << "tinta-rate: " << oneLine(written ? error.message : written.error().message) << '\n';
    // From here on drawBatch skips the pages still to come and runReport's gathering callback
    // returns false.
    run.catalogueFailed = true;
}

// Rates one light and readies its page. It runs on several threads at once, so it writes to
// nothing but its own drawn; printing and writing files are left to drawBatch.
void drawOne(const Run& run, const LightInput& light, Drawn& drawn) {
    drawn.name = light.name;
    EntryPage entry = pageOfEntry(light, run.tables, run.ratios, run.date, run.options.quantity);
    drawn.message = std::move(entry.message);
    if (!entry.page) {
        drawn.failed = true;
        return;
    }
    // Pages of the catalogue go into one stream in input order, which threads finishing in any
    // order cannot keep, so the page is handed on as data.
    if (run.catalogue) {
        drawn.page = std::move(*entry.page);
        return;
    }
    auto bytes = report::renderPage(*entry.page, run.options.format, run.options.paper);
    if (!bytes) {
        // Appended, because message may already hold notes from the rating.
        drawn.message +=
            oneLine(light.origin() + ": " + light.name + ": " + bytes.error().message) + '\n';
        drawn.failed = true;
        return;
    }
    drawn.page = std::move(bytes.value());
}

// Turns an exception from drawOne into the failure of that one light, so that the others in the
// batch are still drawn. bad_alloc is caught first because it is itself a std::exception and would
// otherwise get the general wording.
void drawGuarded(const Run& run, const LightInput& light, Drawn& drawn) {
    try {
        drawOne(run, light, drawn);
    } catch (const std::bad_alloc&) {
        drawn.message += light.origin() + ": " + light.name + ": cannot be drawn: out of memory\n";
        drawn.failed = true;
    } catch (const std::exception& e) {
        drawn.message +=
            oneLine(light.origin() + ": " + light.name + ": cannot be drawn: " + e.what()) + '\n';
        drawn.failed = true;
    }
}

// Rates the batch and draws its files on the threads, then writes its pages
// in input order (drawing the catalogue's into its stream).
void drawBatch(Run& run, std::vector<LightInput>& batch) {
    // One slot per light, made before the threads start: each thread writes only to the slot of
    // its index, and reading the slots in turn gives input order whichever light finished first.
    std::vector<Drawn> drawn(batch.size());
    parallelFor(batch.size(), run.jobs, 1,
                [&](std::size_t i) { drawGuarded(run, batch[i], drawn[i]); });
    for (Drawn& one : drawn) {
        // A message starts on a line of its own, not after the count.
        if (run.progress && run.done > 0 && !one.message.empty()) run.err << "\r\033[K";
        run.err << one.message;
        if (one.failed) {
            run.failed = true;
        } else if (auto* page = std::get_if<report::PageData>(&one.page)) {
            // The messages of the remaining lights have been printed above; only their pages are
            // dropped.
            if (run.catalogueFailed) continue;
            if (auto added = run.catalogue->addPage(*page); !added) {
                reportCatalogueFailure(run, added.error());
            }
        } else if (auto* bytes = std::get_if<std::string>(&one.page)) {
            // A light without a name is filed under "X".
            const std::string stem = files::safeFileStem(one.name.empty() ? "X" : one.name);
            const std::string_view extension = report::extension(run.options.format);
            const files::NamedFile file{extension, *bytes};
            auto written = files::writeUnderFreeName(run.options.into, stem, {&file, 1}, run.names);
            if (!written) {
                // A file that cannot be written costs only its own light; the loop goes on to the
                // next.
                run.err << oneLine(written.error().message) << '\n';
                run.failed = true;
            } else {
                // written.value() is the stem really used, which may differ from the one asked
                // for: with D65.pdf already there, the line shows D65+.pdf.
                const std::filesystem::path path =
                    run.options.into / (written.value() + std::string(extension));
                run.out << oneLine(one.name) << " \u2192 " << oneLine(path.string()) << '\n';
            }
        }
        // Frees the page now, so that the memory of a batch shrinks as it is written.
        one.page = std::monostate{};
    }
    // Raised after the loop, so that run.done > 0 above means a count is already on the terminal's
    // line and has to be cleared before a message.
    run.done += batch.size();
    if (run.progress) run.err << "\r" << run.done << " lights drawn" << std::flush;
    // The caller goes on filling the same vector, so it must come back empty.
    batch.clear();
}

// The run's exit status once its files are written: the list of them on
// stdout counts as its output.
int finalStatus(Run& run) {
    // Output may still sit in the stream's buffer; only after the flush does the stream's state
    // tell whether the list was written. This test comes before run.failed, so a lost list
    // outranks a failed light.
    run.out.flush();
    if (!run.out) {
        run.err << "tinta-rate: the list of the pages written cannot be written\n";
        return kOutputFailed;
    }
    return run.failed ? kSomeFailed : kAllRated;
}

int usage(std::ostream& err, const std::string& message) {
    err << "tinta-rate: " << oneLine(message) << "\nTry \"tinta-rate report --help\".\n";
    return kUsageError;
}

// Gives the finished catalogue the first free name of its stem.
core::Result<std::filesystem::path> commitCatalogue(files::FileInProgress& file,
                                                    const std::filesystem::path& folder,
                                                    const std::filesystem::path& asked) {
    // "all.pdf" splits into "all" and ".pdf", and plain "all" gets ".pdf" too. Another extension
    // is kept as typed: "book.v2" stays a ".v2" file.
    const std::filesystem::path name = asked.filename();
    const std::string extension = name.has_extension() ? name.extension().string() : ".pdf";
    const std::string stem = name.has_extension() ? name.stem().string() : name.string();
    // Each candidate is tried by committing to it, not by looking first whether it is free, so no
    // other program can take the name between the look and the commit. The loop ends only with a
    // file written or an error.
    for (std::uint64_t k = 0;; ++k) {
        const std::filesystem::path path =
            folder / (files::FreeNames::candidate(stem, k, extension.size()) + extension);
        auto committed = file.commitNew(path);
        if (!committed) return committed.error();
        if (committed.value() == files::NewFile::Written) return path;
    }
}

}  // namespace

// Rates the light and copies the results into a page. The page is built in a local and moved into
// entry only at the end, so each early return leaves entry.page empty with the reason in
// entry.message.
EntryPage pageOfEntry(const LightInput& light, const core::ObserverTables& tables,
                      const core::LevelRatio& ratios, const std::string& date,
                      const QuantityChoice& choice) {
    EntryPage entry;
    const Outcome outcome = rateEntry(light, {}, tables, ratios, true, true, choice);
    entry.message = outcomeMessage(light, outcome);
    if (!outcome.rated || !outcome.rated->store) return entry;
    const RatedLight& rated = *outcome.rated;
    report::PageData page;
    page.name = light.name;
    // A light read from a numbered line is shown by its origin, another by its file, or by its
    // source when it has no file. A measured light replaces this with the file of its measurement
    // below.
    page.file = light.line > 0       ? light.origin()
                : light.file.empty() ? light.source
                                     : light.file.string();
    page.version = std::string(report::tintaVersion());
    page.date = date;
    page.bands = rated.bands;
    page.colorimetry = rated.colorimetry;
    page.summary = rated.summary;
    page.store = *rated.store;
    page.capacity1nm = rated.capacity1nm;
    if (rated.quality) page.quality = *rated.quality;
    // Photometry is given only for absolute quantities: relative values have no scale from which
    // to state it.
    if (core::isAbsolute(rated.quantity)) page.photometry = rated.photometry;
    page.quantity = report::quantityText(rated.quantity);
    page.unit = report::unitText(rated.quantity);
    if (const MeasuredInput* measured = rated.measured.get()) {
        page.file = measured->file;
        page.stepNm = measured->stepNm;
        page.meter = report::meterModel(measured->measurement.reported);
        const files::MeasuredSpectrum& samples = measured->measurement;
        // The file's own samples are drawn only when wavelengths and values pair up and their
        // quantity is the one the light was rated in. If the file states relative values and the
        // user's choice made them an irradiance, its samples would not match the unit printed on
        // the page, so the 1-nm spectrum is drawn instead.
        if (samples.wavelengthNm.size() == samples.values.size() && !samples.values.empty() &&
            samples.quantity == rated.quantity) {
            page.curveNm = samples.wavelengthNm;
            page.curveValues = samples.values;
        } else {
            // The 1-nm spectrum the light was rated by, over its measured range.
            for (int nm = core::kOneNmFirstNm; nm <= core::kOneNmLastNm; ++nm) {
                // Leaves out wavelengths beyond the measurement, so that the curve shows none the
                // file did not cover.
                if (nm < measured->firstNm || nm > measured->lastNm) continue;
                page.curveNm.push_back(nm);
                // oneNm begins at kOneNmFirstNm, so the value 20 nm above it is at index 20.
                page.curveValues.push_back(
                    measured->oneNm[static_cast<std::size_t>(nm - core::kOneNmFirstNm)]);
            }
        }
    }
    // Works from page.store, so it has to come after the store is copied and before the page is
    // moved into entry.
    if (auto projected = core::projectViews(page.store, core::kLargerDisplay, page.views);
        !projected) {
        entry.message += oneLine(light.origin() + ": " + light.name +
                                 ": cannot be drawn: " + projected.error().message) +
                         '\n';
        return entry;
    }
    entry.page = std::move(page);
    return entry;
}

// Parses, readies the folder and tables, then gathers lights into batches for drawBatch. Whatever
// can stop the whole run is checked before the first light is read, so that no rating is wasted.
// With --one the PDF is finished and named only after the last batch.
int runReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool errIsTerminal) {
    auto parsed = parseReportOptions(args);
    if (!parsed) return usage(err, parsed.error().message);
    const ReportOptions& options = parsed.value();
    // Answered before the folder is touched, so asking for help creates nothing.
    if (options.help) {
        out << kReportHelp << std::flush;
        return out ? kAllRated : kOutputFailed;
    }
    // "--one all.pdf" has no parent path, so its folder is the current one; "--one out/all.pdf"
    // gives "out".
    const std::filesystem::path folder =
        options.one ? (options.one->has_parent_path() ? options.one->parent_path() : ".")
                    : options.into;
    if (auto made = files::prepareOutputFolder(folder, options.one ? "the catalogue" : "the pages");
        !made) {
        err << "tinta-rate: " << oneLine(made.error().message) << '\n';
        return kUsageError;
    }
    // Done before this run opens its own catalogue file in the same folder.
    noteStaleTemporaries(folder, err);
    auto tables = files::suppliedObserverTables();
    if (!tables) {
        err << "tinta-rate: " << oneLine(tables.error().message) << '\n';
        return kUsageError;
    }
    // The values follow the order of Run's members, ending with progress; names and catalogueFile
    // keep their defaults. The 1 for jobs is replaced just below.
    Run run{options,
            tables.value(),
            core::loadLevelRatios(),
            files::todayUtc(),
            1,
            out,
            err,
            std::nullopt,
            false,
            false,
            0,
            errIsTerminal};
    run.jobs = rate::jobsOrEveryCore(options.jobs);
    std::optional<files::FileInProgress> catalogueFile;
    if (options.one) {
        catalogueFile.emplace(folder);
        // Asked at once, so that a folder which cannot be written to ends the run before any light
        // is rated.
        if (auto status = catalogueFile->status(*options.one); !status) {
            err << "tinta-rate: " << oneLine(status.error().message) << '\n';
            return kOutputFailed;
        }
        run.catalogueFile = &*catalogueFile;
        // The catalogue sends its bytes on to catalogueFile as they come. The lambda holds a
        // reference, so catalogueFile must stay in place for as long as the catalogue writes.
        run.catalogue.emplace(options.paper,
                              [&](std::string_view bytes) { return catalogueFile->write(bytes); });
    }

    // A batch of a few pages per thread: enough to keep every core busy,
    // few enough that their bytes stay small.
    const std::size_t batchSize = static_cast<std::size_t>(run.jobs) * 4;
    std::vector<LightInput> batch;
    for (const std::filesystem::path& path : options.paths) {
        gatherReadPieces(path, [&](InputPiece piece) {
            appendTableRows(piece.chunk.text, piece.chunk.firstLine, piece.source, batch);
            for (LightInput& light : piece.lights) batch.push_back(std::move(light));
            // A piece is added whole before this test, so a batch may exceed batchSize: with 8
            // threads it is drawn once it holds 32 lights or more.
            if (batch.size() >= batchSize) drawBatch(run, batch);
            return !run.catalogueFailed;
        });
    }
    // Draws the lights left over after the last full batch.
    if (!batch.empty()) drawBatch(run, batch);
    if (run.progress && run.done > 0) err << '\n';
    // Without --one the pages are already in their files, and only the status is left to settle.
    if (!run.catalogue) return finalStatus(run);

    // An empty catalogue is never given a name. The test leaves out a failed one, whose cause has
    // been told already.
    if (!run.catalogueFailed && run.catalogue->pages() == 0) {
        err << "tinta-rate: no light could be drawn, so " << oneLine(options.one->string())
            << " is not written\n";
        return kSomeFailed;
    }
    // finish() is called even after a failure, but its error is told only when none was before, so
    // the user sees one cause.
    if (auto finished = run.catalogue->finish(); !finished && !run.catalogueFailed) {
        reportCatalogueFailure(run, finished.error());
    }
    // The file gets its name only once finish() has succeeded, so an incomplete PDF never appears
    // under it.
    if (!run.catalogueFailed) {
        auto committed = commitCatalogue(*catalogueFile, folder, *options.one);
        if (!committed) {
            err << "tinta-rate: " << oneLine(committed.error().message) << '\n';
            run.catalogueFailed = true;
        } else {
            out << run.catalogue->pages() << (run.catalogue->pages() == 1 ? " page" : " pages")
                << " \u2192 " << oneLine(committed.value().string()) << '\n';
        }
    }
    // Comes before finalStatus so that a lost catalogue gives kOutputFailed even when some lights
    // failed as well.
    if (run.catalogueFailed) return kOutputFailed;
    return finalStatus(run);
}

}  // namespace tinta::rate
