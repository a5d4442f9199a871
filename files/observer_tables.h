// files/observer_tables.h
#pragma once
#include <filesystem>

#include "core/records.h"
#include "core/result.h"

namespace tinta::files {

// Reads xstimuli.txt, ystimuli.txt and zstimuli.txt from folder with the
// bounded reader and parses them with core::parseObserverTables.  Fails,
// naming the file and the reason, when one is missing, is not a regular file
// (a folder, a FIFO), is larger than kSmallFileCap or is not a table.
[[nodiscard]] core::Result<core::ObserverTables> loadObserverTables(
    const std::filesystem::path& folder);

// The tables embedded in the program, the ones the window installs on its
// first start.
[[nodiscard]] core::Result<core::ObserverTables> suppliedObserverTables();

}  // namespace tinta::files
