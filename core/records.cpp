// core/records.cpp
#include "core/records.h"

#include <algorithm>
#include <string>

#include "core/number_reader.h"

namespace tinta::core {
namespace {

// One observer table: its first kBins numbers.
Status parseTable(std::string_view text, const std::string& shown,
                  std::array<float, kBins>& table) {
    auto numbers = readNumbers(text, kBins);
    if (!numbers) {
        return fail(shown + ": " + numbers.error().message +
                    "; it must hold one number per nanometre from 380 to 769 nm");
    }
    // Reached only after a successful read, so the table is written whole or not at all.
    std::copy_n(numbers.value().begin(), kBins, table.begin());
    return success();
}

}  // namespace

// The loops cover the array exactly, 39 * 10 = kBins: the last band, i = 38, lands in bins 380 to
// 389. Changing kBands or kBins alone would leave bins unset or write past the end.
FineSpectrum expandSpectrum(const Spectrum& spectrum) {
    FineSpectrum fine;  // every bin is written below
    for (int i = 0; i < kBands; ++i) {
        for (int c = 0; c < 10; ++c) fine[10 * i + c] = spectrum[i];
    }
    return fine;
}

// ((L* + 16) / 116)^3 as published, to the digits shown there.
LevelRatio loadLevelRatios() {
    // Element 0 is L* = 10: (26 / 116)^3 = 0.01126.
    return {0.01126f,  0.02989f,  0.062359f, 0.11251f, 0.184186f,
            0.281233f, 0.407494f, 0.566813f, 0.763034f};
}

Result<ObserverTables> parseObserverTables(std::string_view x, std::string_view y,
                                           std::string_view z, std::string_view location) {
    ObserverTables tables;
    // Each part refers to its array inside tables, so parseTable fills the result directly.
    const struct {
        std::string_view text;
        std::string_view name;
        std::array<float, kBins>& table;
    } parts[] = {{x, "xstimuli.txt", tables.XBar},
                 {y, "ystimuli.txt", tables.YBar},
                 {z, "zstimuli.txt", tables.ZBar}};
    for (const auto& part : parts) {
        const std::string shown =
            "the observer table " + std::string(location) + std::string(part.name);
        // The first failure, in the order x, y, z, ends the loop, and the partly filled local is
        // dropped.
        if (auto status = parseTable(part.text, shown, part.table); !status) return status.error();
    }
    return tables;
}

}  // namespace tinta::core
