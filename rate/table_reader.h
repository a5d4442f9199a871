// rate/table_reader.h
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"
#include "files/read_file.h"

namespace tinta::rate {

// Complete lines of a table, the first being line firstLine of the file.
struct TableChunk {
    std::string text;
    std::int64_t firstLine = 1;
};

// Reads a CSV table in chunks of whole lines, so a table of any size is
// rated in bounded memory.  The byte-order mark, the blank lines before the
// first row and a header line (files/measured/light_rows.h) never reach a
// chunk.
class TableReader {
public:
    // About how much text a chunk holds, and the longest line a table may
    // have: a row of 39 values needs well under a kilobyte.  The first
    // kSmallChunks chunks, and those of the last 64 kChunkBytes of the file,
    // hold less, down to kSmallChunkBytes: so that every worker has rows
    // soon after the start, and the workers finish close together.
    static constexpr std::size_t kChunkBytes = std::size_t{128} << 10;
    static constexpr std::size_t kSmallChunkBytes = std::size_t{16} << 10;
    static constexpr int kSmallChunks = 32;
    static constexpr std::size_t kLineCap = std::size_t{1} << 20;

    // Opens path as files::InputFile does: a FIFO, a device or a folder is
    // refused with a message naming the table.
    [[nodiscard]] static core::Result<TableReader> open(const std::filesystem::path& path);

    // The next chunk, or none at the end of the table.  Fails, naming the
    // table, on a read error and on a line longer than kLineCap (then the
    // rest is not read).
    [[nodiscard]] core::Result<std::optional<TableChunk>> next();

    // Whether any line after the header held something: false for an empty
    // or header-only table, once next() has returned none.
    [[nodiscard]] bool sawRows() const { return m_sawRows; }

private:
    explicit TableReader(files::InputFile file) : m_file(std::move(file)) {}

    // Drops the byte-order mark, the leading blank lines and the header from
    // m_pending once they are complete.
    bool skipHead(bool atEnd);
    TableChunk takeChunk(std::size_t cut);
    // About how much text the next chunk is to hold.
    [[nodiscard]] std::size_t chunkBytes() const;

    files::InputFile m_file;
    std::string m_pending;           // read, not yet handed out: a line's start at least
    std::uintmax_t m_readBytes = 0;  // of the file, so far
    int m_chunks = 0;                // handed out so far, up to kSmallChunks
    std::int64_t m_nextLine = 1;
    bool m_bomChecked = false;
    bool m_headDone = false;
    bool m_sawRows = false;
    bool m_atEnd = false;
};

}  // namespace tinta::rate
