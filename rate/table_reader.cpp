// rate/table_reader.cpp
#include "rate/table_reader.h"

#include <algorithm>

#include "files/measured/light_rows.h"

namespace tinta::rate {
core::Result<TableReader> TableReader::open(const std::filesystem::path& path) {
    auto file = files::InputFile::open(path, "table");
    if (!file) return file.error();
    return TableReader(std::move(file).value());
}

bool TableReader::skipHead(bool atEnd) {
    const bool atStart = !m_bomChecked;
    const files::LightRowsHead head = files::readLightRowsHead(m_pending, atStart, atEnd);
    if (atStart && (m_pending.size() >= 3 || atEnd)) m_bomChecked = true;
    m_pending.erase(0, head.bytes);
    m_nextLine += head.lines;
    return head.done;
}

std::size_t TableReader::chunkBytes() const {
    if (m_chunks < kSmallChunks) return kSmallChunkBytes;
    // A file that grew since it was opened has nothing left by its size.
    const std::uintmax_t size = m_file.sizeAtOpen();
    const std::uintmax_t left = size > m_readBytes ? size - m_readBytes : 0;
    return std::clamp<std::uintmax_t>(left / 64, kSmallChunkBytes, kChunkBytes);
}

TableChunk TableReader::takeChunk(std::size_t cut) {
    if (m_chunks < kSmallChunks) ++m_chunks;  // only the first ones count
    TableChunk chunk;
    chunk.text.assign(m_pending, 0, cut);
    m_pending.erase(0, cut);
    chunk.firstLine = m_nextLine;
    m_nextLine += std::count(chunk.text.begin(), chunk.text.end(), '\n');
    m_sawRows = m_sawRows || chunk.text.find_first_not_of(" \t\r\n") != std::string::npos;
    return chunk;
}

core::Result<std::optional<TableChunk>> TableReader::next() {
    while (true) {
        if (!m_headDone) m_headDone = skipHead(m_atEnd);
        if (m_headDone) {
            std::size_t cut = 0;
            if (m_atEnd) {
                cut = m_pending.size();  // the last line may have no line end
            } else if (m_pending.size() >= chunkBytes()) {
                const std::size_t lastEnd = m_pending.rfind('\n');
                if (lastEnd != std::string::npos) cut = lastEnd + 1;
            }
            if (cut > 0) return std::optional<TableChunk>(takeChunk(cut));
        }
        if (m_atEnd) return std::optional<TableChunk>();
        if (m_pending.size() > kLineCap) {
            // Lines that end in CR alone are read only in a table that fits
            // in one piece.
            const bool onlyCr = m_pending.find('\r') != std::string::npos;
            m_pending.clear();
            m_atEnd = true;
            if (onlyCr) {
                return core::fail("Cannot read " + m_file.shown() +
                                  ": its lines end in CR alone, which a table over 1 MiB may "
                                  "not do; save it with LF or CR LF line ends.");
            }
            return core::fail("Cannot read " + m_file.shown() + ": line " +
                              std::to_string(m_nextLine) +
                              " is longer than 1 MiB; the rest of the table is not read.");
        }
        // Up to a chunk's size, so that the chunk cut at its last line end
        // is about that size; past it while a line is longer than a chunk.
        const std::size_t before = m_pending.size(), wanted = chunkBytes();
        const std::size_t room = before < wanted ? wanted - before : wanted;
        m_pending.resize(before + room);
        auto got = m_file.read(std::span(m_pending.data() + before, room));
        if (!got) {
            m_pending.clear();
            m_atEnd = true;
            return got.error();
        }
        m_pending.resize(before + got.value());
        m_readBytes += got.value();
        m_atEnd = got.value() == 0;
    }
}

}  // namespace tinta::rate
