/*
 * Reads the shipped observer tables and the test lights through the program's own parsers, and
 * records input that will not parse as a failure of the running test instead of throwing.
 */
#include "test_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/number_reader.h"

namespace tinta::core::testdata {

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so it shows only in what the parser
    // makes of it.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

const ObserverTables& shippedTables() {
    // Runs on the first call only; later callers share the same parsed tables.
    static const ObserverTables tables = [] {
        const std::string folder = std::string(TINTA_DATA_DIR) + "/";
        auto loaded = parseObserverTables(fileText(folder + "xstimuli.txt"),
                                          fileText(folder + "ystimuli.txt"),
                                          fileText(folder + "zstimuli.txt"), folder);
        if (!loaded) {
            ADD_FAILURE() << loaded.error().message;
            return ObserverTables{};
        }
        return loaded.value();
    }();
    return tables;
}

Spectrum light(const std::string& name) {
    const std::string path = std::string(TINTA_LIGHTS_DIR) + "/" + name + ".spd";
    const auto numbers = readNumbers(fileText(path), kBands);
    // Zeroed first, because ADD_FAILURE does not leave the function and a spectrum must still be
    // returned.
    Spectrum spectrum{};
    if (!numbers) {
        ADD_FAILURE() << path << ": " << numbers.error().message;
        return spectrum;
    }
    for (int i = 0; i < kBands; ++i) spectrum[i] = numbers.value()[i];
    return spectrum;
}

Spectrum equiEnergy() {
    Spectrum spectrum;
    spectrum.fill(100.0f);
    return spectrum;
}

}  // namespace tinta::core::testdata
