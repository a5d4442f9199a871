// Reading speed of the measured-spectrum readers, on text in memory (the
// file is read before the clock starts), one thread; bytes_per_second is
// what a core parses.
//
//   tinta_measured_bench --benchmark_filter=Read
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "files/measured/measured.h"

namespace tinta::files {
namespace {

// A smooth lamp-like value with lines, printed as a meter prints it.
std::string value(double nm, int light) {
    // The sine keeps the base between 0.1 and 0.9, with a period that depends on light, and 3 is
    // added in the first nanometre after each multiple of 48.7: at 341 nm the remainder is 0.1, so
    // a line stands there.
    const double v = 0.5 + 0.4 * std::sin(nm / (23.0 + light)) + (std::fmod(nm, 48.7) < 1 ? 3 : 0);
    return std::to_string(v);
}

// About 2 MB: 0.05-nm steps from 300 to 1100 nm.
std::string twoColumn() {
    std::string text = "nm,power\n";
    for (int i = 0; i <= 16000; ++i) {
        // Computed from the index rather than by adding 0.05 each time, so that rounding errors do
        // not pile up over the 16001 rows.
        const double nm = 300 + 0.05 * i;
        text += std::to_string(nm) + "," + value(nm, 0) + "\n";
    }
    return text;
}

// 30 lights at 1 nm, semicolon-separated with decimal commas.
std::string spectralTable() {
    std::string text = "nm";
    for (int light = 0; light < 30; ++light) text += ";lamp " + std::to_string(light);
    text += "\r\n";
    for (int nm = 300; nm <= 1100; ++nm) {
        text += std::to_string(nm);
        for (int light = 0; light < 30; ++light) {
            std::string v = value(nm, light);
            // With the comma as decimal sign, the fields need the semicolon between them: 0.712345
            // becomes ;0,712345.
            v[v.find('.')] = ',';
            text += ";" + v;
        }
        text += "\r\n";
    }
    return text;
}

// The same wavelengths and values as twoColumn, each in an XML element of its own, so the two
// times show what the markup costs.
std::string tm2714() {
    std::string text =
        "<?xml version=\"1.0\"?>\n<IESTM2714 xmlns=\"iestm2714\"><Header><Description>bench"
        "</Description></Header>\n<SpectralDistribution><SpectralQuantity>relative"
        "</SpectralQuantity>\n";
    for (int i = 0; i <= 16000; ++i) {
        const double nm = 300 + 0.05 * i;
        text += "  <SpectralData wavelength=\"" + std::to_string(nm) + "\">" + value(nm, 0) +
                "</SpectralData>\n";
    }
    return text + "</SpectralDistribution></IESTM2714>\n";
}

// Three lines that are not spectral data, one of them without a number, then 401 wavelengths
// written 20 times with different values: 8020 readings.
std::string sekonic() {
    std::string text = "Date Saved,2024/03/01\nTcp [K],2704\nTM-30 Rf,---\n";
    for (int repeat = 0; repeat < 20; ++repeat) {
        for (int nm = 380; nm <= 780; ++nm) {
            text += "Spectral Data " + std::to_string(nm) + "[nm]," + value(nm, repeat) + "\n";
        }
    }
    return text;
}

// Tab-separated with CRLF line ends, and the unit attached to the wavelength, as in
// "300.000000nm".
std::string uprtek() {
    std::string text = "Model Name\tMK350D\r\nCCT\t2712\r\nR1\t98.1\r\n";
    for (int i = 0; i <= 16000; ++i) {
        const double nm = 300 + 0.05 * i;
        text += std::to_string(nm) + "nm\t" + value(nm, 0) + "\r\n";
    }
    return text;
}

// The text is complete before the loop starts, so only readMeasured and the release of its result
// are timed.
void read(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto spectra = readMeasured(text, "bench", "bench");
        if (!spectra) state.SkipWithError(spectra.error().message.c_str());
        benchmark::DoNotOptimize(spectra);
    }
    // Total bytes are iterations times the text's length, multiplied in 64 bits; the library
    // divides them by the time.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// The text is a temporary that lives until read returns. It is made again each time the library
// calls the function.
void ReadTwoColumn(benchmark::State& state) { read(state, twoColumn()); }
void ReadSpectralTable(benchmark::State& state) { read(state, spectralTable()); }
void ReadTm2714(benchmark::State& state) { read(state, tm2714()); }
void ReadSekonic(benchmark::State& state) { read(state, sekonic()); }
void ReadUprtek(benchmark::State& state) { read(state, uprtek()); }

BENCHMARK(ReadTwoColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSpectralTable)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTm2714)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSekonic)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadUprtek)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tinta::files

BENCHMARK_MAIN();
