// The mix designer on the example LED channels: one target (5 channels,
// --maximise capacity --require ra>=90) on one thread, with its evaluations
// per second; a 39-target sweep (2700 ... 6500 K) on one thread and on all
// cores; and a single evaluation for each kind of key, to show that a search
// rates only what its keys need.
//
//   build/bench/tinta_mix_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "files/observer_tables.h"
#include "mix/design.h"
#include "rate/gather.h"
#include "rate/mix_keys.h"
#include "rate/parallel.h"

namespace tinta::mix {
namespace {

// Two levels up from the lights folder, then down: "/src/data/lights" gives "/src/examples/leds".
const std::filesystem::path kLeds =
    std::filesystem::path(TINTA_LIGHTS_DIR).parent_path().parent_path() / "examples/leds";

// The input shared by the benchmarks below. The members are initialised before the constructor's
// body runs, so mixed is all zeros when the channels are added to it.
struct Setup {
    core::ObserverTables tables = files::suppliedObserverTables().value();
    core::LevelRatio ratios = core::loadLevelRatios();
    std::vector<Channel> channels;
    core::OneNmSpectrum mixed{};  // every channel at full drive
    Setup() {
        for (const char* name : {"red", "green", "blue", "amber", "warm-white"}) {
            std::vector<rate::LightInput> lights;
            rate::gatherLights(kLeds / (std::string(name) + ".csv"), lights);
            // Only the first light of each file becomes a channel. A missing channel ends the
            // whole program, since figures for fewer channels could not be compared with earlier
            // runs.
            if (lights.empty() || !lights[0].measured) {
                std::fprintf(stderr, "cannot read the channel %s\n", name);
                std::exit(1);
            }
            channels.push_back({name, lights[0].measured->oneNm});
        }
        for (const Channel& channel : channels)
            for (std::size_t k = 0; k < mixed.size(); ++k) mixed[k] += channel.oneNm[k];
    }
};

// Built on the first call and kept until the program ends; callers get a reference to the same
// object, which is const because sweep's threads read it together.
const Setup& setup() {
    static const Setup made;
    return made;
}

// The mix problem of both design benchmarks: reach the given colour temperature with the highest
// capacity while Ra stays at 90 or more.
Problem capacityAtRa90(double kelvin) {
    Problem problem;
    problem.target.cct = kelvin;
    problem.objective = rate::mixQuantity("capacity").value();
    problem.limits.push_back(rate::parseLimit("ra>=90").value());
    return problem;
}

void oneTarget(benchmark::State& state) {
    // The designer is made before the loop, so its making, and the first call of setup(), stay out
    // of the time.
    const Designer designer =
        Designer::make(setup().channels, setup().tables, setup().ratios).value();
    const Problem problem = capacityAtRa90(3000);
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        Mix mix = designer.design(problem);
        evaluations += mix.evaluations;
        benchmark::DoNotOptimize(mix);
    }
    // The mean per design: 3 iterations of 400 evaluations each show 400.
    state.counters["evaluations"] =
        benchmark::Counter(double(evaluations) / double(state.iterations()));
    // kIsRate divides the total by the elapsed time, which is wall-clock time because of
    // UseRealTime below.
    state.counters["evaluations_per_s"] =
        benchmark::Counter(double(evaluations), benchmark::Counter::kIsRate);
}
BENCHMARK(oneTarget)->Unit(benchmark::kMillisecond)->UseRealTime();

void sweep(benchmark::State& state) {
    const Designer designer =
        Designer::make(setup().channels, setup().tables, setup().ratios).value();
    // Argument 0 means one thread per core. hardware_concurrency may return 0 when the count is
    // unknown, hence the floor of 1.
    const int jobs = state.range(0) == 0 ? int(std::max(1u, std::thread::hardware_concurrency()))
                                         : int(state.range(0));
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        // Sized beforehand so that each task writes only its own element and needs no lock. Task t
        // designs for 2700 + 100t K: t = 0 is 2700 K and t = 38 is 6500 K, which makes 39 targets.
        std::vector<Mix> mixes(39);
        rate::parallelFor(39, jobs, 1, [&](std::size_t t) {
            mixes[t] = designer.design(capacityAtRa90(2700 + 100 * double(t)));
        });
        // Added up here, outside the parallel tasks, so evaluations needs no atomic.
        for (const Mix& mix : mixes) evaluations += mix.evaluations;
        benchmark::DoNotOptimize(mixes);
    }
    state.SetLabel(std::to_string(jobs) + " threads");
    state.counters["evaluations_per_s"] =
        benchmark::Counter(double(evaluations), benchmark::Counter::kIsRate);
}
// Without UseRealTime the rate would rest on the main thread's CPU time, which leaves out the work
// of other threads.
BENCHMARK(sweep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One rating of a mix for a key: what a search on that key pays per step.
void evaluation(benchmark::State& state, const char* key) {
    // Looked up once, before the loop, so that the time is the rating's alone.
    const unsigned needs = rate::mixQuantity(key).value().needs;
    for (auto _ : state) {
        auto rating = rateMix(setup().mixed, needs, setup().tables, setup().ratios);
        benchmark::DoNotOptimize(rating);
    }
}
BENCHMARK_CAPTURE(evaluation, capacity, "capacity")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(evaluation, ra, "ra")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(evaluation, rf, "rf")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(evaluation, capacity_1nm, "capacity_1nm")->Unit(benchmark::kMicrosecond);

// The same mix rated with kNeedAll, for comparison with the single keys above.
void everything(benchmark::State& state) {
    for (auto _ : state) {
        auto rating = rateMix(setup().mixed, kNeedAll, setup().tables, setup().ratios);
        benchmark::DoNotOptimize(rating);
    }
}
BENCHMARK(everything)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tinta::mix

BENCHMARK_MAIN();
