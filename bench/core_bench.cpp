// Times one whole analysis of a light: expansion, colorimetry, the nine
// gamut levels with their areas, the capacity and the twelve views; the
// "plain" runs do the same with the step-by-step version of the search and
// the projection that the core tests compare against.
//
//   build/bench/tinta_core_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/plain_search.h"
#include "core/projection.h"
#include "core/rating.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"

namespace tinta::core {
namespace {

ObserverTables tables() {
    auto loaded = files::loadObserverTables(TINTA_DATA_DIR);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
        return {};
    }
    return loaded.value();
}

Spectrum light(const char* name) {
    const std::string path = std::string(TINTA_LIGHTS_DIR) + "/" + name + ".spd";
    auto loaded = files::loadSpectrumFile(path);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
        return {};
    }
    return loaded.value();
}

using Rate = Result<LightRating> (*)(const Spectrum&, const ObserverTables&, const LevelRatio&);
using Project = Status (*)(const GamutStore&, float, ViewSet&);

void run(benchmark::State& state, const char* name, Rate rate, Project project) {
    const ObserverTables observer = tables();
    const LevelRatio ratios = loadLevelRatios();
    const Spectrum spectrum = light(name);
    static ViewSet views;
    for (auto _ : state) {
        auto rating = rate(spectrum, observer, ratios);
        if (!rating) {
            state.SkipWithError(rating.error().message.c_str());
            break;
        }
        const Status projected = project(rating.value().store, kLargerDisplay, views);
        if (!projected) {
            state.SkipWithError(projected.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(rating.value().summary.capacity);
        benchmark::DoNotOptimize(views.ViewX[11][8][0]);
    }
}

void analysis(benchmark::State& state, const char* name) {
    run(state, name, rateLight, projectViews);
}

void plainAnalysis(benchmark::State& state, const char* name) {
    run(state, name, plain::rateLight, plain::projectViews);
}

BENCHMARK_CAPTURE(analysis, CIE_E, "CIE-E")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(analysis, CIE_F2, "CIE-F2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plainAnalysis, CIE_E, "CIE-E")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plainAnalysis, CIE_F2, "CIE-F2")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tinta::core

BENCHMARK_MAIN();
