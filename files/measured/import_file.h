// files/measured/import_file.h
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"
#include "files/free_name.h"

namespace tinta::files {

// One light a file gave, as stored.
struct ImportedLight {
    std::string name;                // the light's name in the file
    std::string fileName;            // what it is stored as in the folder: "NAME.spd"
    std::vector<std::string> notes;  // the reader's warnings for it
};

// Stores the lights of the file at path in folder as tinta-rate import
// does (storeImportedLight): every spectrum of a measured file with its
// companion, a 39-value record (with its own companion, when it has one),
// every row of a table of lights in rows (read whole, up to 64 MiB).
// Fails, with the reader's message naming the file, when the file cannot
// be read or holds no usable light; lights that cannot be used are left
// out with a note on the first light stored.
[[nodiscard]] core::Result<std::vector<ImportedLight>> importLightsOf(
    const std::filesystem::path& path, const std::filesystem::path& folder, FreeNames& names);

}  // namespace tinta::files
