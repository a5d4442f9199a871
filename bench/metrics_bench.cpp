// Times all the standard colour-quality metrics of one light (CCT, Duv,
// CIE 13.3 Ra and R1-R14, CIE 224 Rf and Rf,CESi, TM-30 Rg, hue bins, Rf,skin
// and Annex E, the CIE S 026 alpha-opic quantities of an irradiance), and the
// parts: the sample sums, the two appearance-model passes, the five
// alpha-opic dot products and the photometric sums.  The light-independent tables are made before the
// timing starts.
//
//   build/bench/tinta_metrics_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "files/spd_file.h"
#include "metrics/alpha_opic.h"
#include "metrics/ciecam02.h"
#include "metrics/photometry.h"
#include "metrics/quality_metrics.h"
#include "metrics/sample_sums.h"

namespace tinta::metrics {
namespace {

core::OneNmSpectrum light(const char* name) {
    const std::string path = std::string(TINTA_LIGHTS_DIR) + "/" + name + ".spd";
    auto loaded = files::loadSpectrumFile(path);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
        return {};
    }
    return oneNmFromBands(loaded.value());
}

void allMetrics(benchmark::State& state, const char* name) {
    const core::OneNmSpectrum spectrum = light(name);
    constexpr auto kIrradiance = core::SpectralQuantity::Irradiance;
    const QualityMetrics first = computeMetrics(spectrum, {}, kIrradiance);  // the tables, untimed
    if (!first.reason.empty()) state.SetLabel(first.reason);
    for (auto _ : state) {
        QualityMetrics m = computeMetrics(spectrum, {}, kIrradiance);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK_CAPTURE(allMetrics, CIE_F2, "CIE-F2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(allMetrics, CIE_A, "CIE-A")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(allMetrics, CIE_D65, "CIE-D65")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(allMetrics, CIE_LED_B3, "CIE-LED-B3")->Unit(benchmark::kMicrosecond);

void sampleSums(benchmark::State& state) {
    const core::OneNmSpectrum spectrum = light("CIE-F2");
    benchmark::DoNotOptimize(sumsOfLight(spectrum));
    for (auto _ : state) {
        SampleSums sums = sumsOfLight(spectrum);
        benchmark::DoNotOptimize(sums);
    }
}
BENCHMARK(sampleSums)->Unit(benchmark::kMicrosecond);

// The five alpha-opic sums and V(lambda)'s of one light.
void alphaOpic(benchmark::State& state) {
    const core::OneNmSpectrum spectrum = light("CIE-F2");
    benchmark::DoNotOptimize(alphaOpicSums(spectrum));
    for (auto _ : state) {
        AlphaOpicSums sums = alphaOpicSums(spectrum);
        benchmark::DoNotOptimize(sums);
    }
}
BENCHMARK(alphaOpic)->Unit(benchmark::kMicrosecond);

// An irradiance's photometry: the illuminance and PPFD sums, which
// tinta-rate adds to the metrics (and works out for a meter's file to check
// its stated illuminance).
void photometry(benchmark::State& state) {
    const core::OneNmSpectrum spectrum = light("CIE-F2");
    benchmark::DoNotOptimize(photometryOf(spectrum, core::SpectralQuantity::Irradiance));
    for (auto _ : state) {
        Photometry p = photometryOf(spectrum, core::SpectralQuantity::Irradiance);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(photometry)->Unit(benchmark::kMicrosecond);

// The 99 colour evaluation samples of one light in CAM02-UCS.
void appearance(benchmark::State& state) {
    const SampleSums sums = sumsOfLight(light("CIE-F2"));
    const double scale = 100 / sums.white10.Y;
    const Cam02White white = cam02White({sums.white10.X * scale, 100, sums.white10.Z * scale});
    std::array<Cam02Ucs, kCesCount> out;
    for (auto _ : state) {
        cam02Ucs(sums.ces, scale, white, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(appearance)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tinta::metrics

BENCHMARK_MAIN();
