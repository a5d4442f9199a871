// tinta-rate on a generated CSV table, reading and parsing included: the
// whole run on one thread and on one per core (items_per_second is lights
// per second; first_row_ms is when the first result row reached the output,
// which shows that the output streams), the table's parsing alone and
// core::rateLight alone, on one thread and on one per core with nothing
// shared but the read-only input (the machine's own ceiling for the all-core
// speed-up).
//
//   tinta_rate_bench --benchmark_filter=RateTable
//
// Peak memory is a figure of the real program on a large table:
//
//   tinta_rate_bench --write-table 1000000 /tmp/lights.csv
//   /usr/bin/time -v tinta-rate --format csv /tmp/lights.csv > /dev/null
//
// ("Maximum resident set size" is the peak.)
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "core/rating.h"
#include "files/measured/light_rows.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "rate/runner.h"

namespace tinta::rate {
namespace {

constexpr int kLights = 100000;

// Smooth variations of the test lights, so that every row is a plausible
// light with its own gamut: each band scaled by 0.5 ... 1.5 along a sine of
// its own frequency and phase.  The first line is the wavelength header.
void writeTable(std::ostream& out, long long lights) {
    std::vector<core::Spectrum> bases;
    for (const std::string& name : files::listSpectrumFiles(TINTA_LIGHTS_DIR)) {
        auto spectrum = files::loadSpectrumFile(std::filesystem::path(TINTA_LIGHTS_DIR) / name);
        if (spectrum) bases.push_back(spectrum.value());
    }
    std::string row = "name";
    for (int band = 0; band < core::kBands; ++band) row += "," + std::to_string(380 + 10 * band);
    out << row << '\n';
    std::uint32_t seed = 12345;
    const auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;  // Numerical Recipes LCG
        return float(seed >> 8) / float(1 << 24);
    };
    char buffer[32];
    for (long long i = 0; i < lights && !bases.empty(); ++i) {
        const core::Spectrum& base = bases[std::size_t(i) % bases.size()];
        const float frequency = 0.05f + 0.5f * random();
        const float phase = 6.2831853f * random();
        row = "light" + std::to_string(i);
        for (int band = 0; band < core::kBands; ++band) {
            const float value =
                base[band] * (1.0f + 0.5f * std::sin(frequency * float(band) + phase));
            row += ',';
            row.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        }
        out << row << '\n';
    }
}

std::string makeTable() {
    std::ostringstream text;
    writeTable(text, kLights);
    return text.str();
}

const std::filesystem::path& tablePath() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "tinta_rate_bench.csv";
        std::ofstream out(file, std::ios::binary);
        writeTable(out, kLights);
        return file;
    }();
    return path;
}

// Takes everything; remembers when the second piece (the first rows, after
// the heading) arrived.
struct Discard : std::streambuf {
    using Clock = std::chrono::steady_clock;
    int pieces = 0;
    Clock::time_point firstRows;
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        if (++pieces == 2) firstRows = Clock::now();
        return n;
    }
};

// state.range(0) threads; 0 for one per core.
void RateTable(benchmark::State& state) {
    const int jobs = state.range(0) > 0 ? int(state.range(0))
                                        : int(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<std::string> args = {"--format", "csv", "--jobs", std::to_string(jobs),
                                           tablePath().string()};
    double firstRowMs = 0;
    for (auto _ : state) {
        Discard discard;
        std::ostream out(&discard), err(&discard);
        const auto start = Discard::Clock::now();
        if (runRate(args, out, err, false) != kAllRated) {
            state.SkipWithError("a light of the table failed");
            break;
        }
        firstRowMs = std::chrono::duration<double, std::milli>(discard.firstRows - start).count();
    }
    state.SetItemsProcessed(state.iterations() * kLights);
    state.counters["threads"] = jobs;
    state.counters["first_row_ms"] = firstRowMs;
}
BENCHMARK(RateTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table's parsing alone, for its share of the whole.
void ParseTable(benchmark::State& state) {
    const std::string table = makeTable();
    for (auto _ : state) {
        auto lights = files::readLightRowsTable(table);
        benchmark::DoNotOptimize(lights.data());
    }
    state.SetItemsProcessed(state.iterations() * kLights);
}
BENCHMARK(ParseTable)->Unit(benchmark::kMillisecond);

// core::rateLight alone on the same lights: the floor under the tool's own
// share (reading, parsing, threads, output).  On one thread per core every
// thread rates the whole table by itself, sharing only what it reads, so
// items_per_second there is the most this machine gives for the rating when
// every core is busy: the ceiling for the tool's all-core speed-up.
void RateLightOnly(benchmark::State& state) {
    static const std::vector<files::LightRow> lights = files::readLightRowsTable(makeTable());
    static const auto tables = files::suppliedObserverTables();
    static const core::LevelRatio ratios = core::loadLevelRatios();
    for (auto _ : state) {
        for (const files::LightRow& light : lights) {
            auto rating = core::rateLight(light.spectrum, tables.value(), ratios);
            benchmark::DoNotOptimize(rating);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(lights.size()));
}
BENCHMARK(RateLightOnly)
    ->Threads(1)
    ->Threads(int(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tinta::rate

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-table") == 0) {
        std::ofstream out(argv[3], std::ios::binary);
        tinta::rate::writeTable(out, std::stoll(argv[2]));
        return out ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
