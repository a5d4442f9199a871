// rate/gather.h
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/measured/spectral_blocks.h"
#include "rate/light_input.h"
#include "rate/table_reader.h"

namespace tinta::rate {

// A piece of the input, in input order: rows of a table still to be parsed
// (appendTableRows), then entries that are ready (spectrum files still to be
// read, measured lights, entries that cannot be rated), then files still to
// be opened and judged by their content (readFilePieces).
struct InputPiece {
    std::string source;  // the path it comes from, as given
    TableChunk chunk;    // text empty when there are no rows
    std::vector<LightInput> lights;
    std::vector<std::filesystem::path> files;
    // A block of a wide spectral table's columns still to be read
    // (readTableBlock), when table is set.
    std::shared_ptr<const files::SpectralTableBlocks> table;
    std::size_t block = 0;
    // One of the pieces a large file is read in (a table's rows): rated on
    // its own, so that the pieces of one file spread over the workers.
    bool partOfFile = false;
};

// Hands the pieces path names to take, in order, without opening a file:
// a folder's files in name order (a few dozen to a piece; hidden files and
// the gamut and picture files Tinta writes are left out), or the one file.
// A path that does not exist and a folder that holds no file give one entry
// with its problem set.  Stops, returning false, as soon as take returns
// false.
bool gatherPieces(const std::filesystem::path& path, const std::function<bool(InputPiece)>& take);

// Opens the file and hands take what its content holds: the lights of a
// measured file (read whole and resampled), the entry of a 39-value record
// (named like a picked light: the file name without its extension), or the
// chunks of a table of lights in rows (partOfFile), so that a table of any
// size passes in bounded memory.  A file that cannot be read, is not a
// spectrum or is an empty or header-only table gives one entry with its
// problem set.  Stops, returning false, as soon as take returns false.
// A spectral table larger than files::kWholeTableBytes is handed on in
// blocks of its columns (partOfFile, table set), its layout found with
// parallel, the blocks evened out over workers.
bool readFilePieces(const std::filesystem::path& file, const std::function<bool(InputPiece)>& take,
                    const files::ParallelFor& parallel = {}, std::size_t workers = 1);

// Reads the block of piece.table into piece.lights; a block that cannot be
// read gives one entry with its problem set.
void readTableBlock(InputPiece& piece);

// Appends every light of path, its files read and the rows of its tables
// parsed: for callers that want the lights at once (and hold them all in
// memory).
void gatherLights(const std::filesystem::path& path, std::vector<LightInput>& lights);

// Hands take the pieces of path one at a time with every file read
// (gatherPieces, then readFilePieces for each file): for callers that take
// the input in order on one thread.
bool gatherReadPieces(const std::filesystem::path& path,
                      const std::function<bool(InputPiece)>& take);

}  // namespace tinta::rate
