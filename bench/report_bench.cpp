// The light's page: one page of CIE F2 as PDF, SVG and PNG on one thread,
// and "tinta-rate report --one" writing a catalogue of 1,000 lights on all
// cores, with the run's peak memory.
//
//   build/bench/tinta_report_bench --benchmark_repetitions=5
//   build/bench/tinta_report_bench --benchmark_filter=catalogue
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "files/today.h"
#include "rate/report/report_command.h"
#include "report/page.h"

namespace tinta::report {
namespace {

namespace fs = std::filesystem;

// Builds the page of CIE F2 from the supplied tables, dated today. onePage calls it once per
// benchmark run, before its loop, so loading and rating are not counted as drawing.
PageData f2Page() {
    auto tables = files::suppliedObserverTables();
    LightSource light;
    light.name = "CIE-F2";
    light.file = TINTA_LIGHTS_DIR "/CIE-F2.spd";
    light.bands = files::loadSpectrumFile(light.file).value();
    return buildPageData(light, tables.value(), core::loadLevelRatios(), files::todayUtc()).value();
}

void onePage(benchmark::State& state, PageFormat format) {
    const PageData page = f2Page();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto drawn = renderPage(page, format, Paper::A4);
        // Each pass draws the same data, so the last size stands for them all.
        bytes = drawn.value().size();
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK_CAPTURE(onePage, pdf, PageFormat::Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onePage, svg, PageFormat::Svg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onePage, png, PageFormat::Png)->Unit(benchmark::kMillisecond);

// The page's data: the rating, the metrics and the views.
void pageData(benchmark::State& state) {
    auto tables = files::suppliedObserverTables();
    LightSource light;
    light.name = "CIE-F2";
    light.bands = files::loadSpectrumFile(TINTA_LIGHTS_DIR "/CIE-F2.spd").value();
    const auto ratios = core::loadLevelRatios();
    for (auto _ : state) {
        // The date is a constant, so reading the clock is no part of the time.
        auto page = buildPageData(light, tables.value(), ratios, "2027-01-03");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(pageData)->Unit(benchmark::kMicrosecond);

// A table of count variations of CIE F2, each band scaled along a sine of
// the light's own frequency and phase.
fs::path writeTable(const fs::path& folder, int count) {
    // The base is read once; the rows differ only through i, so the same count gives the same
    // table on each run.
    const core::Spectrum base = files::loadSpectrumFile(TINTA_LIGHTS_DIR "/CIE-F2.spd").value();
    std::ofstream table(folder / "lamps.csv");
    for (int i = 0; i < count; ++i) {
        table << "lamp" << i;
        // Multiples of 0.618034, taken modulo 1, spread evenly without soon repeating, and the
        // frequency stays from 0.05 to just under 0.5. Light 0 gets 0.05, light 1 about 0.328 and
        // light 2 about 0.156.
        const double frequency = 0.05 + 0.45 * std::fmod(i * 0.618034, 1.0);
        for (int k = 0; k < core::kBands; ++k) {
            // The factor lies between 0.5 and 1.5, so a band never changes sign. Adding i shifts
            // the phase by one radian per light.
            table << ','
                  << base[static_cast<std::size_t>(k)] * (1 + 0.5 * std::sin(frequency * k + i));
        }
        table << '\n';
    }
    // The stream closes as the function returns, so the table is fully written before a caller
    // passes the path on.
    return folder / "lamps.csv";
}

void catalogue(benchmark::State& state) {
    // The process id keeps the folders of two benchmark programs running at once apart.
    const fs::path folder =
        fs::temp_directory_path() / ("tinta_report_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const int count = static_cast<int>(state.range(0));
    const fs::path table = writeTable(folder, count);
    int status = 0;
    for (auto _ : state) {
        // Removing the previous catalogue is not timed; each pass then writes a new file.
        state.PauseTiming();
        fs::remove(folder / "catalogue.pdf");
        state.ResumeTiming();
        std::ostringstream out, err;
        status = rate::runReport({"--one", (folder / "catalogue.pdf").string(), table.string()},
                                 out, err, false);
    }
    if (status != 0) state.SkipWithError("the catalogue was not written");
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["pages"] = count;
    state.counters["MB"] = static_cast<double>(fs::file_size(folder / "catalogue.pdf")) / 1e6;
    // Linux gives ru_maxrss in KB. It is the highest value since the process began and never
    // falls, so it includes the benchmarks that ran earlier; use a filter to measure one catalogue
    // size by itself.
    state.counters["peak_RSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    fs::remove_all(folder);
}
// Iterations(1) fixes one pass per measurement in place of the library's own choice of count.
BENCHMARK(catalogue)->Arg(1000)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same lights each into its own PDF file, drawn on all cores.
void pageFiles(benchmark::State& state) {
    const fs::path folder =
        fs::temp_directory_path() / ("tinta_report_files_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path table = writeTable(folder, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Removing a folder that does not exist yet is no error, so the first pass needs no
        // special case.
        fs::remove_all(folder / "pages");
        state.ResumeTiming();
        std::ostringstream out, err;
        benchmark::DoNotOptimize(rate::runReport(
            {"--into", (folder / "pages").string(), table.string()}, out, err, false));
    }
    // The table and the pages go together, after the timed loop.
    fs::remove_all(folder);
}
BENCHMARK(pageFiles)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tinta::report

BENCHMARK_MAIN();
