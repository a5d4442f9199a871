// Times tinta-rate on a CSV table of 20,000 lights, reading and parsing the
// table included, on one thread and on one per core; items_per_second is
// lights per second.
//
//   tinta_rate_bench --benchmark_filter=RateTable
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "core/rating.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "rate/csv_table.h"
#include "rate/runner.h"

namespace tinta::rate {
namespace {

constexpr int kLights = 20000;

// Smooth variations of the test lights, so that every row is a plausible
// light with its own gamut: each band scaled by 0.5 ... 1.5 along a sine of
// its own frequency and phase.
std::string makeTable() {
    std::vector<core::Spectrum> bases;
    for (const std::string& name : files::listSpectrumFiles(TINTA_LIGHTS_DIR)) {
        auto spectrum = files::loadSpectrumFile(std::filesystem::path(TINTA_LIGHTS_DIR) / name);
        if (spectrum) bases.push_back(spectrum.value());
    }
    std::string table = "name";
    for (int band = 0; band < core::kBands; ++band)
        table += ",nm" + std::to_string(380 + 10 * band);
    table += '\n';
    std::uint32_t seed = 12345;
    const auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;  // Numerical Recipes LCG
        return float(seed >> 8) / float(1 << 24);
    };
    char buffer[32];
    for (int i = 0; i < kLights && !bases.empty(); ++i) {
        const core::Spectrum& base = bases[std::size_t(i) % bases.size()];
        const float frequency = 0.05f + 0.5f * random();
        const float phase = 6.2831853f * random();
        table += "light" + std::to_string(i);
        for (int band = 0; band < core::kBands; ++band) {
            const float value =
                base[band] * (1.0f + 0.5f * std::sin(frequency * float(band) + phase));
            table += ',';
            table.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        }
        table += '\n';
    }
    return table;
}

const std::filesystem::path& tablePath() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "tinta_rate_bench.csv";
        std::ofstream(file, std::ios::binary) << makeTable();
        return file;
    }();
    return path;
}

struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// state.range(0) threads; 0 for one per core.
void RateTable(benchmark::State& state) {
    const int jobs = state.range(0) > 0 ? int(state.range(0))
                                        : int(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<std::string> args = {"--format", "csv", "--jobs", std::to_string(jobs),
                                           tablePath().string()};
    Discard discard;
    std::ostream out(&discard), err(&discard);
    for (auto _ : state) {
        if (runRate(args, out, err, false) != kAllRated) {
            state.SkipWithError("a light of the table failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLights);
    state.counters["threads"] = jobs;
}
BENCHMARK(RateTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table's parsing alone, for its share of the whole.
void ParseTable(benchmark::State& state) {
    const std::string table = makeTable();
    for (auto _ : state) {
        auto lights = parseCsvTable(table, "bench.csv");
        benchmark::DoNotOptimize(lights.data());
    }
    state.SetItemsProcessed(state.iterations() * kLights);
}
BENCHMARK(ParseTable)->Unit(benchmark::kMillisecond);

// core::rateLight alone on the same lights, one thread: the floor under the
// tool's own share (reading, parsing, threads, output).
void RateLightOnly(benchmark::State& state) {
    const std::vector<LightInput> lights = parseCsvTable(makeTable(), "bench.csv");
    const auto tables = files::suppliedObserverTables();
    const core::LevelRatio ratios = core::loadLevelRatios();
    for (auto _ : state) {
        for (const LightInput& light : lights) {
            auto rating = core::rateLight(light.spectrum, tables.value(), ratios);
            benchmark::DoNotOptimize(rating);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(lights.size()));
}
BENCHMARK(RateLightOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tinta::rate

BENCHMARK_MAIN();
