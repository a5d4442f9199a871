/*
 * Opens a spectrum file, judges its layout from the first bytes and reads on only as far as that
 * layout calls for. Records and measured spectra come back read, while tables of lights in rows,
 * and large spectral tables when the caller asks, come back with their format alone for another
 * reader. The head stays in text and readRest adds to it, so the file is not read twice.
 */
#include "files/measured/measured_file.h"

#include <array>

#include "files/measured/spectral_blocks.h"
#include "files/read_file.h"
#include "files/spd_file.h"

namespace tinta::files {
namespace {

// The first kDetectBytes of the file (all of a shorter one).
core::Status readHead(InputFile& file, std::string& head) {
    head.resize(kDetectBytes);
    std::size_t filled = 0;
    // A read may give fewer bytes than asked for, so it repeats until the buffer is full or a read
    // of 0 marks the end. A head shorter than kDetectBytes is therefore the whole file, which
    // loadMeasuredFile relies on.
    while (filled < head.size()) {
        auto got = file.read(std::span(head.data() + filled, head.size() - filled));
        if (!got) return got.error();
        if (got.value() == 0) break;
        filled += got.value();
    }
    head.resize(filled);
    return core::success();
}

}  // namespace

// Only the last extension goes: "lamp.v2.csv" gives "lamp.v2".
std::string lightNameOf(const std::filesystem::path& path) { return path.stem().string(); }

core::Result<MeasuredLoad> loadMeasuredFile(const std::filesystem::path& path, bool wideInBlocks) {
    // One open file for the first bytes and the rest.
    auto file = InputFile::open(path, "spectrum file");
    if (!file) return file.error();
    std::string text;
    if (auto status = readHead(file.value(), text); !status) return status.error();
    // Text never holds a NUL byte; binary files stop here.
    if (text.find('\0') != std::string::npos) {
        return core::fail("Cannot read the spectrum file " + path.string() +
                          ": it is not text (it holds NUL bytes).");
    }
    MeasuredLoad load;
    load.format = detectFormat(text);
    // detectDelimited also takes prose for light rows, since its lines start with words, so the
    // rows must show numbers before the format is believed.
    if (load.format == MeasuredFormat::LightRows && !holdsLightRows(text)) {
        return core::fail("Cannot read " + path.string() +
                          ": it is not a spectrum file (text, but neither measured spectra, "
                          "nor 39 values, nor a table of lights with a name and values a row).");
    }
    if (load.format == MeasuredFormat::LightRows) return load;
    if (load.format == MeasuredFormat::Record) {
        // A full head means that more may follow; a shorter one already holds the whole record.
        if (text.size() == kDetectBytes) {
            if (auto status = readRest(file.value(), text, "spectrum file", kSmallFileCap);
                !status) {
                return status.error();
            }
        }
        auto values = spectrumOfText(text, path);
        if (!values) return values.error();
        load.record = values.value();
        return load;
    }
    // Decided before the rest is read, so a large table costs no more than its head here. Without
    // wideInBlocks it goes on to the read below, which is bound by kMaxMeasuredBytes.
    if (wideInBlocks && load.format == MeasuredFormat::SpectralTable &&
        file.value().sizeAtOpen() > kWholeTableBytes) {
        load.inBlocks = true;
        return load;
    }
    if (text.size() == kDetectBytes) {
        const std::string what(formatName(load.format));
        if (auto status = readRest(file.value(), text, what, kMaxMeasuredBytes); !status) {
            return status.error();
        }
    }
    auto spectra = readMeasured(text, path.string(), lightNameOf(path));
    if (!spectra) return spectra.error();
    load.spectra = std::move(spectra.value());
    return load;
}

}  // namespace tinta::files
