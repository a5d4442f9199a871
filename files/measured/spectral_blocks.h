// files/measured/spectral_blocks.h
// A spectral table of any width, read a block of its light columns at a
// time: a wavelength per line, then one column per light, as the delimited
// reader reads it whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/text.h"
#include "files/measured/measured.h"
#include "files/read_file.h"

namespace tinta::files {

// A spectral table larger than this is read in blocks of its columns.
inline constexpr std::size_t kWholeTableBytes = std::size_t{1} << 20;

// The caps of a table read in blocks, where a single line or a single light
// would be unbounded: a line of about two million lights at 8 bytes each,
// and a light of a million wavelengths (0.0004 nm steps over 400 nm).
inline constexpr std::size_t kMaxTableLineBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxTableWavelengths = 1'000'000;

// Runs work(i) for i = 0 ... count - 1, on as many threads as it likes.
using ParallelFor =
    std::function<void(std::size_t count, const std::function<void(std::size_t)>& work)>;

class SpectralTableBlocks {
public:
    // About how many lights a block holds (the last may hold fewer).
    static constexpr std::size_t kBlockLights = 128;
    static constexpr std::size_t kLeastBlockLights = 16;

    // Reads the layout of the table at path: where each line and each
    // block of columns on it starts, and every wavelength, checked as the
    // delimited reader checks them (and failing with its messages, naming
    // path and line), over one pass that finds the lines and one that
    // splits them, the second on parallel.  Memory stays a few bytes per
    // line and block, whatever the table's size; a line longer than
    // kMaxTableLineBytes or more than kMaxTableWavelengths wavelengths is
    // refused, saying which.  blockLights 0 takes at most kBlockLights (or
    // more, so that a table of very many lines keeps a small layout), and
    // for the last lights, when spreadOver workers rate the blocks, smaller
    // blocks, down to kLeastBlockLights, each about a 2 * spreadOver-th of
    // what is left: the workers then finish at about the same time instead
    // of waiting for the one that took the last large block.
    [[nodiscard]] static core::Result<SpectralTableBlocks> open(const std::filesystem::path& path,
                                                                const ParallelFor& parallel,
                                                                std::size_t blockLights = 0,
                                                                std::size_t spreadOver = 1);

    [[nodiscard]] std::size_t lights() const { return m_lights; }
    [[nodiscard]] std::size_t blocks() const { return m_firstLights.size() - 1; }

    // The lights of block b as readMeasured gives them from the whole table:
    // the same names, values, units, problems and warnings, bit for bit.
    // Reads the lines' parts that hold the block, one pass over the file.
    [[nodiscard]] core::Result<std::vector<MeasuredSpectrum>> readBlock(std::size_t block) const;

private:
    struct Line {
        std::uint64_t offset = 0;  // of its first byte in the file
        std::uint32_t length = 0;  // without its line end
        bool data = false;         // the header or a row, not blank or a comment
    };

    SpectralTableBlocks() = default;

    std::filesystem::path m_path;
    // The file the layout was read from, read again for each block: a file
    // put in its place meanwhile is not read with this one's layout.
    std::shared_ptr<const InputFile> m_file;
    std::string m_stem;
    core::Separator m_separator = core::Separator::Comma;
    std::vector<Line> m_lines;  // every line of the file, in order
    // For each data line, where each block's first field starts in it,
    // blocks() entries; the first light's field ends the wavelength's part.
    std::vector<std::uint32_t> m_blockStarts;
    // The wavelength's part of every data line (up to the first light's
    // field) one after the other, so that a block is one read per line;
    // empty when they would take more than a few megabytes, and a block
    // then reads them from the file too.
    std::string m_wavelengthParts;
    // The first light of each block, then the number of lights.
    std::vector<std::size_t> m_firstLights;
    std::size_t m_lights = 0;
};

}  // namespace tinta::files
