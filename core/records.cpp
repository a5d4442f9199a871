#include "core/records.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/number_reader.h"

namespace tinta::core {
namespace {

// One observer table, read whole: its first kBins numbers.
Result<std::vector<float>> readTable(const std::filesystem::path& path) {
    const std::string shown = "the observer table " + path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(shown + " cannot be opened; reinstall the program's tables there");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return fail(shown + " cannot be read");
    auto numbers = readNumbers(text, kBins);
    if (!numbers) {
        return fail(shown + ": " + numbers.error().message +
                    "; it must hold one number per nanometre from 380 to 769 nm");
    }
    return numbers;
}

}  // namespace

FineSpectrum expandSpectrum(const Spectrum& spectrum) {
    FineSpectrum fine{};
    for (int i = 0; i < kBands; ++i) {
        for (int c = 0; c < 10; ++c) fine[10 * i + c] = spectrum[i];
    }
    return fine;
}

// ((L* + 16) / 116)^3 as published, to the digits shown there.
LevelRatio loadLevelRatios() {
    return {0.01126f,  0.02989f,  0.062359f, 0.11251f, 0.184186f,
            0.281233f, 0.407494f, 0.566813f, 0.763034f};
}

Result<ObserverTables> loadObserverTables(const std::filesystem::path& folder) {
    auto x = readTable(folder / "xstimuli.txt");
    if (!x) return x.error();
    auto y = readTable(folder / "ystimuli.txt");
    if (!y) return y.error();
    auto z = readTable(folder / "zstimuli.txt");
    if (!z) return z.error();
    ObserverTables tables;
    for (int k = 0; k < kBins; ++k) {
        tables.XBar[k] = x.value()[k];
        tables.YBar[k] = y.value()[k];
        tables.ZBar[k] = z.value()[k];
    }
    return tables;
}

}  // namespace tinta::core
