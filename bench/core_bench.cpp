// Times one whole analysis of a light: expansion, colorimetry, the nine
// gamut levels with their areas, the capacity and the twelve views.
//
//   analysis/...       as the window runs it (the widest vectors here)
//   lanes4/, lanes8/   the same with the search forced to 4 or 8 lanes
//   plainAnalysis/...  with the plain search and projection (core/plain_search.h)
//   mixed/...          64 different lights in turn, so that the branch
//                      predictor cannot learn one light's crossings
//   rating/..., ratingMixed
//                      the rating alone, without the views, as tinta-rate
//                      and the Python module make it
//   step/...           the search's steps alone, on 8 lanes: the nine
//                      levels' points from their crossings (points), the
//                      nine areas measured together (areas) or level by
//                      level (areasOneByOne)
//
//   build/bench/tinta_core_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/band_sums.h"
#include "core/gamut.h"
#include "core/plain_search.h"
#include "core/projection.h"
#include "core/rating.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"

namespace tinta::core {
namespace {

// A table that cannot be loaded is reported on stderr and replaced by an empty value, so the
// caller carries on and has no error to test.
ObserverTables tables() {
    auto loaded = files::loadObserverTables(TINTA_DATA_DIR);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
        return {};
    }
    return loaded.value();
}

// Takes the bare name, such as "CIE-F2", and adds the folder and ".spd". As in tables(), a failure
// is printed and gives an empty spectrum.
Spectrum light(const char* name) {
    const std::string path = std::string(TINTA_LIGHTS_DIR) + "/" + name + ".spd";
    auto loaded = files::loadSpectrumFile(path);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
        return {};
    }
    return loaded.value();
}

// rateLight with the search on the given number of lanes.
Result<LightRating> rateWithLanes(int lanes, const Spectrum& spectrum,
                                  const ObserverTables& observer, const LevelRatio& ratios) {
    // The stages depend on one another: the search needs the fine spectrum and the colorimetry,
    // measureLevels needs the levels found, and finishSolid comes last because it works on the
    // summary that measureLevels fills. The first stage that fails ends the rating with its error.
    const FineSpectrum fine = expandSpectrum(spectrum);
    auto colorimetry = computeColorimetry(spectrum, fine, observer);
    if (!colorimetry) return colorimetry.error();
    LightRating rating;
    rating.colorimetry = colorimetry.value();
    GamutLevels levels;
    const Status searched =
        detail::searchGamutWithLanes(lanes, fine, observer, rating.colorimetry, ratios, levels);
    if (!searched) return searched.error();
    const Status measured = measureLevels(levels, rating.summary, rating.store);
    if (!measured) return measured.error();
    finishSolid(rating.summary);
    return rating;
}

// Fixes the lane count, so that the function fits the Rate pointer that run takes.
Result<LightRating> rateOnFour(const Spectrum& s, const ObserverTables& t, const LevelRatio& r) {
    return rateWithLanes(4, s, t, r);
}

Result<LightRating> rateOnEight(const Spectrum& s, const ObserverTables& t, const LevelRatio& r) {
    return rateWithLanes(8, s, t, r);
}

using Rate = Result<LightRating> (*)(const Spectrum&, const ObserverTables&, const LevelRatio&);
using Project = Status (*)(const GamutStore&, float, ViewSet&);

// The loop that the whole-analysis benchmarks share. Tables, ratios and lights are ready before
// the timing starts; each iteration rates one light and, unless project is null, projects its
// store into the views.
void run(benchmark::State& state, const std::vector<Spectrum>& spectra, Rate rate,
         Project project) {
    const ObserverTables observer = tables();
    const LevelRatio ratios = loadLevelRatios();
    // Static, so the views stay off the stack and are reused by every call.
    static ViewSet views;
    size_t next = 0;
    for (auto _ : state) {
        auto rating = rate(spectra[next], observer, ratios);
        // Goes round the list: with 64 lights index 63 is followed by 0, and with a single light
        // it stays 0. The list must not be empty, since spectra[next] is read first.
        next = next + 1 == spectra.size() ? 0 : next + 1;
        if (!rating) {
            state.SkipWithError(rating.error().message.c_str());
            // SkipWithError only marks the run as failed; the range-for has to be left by hand.
            break;
        }
        // Without a projection the step counts as a success, so one test serves both kinds of
        // benchmark.
        const Status projected =
            project ? project(rating.value().store, kLargerDisplay, views) : success();
        if (!projected) {
            state.SkipWithError(projected.error().message.c_str());
            break;
        }
        // Using a result of the rating and one of the views keeps the compiler from dropping the
        // work that made them.
        benchmark::DoNotOptimize(rating.value().summary.capacity);
        benchmark::DoNotOptimize(views.ViewX[11][8][0]);
    }
}

void analysis(benchmark::State& state, const char* name) {
    run(state, {light(name)}, rateLight, projectViews);
}

void lanes4(benchmark::State& state, const char* name) {
    run(state, {light(name)}, rateOnFour, projectViews);
}

// The 8-lane search is only entered after widestLanes has reported at least 8, because its
// instructions would stop a processor that lacks them. The benchmark is then shown as skipped with
// the reason.
void lanes8(benchmark::State& state, const char* name) {
    if (detail::widestLanes() < 8) {
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    run(state, {light(name)}, rateOnEight, projectViews);
}

// Swaps both the search and the projection for the plain ones, so its time compares with analysis
// on the same light.
void plainAnalysis(benchmark::State& state, const char* name) {
    run(state, {light(name)}, plain::rateLight, plain::projectViews);
}

// The five CIE lights and 59 random smooth ones.
std::vector<Spectrum> manyLights() {
    std::vector<Spectrum> all;
    for (const char* name : {"CIE-A", "CIE-D65", "CIE-E", "CIE-F2", "CIE-LED-B3"}) {
        all.push_back(light(name));
    }
    // The fixed seed gives the same lights on every run with the same library, so that times can
    // be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(-0.2f, 0.2f);
    while (all.size() < 64) {
        Spectrum s;
        float value = 1;
        for (float& band : s) {
            // A random walk: each band differs from the one before by at most 0.2 and never falls
            // below 0.05. From 0.1 a step of -0.18 would give -0.08, and 0.05 is stored and
            // continued from instead.
            value = std::max(0.05f, value + step(random));
            band = value;
        }
        all.push_back(s);
    }
    return all;
}

void mixed(benchmark::State& state, Rate rate) { run(state, manyLights(), rate, projectViews); }

// The rating alone, as tinta-rate and the Python module make it: no views.
void rating(benchmark::State& state, const char* name) {
    // The null projection makes run leave out the views.
    run(state, {light(name)}, rateLight, nullptr);
}
void ratingMixed(benchmark::State& state) { run(state, manyLights(), rateLight, nullptr); }

BENCHMARK_CAPTURE(analysis, CIE_E, "CIE-E")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(analysis, CIE_F2, "CIE-F2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lanes4, CIE_E, "CIE-E")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lanes4, CIE_F2, "CIE-F2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lanes8, CIE_E, "CIE-E")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lanes8, CIE_F2, "CIE-F2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mixed, lanes4, rateOnFour)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(mixed, widest, rateLight)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rating, CIE_E, "CIE-E")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rating, CIE_F2, "CIE-F2")->Unit(benchmark::kMicrosecond);
BENCHMARK(ratingMixed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plainAnalysis, CIE_E, "CIE-E")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plainAnalysis, CIE_F2, "CIE-F2")->Unit(benchmark::kMicrosecond);

// The steps of the search for CIE F2, each alone.
struct Steps {
    // The initialisers here run before the constructor's body, which relies on observer and fine
    // being ready.
    ObserverTables observer = tables();
    FineSpectrum fine = expandSpectrum(light("CIE-F2"));
    detail::BinProducts p;
    detail::Crossings pass, stop;
    detail::OutsideSums outside;
    float yr[kLevels], yc[kLevels];
    detail::LevelFrame frame[kLevels];
    GamutStore store;
    GamutLevels levels;

    // Prepares the input of every step once, in the order of the search itself, so that any step
    // can be timed alone without running those before it.
    Steps() {
        const LightColorimetry c = computeColorimetry(light("CIE-F2"), fine, observer).value();
        const LevelRatio ratios = loadLevelRatios();
        for (int n = 0; n < kLevels; ++n) {
            // The two luminances of a level add up to the light's Y: with Y = 100 and a ratio of
            // 0.3, yr is 30 and yc is 70. The pass bands are searched for yr, the stop bands for
            // yc.
            yr[n] = c.Y * ratios[n];
            yc[n] = c.Y - yr[n];
        }
        detail::binProducts(fine, observer, p);
        detail::kEightLanes.findCrossings(p, 0, yr, true, pass);
        detail::kEightLanes.findCrossings(p, 2, yc, false, stop);
        for (int n = 0; n < kLevels; ++n) {
            // All bands are handed over as used, and from tells which of them count. It holds the
            // crossing bin, or -1 for a band that was not reached or that ends at the last bin;
            // levelPoints drops the bands marked -1. This reads stop, so it must follow the stop
            // search.
            outside.used[n] = kBands;
            for (int b = 0; b < detail::kLanes; ++b) {
                const bool used = b < stop.reached[n] && stop.bin(n, b) < kBins - 1;
                outside.from[n][b] = static_cast<int16_t>(used ? stop.bin(n, b) : -1);
            }
        }
        detail::kEightLanes.sumOutsideBands(p, outside);
        for (int n = 0; n < kLevels; ++n) {
            // The last value scales u* and v* in Colours: 130 for the first level, 260 for the
            // second, up to 1170 for the ninth.
            frame[n] = {yr[n], yc[n], c.un, c.vn, static_cast<float>(130 * (n + 1))};
        }
        // The store and the levels come from complete runs, so the areas and the views have real
        // data to work on even when the points step has not run.
        store = rateLight(light("CIE-F2"), observer, ratios).value().store;
        (void)searchGamut(fine, observer, c, ratios, levels);
    }
};

// The number selects the step and must match the one given where the benchmark is registered
// below.
void step(benchmark::State& state, int which) {
    if (detail::widestLanes() < 8) {
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    // Made on the first call that gets past the lane test, since its constructor already runs the
    // 8-lane kernels; all the step benchmarks then share it.
    static Steps s;
    static ViewSet views;
    for (auto _ : state) {
        switch (which) {
            case 0:
                detail::binProducts(s.fine, s.observer, s.p);
                break;
            case 1:
                detail::kEightLanes.findCrossings(s.p, 0, s.yr, true, s.pass);
                break;
            case 2:
                detail::kEightLanes.findCrossings(s.p, 2, s.yc, false, s.stop);
                break;
            case 3:
                detail::kEightLanes.sumOutsideBands(s.p, s.outside);
                break;
            case 4: {
                // A new summary for each iteration, so that none starts from the figures of the
                // last.
                SolidSummary summary;
                benchmark::DoNotOptimize(measureLevels(s.levels, summary, s.store));
                benchmark::DoNotOptimize(summary.volume);
                break;
            }
            case 5: {
                SolidSummary summary;
                // measureLevel counts levels from 1, the array from 0: level 9 is level[8].
                for (int n = 1; n <= kLevels; ++n) {
                    benchmark::DoNotOptimize(
                        measureLevel(n, s.levels.level[n - 1], summary, s.store));
                }
                benchmark::DoNotOptimize(summary.volume);
                break;
            }
            case 6:
                for (int n = 0; n < kLevels; ++n) {
                    GamutLevel& level = s.levels.level[n];
                    // Writes the points over those already in s.levels; the returned count is only
                    // kept alive for the timing.
                    benchmark::DoNotOptimize(detail::kEightLanes.levelPoints(
                        s.pass, s.stop, s.outside, n, s.frame[n], level.u.data(), level.v.data()));
                }
                break;
            default:
                benchmark::DoNotOptimize(projectViews(s.store, kLargerDisplay, views));
                break;
        }
        // Makes the compiler treat what the step wrote to memory as read, so that stores into s
        // and the views are not removed or moved out of the loop.
        benchmark::ClobberMemory();
    }
}

// The last argument is the case in step's switch. The list follows the order of the work, not the
// numbers: points is 6 and comes before areas, 4.
BENCHMARK_CAPTURE(step, products, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(step, passCrossings, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(step, stopCrossings, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(step, outsideSums, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(step, points, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(step, areas, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(step, areasOneByOne, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(step, views, 7)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tinta::core

BENCHMARK_MAIN();
