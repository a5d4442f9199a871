// files/observer_tables.cpp
#include "files/observer_tables.h"

#include <string>

#include "files/read_file.h"
#include "files/supplied.h"

namespace tinta::files {

// Stops at the first table that can't be read, so the error names that one. The x, y, z order of
// names must match the argument order of parseObserverTables.
core::Result<core::ObserverTables> loadObserverTables(const std::filesystem::path& folder) {
    std::string texts[3];
    const char* const names[3] = {"xstimuli.txt", "ystimuli.txt", "zstimuli.txt"};
    for (int i = 0; i < 3; ++i) {
        auto text = readWholeFile(folder / names[i], "observer table");
        if (!text) return text.error();
        texts[i] = std::move(text.value());
    }
    // Joining an empty name adds a trailing separator, so "data" is passed on as "data/".
    return core::parseObserverTables(texts[0], texts[1], texts[2], (folder / "").string());
}

core::Result<core::ObserverTables> suppliedObserverTables() {
    const auto text = [](std::string_view name) -> std::string_view {
        for (const SuppliedFile& file : suppliedFiles()) {
            if (file.name == name) return file.bytes;
        }
        // An unknown name gives an empty text, which is left to parseObserverTables to judge.
        return {};
    };
    return core::parseObserverTables(text("xstimuli.txt"), text("ystimuli.txt"),
                                     text("zstimuli.txt"));
}

}  // namespace tinta::files
