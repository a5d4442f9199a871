#include "files/measured/measured_file.h"

#include <fstream>

namespace tinta::files {
namespace {

// Enough to judge the layout: the meters' lists of settings are shorter.
constexpr std::size_t kHeadBytes = 64 << 10;

// STAND-IN until the house's bounded reader is wired in.
core::Result<std::string> readAtMost(const std::filesystem::path& path, std::size_t limit) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return core::fail("Cannot read " + path.string() + ": it is not a regular file.");
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(limit, '\0');
    in.read(text.data(), std::streamsize(limit));
    text.resize(std::size_t(in.gcount()));
    return text;
}

}  // namespace

std::string lightNameOf(const std::filesystem::path& path) { return path.stem().string(); }

core::Result<MeasuredLoad> loadMeasuredFile(const std::filesystem::path& path) {
    auto head = readAtMost(path, kHeadBytes);
    if (!head) return head.error();
    // Text never holds a NUL byte; /dev/zero and binary files stop here.
    if (head.value().find('\0') != std::string::npos) {
        return core::fail("Cannot read " + path.string() +
                          ": it is not a text file (it holds NUL bytes).");
    }
    MeasuredLoad load;
    load.format = detectFormat(head.value());
    if (load.format == MeasuredFormat::Record || load.format == MeasuredFormat::LightRows) {
        return load;
    }
    auto text = readAtMost(path, kMaxMeasuredBytes + 1);
    if (!text) return text.error();
    if (text.value().size() > kMaxMeasuredBytes) {
        return core::fail("The " + std::string(formatName(load.format)) + " " + path.string() +
                          " is larger than any measured spectrum could be (over " +
                          std::to_string(kMaxMeasuredBytes >> 20) + " MB); it is not read.");
    }
    auto spectra = readMeasured(text.value(), path.string(), lightNameOf(path));
    if (!spectra) return spectra.error();
    load.spectra = std::move(spectra.value());
    return load;
}

}  // namespace tinta::files
