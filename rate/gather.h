// rate/gather.h
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rate/light_input.h"
#include "rate/table_reader.h"

namespace tinta::rate {

// A piece of the input, in input order: rows of a table still to be parsed
// (appendTableRows), then entries that are ready (spectrum files still to be
// read, measured lights, entries that cannot be rated).
struct InputPiece {
    std::string source;  // the path it comes from, as given
    TableChunk chunk;    // text empty when there are no rows
    std::vector<LightInput> lights;
};

// Hands the pieces path holds to take, in order, so that a table of any size
// passes in bounded memory: a folder's "*.spd" files in the file list's
// order (a few dozen to a piece), the chunks of a table of lights in rows,
// the lights of a measured file, or the one spectrum file (named like a
// picked light: the file name without its extension).  A file is known by
// its content, whatever its extension.  A path that does not exist, a file
// that cannot be read, an empty or header-only table and a folder without
// spectrum files give one entry with its problem set.  Stops, returning
// false, as soon as take returns false.
bool gatherPieces(const std::filesystem::path& path, const std::function<bool(InputPiece)>& take);

// Appends every light of path, the rows of a table parsed: gatherPieces for
// callers that want the lights at once (and hold them all in memory).
void gatherLights(const std::filesystem::path& path, std::vector<LightInput>& lights);

}  // namespace tinta::rate
