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
// ("Maximum resident set size" is the peak.)  The measured inputs, as a
// lab holds them, are written the same way:
//
//   tinta_rate_bench --write-measured tm27 10000 /tmp/tm27        # a folder of files
//   tinta_rate_bench --write-measured two-column 10000 /tmp/two
//   tinta_rate_bench --write-measured table 50000 /tmp/table.csv  # one spectral table
//   tinta-rate --jobs 1 --format csv /tmp/tm27 > /dev/null
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "core/rating.h"
#include "files/measured/light_rows.h"
#include "files/measured/spectral_blocks.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "rate/heap.h"
#include "rate/parallel.h"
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

// The value at 380 + k nm (k = 0 ... 400) of variation i of the test lights:
// their bands interpolated to 1 nm, scaled along a sine as writeTable's.
struct MeasuredLights {
    std::vector<core::Spectrum> bases;
    MeasuredLights() {
        for (const std::string& name : files::listSpectrumFiles(TINTA_LIGHTS_DIR)) {
            auto spectrum = files::loadSpectrumFile(std::filesystem::path(TINTA_LIGHTS_DIR) / name);
            if (spectrum) bases.push_back(spectrum.value());
        }
    }
    [[nodiscard]] float value(long long i, int k) const {
        const core::Spectrum& base = bases[std::size_t(i) % bases.size()];
        const int band = std::min(k / 10, core::kBands - 1);
        const int next = std::min(band + 1, core::kBands - 1);
        const float t = float(k % 10) / 10.0f;
        const float nm = float(k);
        const float scale = 1.0f + 0.4f * std::sin(0.01f * nm * float(1 + i % 7) + float(i % 13));
        return (base[band] * (1 - t) + base[next] * t) * scale / 100.0f;
    }
};

void appendValue(std::string& text, float value) {
    char buffer[32];
    text.append(
        buffer,
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 7).ptr);
}

// count TM-27-14 files ("tm27"), or two-column files ("two-column"), at 1 nm
// from 380 to 780 nm into the folder path; or one spectral table of count
// lights ("table") at path.
bool writeMeasured(std::string_view kind, long long count, const std::filesystem::path& path) {
    const MeasuredLights lights;
    if (lights.bases.empty()) return false;
    if (kind == "table") {
        std::ofstream out(path, std::ios::binary);
        std::string line = "nm";
        for (long long i = 0; i < count; ++i) line += ",lamp" + std::to_string(i);
        out << line << '\n';
        for (int k = 0; k <= 400; ++k) {
            line = std::to_string(380 + k);
            for (long long i = 0; i < count; ++i) {
                line += ',';
                appendValue(line, lights.value(i, k));
            }
            out << line << '\n';
        }
        return bool(out);
    }
    std::filesystem::create_directories(path);
    for (long long i = 0; i < count; ++i) {
        std::string text;
        const std::string name = "lamp" + std::to_string(i);
        if (kind == "tm27") {
            text =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<IESTM2714 xmlns=\"iesna.org/tm2714\" version=\"1.0\">\n"
                "  <Header>\n    <Manufacturer>Bench</Manufacturer>\n"
                "    <CatalogNumber>" +
                name +
                "</CatalogNumber>\n"
                "    <Description>A generated lamp for the benchmarks</Description>\n"
                "    <Laboratory>Tinta</Laboratory>\n  </Header>\n"
                "  <SpectralDistribution>\n"
                "    <SpectralQuantity>relative</SpectralQuantity>\n"
                "    <BandwidthFWHM>2</BandwidthFWHM>\n";
            for (int k = 0; k <= 400; ++k) {
                text += "    <SpectralData wavelength=\"" + std::to_string(380 + k) + "\">";
                appendValue(text, lights.value(i, k));
                text += "</SpectralData>\n";
            }
            text += "  </SpectralDistribution>\n</IESTM2714>\n";
        } else if (kind == "two-column") {
            for (int k = 0; k <= 400; ++k) {
                text += std::to_string(380 + k) + ",";
                appendValue(text, lights.value(i, k));
                text += '\n';
            }
        } else {
            return false;
        }
        std::ofstream out(path / (name + (kind == "tm27" ? ".spdx" : ".csv")), std::ios::binary);
        out << text;
        if (!out) return false;
    }
    return true;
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

// The measured inputs: 10,000 TM-27-14 files, 10,000 two-column
// files (each a folder) and a spectral table of 10,000 lights, all at 1 nm,
// on one thread and on one per core; items_per_second is lights per second.
constexpr long long kMeasuredLights = 10000;

const std::filesystem::path& measuredPath(std::string_view kind) {
    static std::map<std::string, std::filesystem::path, std::less<>> paths;
    auto found = paths.find(kind);
    if (found != paths.end()) return found->second;
    const auto path = std::filesystem::temp_directory_path() /
                      ("tinta_rate_bench_" + std::string(kind) + (kind == "table" ? ".csv" : ""));
    std::filesystem::remove_all(path);
    if (!writeMeasured(kind, kMeasuredLights, path)) std::filesystem::remove_all(path);
    return paths.emplace(std::string(kind), path).first->second;
}

// state.range(0) threads (0 for one per core), state.range(1) the input:
// 0 TM-27-14 files, 1 two-column files, 2 a spectral table, 3 the table with
// --metrics.
void RateMeasured(benchmark::State& state) {
    const int jobs = state.range(0) > 0 ? int(state.range(0))
                                        : int(std::max(1u, std::thread::hardware_concurrency()));
    static constexpr std::string_view kKinds[] = {"tm27", "two-column", "table", "table"};
    const std::filesystem::path& path = measuredPath(kKinds[state.range(1)]);
    std::vector<std::string> args = {"--format", "csv", "--jobs", std::to_string(jobs),
                                     path.string()};
    if (state.range(1) == 3) args.insert(args.begin(), "--metrics");
    for (auto _ : state) {
        Discard discard;
        std::ostream out(&discard), err(&discard);
        if (runRate(args, out, err, false) != kAllRated) {
            state.SkipWithError("a measured light failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMeasuredLights);
    state.counters["threads"] = jobs;
}
BENCHMARK(RateMeasured)
    ->ArgsProduct({{1, 0}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A wide spectral table's layout alone (where its lines and blocks of
// columns are, every wavelength read): the part of a table's run that comes
// before any light is rated.  state.range(0) threads, 0 for one per core.
void OpenTableBlocks(benchmark::State& state) {
    const int jobs = state.range(0) > 0 ? int(state.range(0))
                                        : int(std::max(1u, std::thread::hardware_concurrency()));
    const std::filesystem::path& path = measuredPath("table");
    const files::ParallelFor parallel = [jobs](std::size_t count,
                                               const std::function<void(std::size_t)>& work) {
        parallelFor(count, jobs, 1, work);
    };
    for (auto _ : state) {
        auto table = files::SpectralTableBlocks::open(path, parallel, 0, std::size_t(jobs));
        if (!table) {
            state.SkipWithError(table.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(table.value().blocks());
    }
    state.counters["threads"] = jobs;
}
BENCHMARK(OpenTableBlocks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    if (argc == 5 && std::strcmp(argv[1], "--write-measured") == 0) {
        return tinta::rate::writeMeasured(argv[2], std::stoll(argv[3]), argv[4]) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-table") == 0) {
        std::ofstream out(argv[3], std::ios::binary);
        tinta::rate::writeTable(out, std::stoll(argv[2]));
        return out ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    tinta::rate::keepFreedMemory();  // as tinta-rate does
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
