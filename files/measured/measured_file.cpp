#include "files/measured/measured_file.h"

#include <array>

#include "files/read_file.h"

namespace tinta::files {
namespace {

// The first kDetectBytes of the file (all of a shorter one).
core::Result<std::string> readHead(const std::filesystem::path& path) {
    auto file = InputFile::open(path, "spectrum file");
    if (!file) return file.error();
    std::string head(kDetectBytes, '\0');
    std::size_t filled = 0;
    while (filled < head.size()) {
        auto got = file.value().read(std::span(head.data() + filled, head.size() - filled));
        if (!got) return got.error();
        if (got.value() == 0) break;
        filled += got.value();
    }
    head.resize(filled);
    return head;
}

}  // namespace

std::string lightNameOf(const std::filesystem::path& path) { return path.stem().string(); }

core::Result<MeasuredLoad> loadMeasuredFile(const std::filesystem::path& path) {
    auto head = readHead(path);
    if (!head) return head.error();
    // Text never holds a NUL byte; binary files stop here.
    if (head.value().find('\0') != std::string::npos) {
        return core::fail("Cannot read the spectrum file " + path.string() +
                          ": it is not text (it holds NUL bytes).");
    }
    MeasuredLoad load;
    load.format = detectFormat(head.value());
    if (load.format == MeasuredFormat::Record || load.format == MeasuredFormat::LightRows) {
        return load;
    }
    const std::string what(formatName(load.format));
    auto text = readWholeFile(path, what, kMaxMeasuredBytes);
    if (!text) return text.error();
    auto spectra = readMeasured(text.value(), path.string(), lightNameOf(path));
    if (!spectra) return spectra.error();
    load.spectra = std::move(spectra.value());
    return load;
}

}  // namespace tinta::files
