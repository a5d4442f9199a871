// files/folders.h
#pragma once
#include <filesystem>

#include "core/result.h"

namespace tinta::files {

// The program's two fixed folders under one root: the install folder
// (root/Tinta, shown to the user as "c:\Tinta") with the supplied files and
// the first-run marker, and the data folder (root/zzzzz, shown as "c:\zzzzz")
// with the user's spectra and exports.  The app passes the user's home
// folder; tests pass a temporary one.
struct Folders {
    std::filesystem::path root;

    [[nodiscard]] std::filesystem::path installFolder() const { return root / "Tinta"; }
    [[nodiscard]] std::filesystem::path dataFolder() const { return root / "zzzzz"; }
    [[nodiscard]] std::filesystem::path firstRunMarker() const {
        return installFolder() / "tintakey.key";
    }
};

// The first-run step.  When the marker is missing: makes the data folder (or
// keeps it, when it exists already) and creates the marker as an empty file.
// Afterwards both exist.  Fails, naming the path, when either cannot be made.
[[nodiscard]] core::Status prepareDataFolder(const Folders& folders);

// Writes each file supplied with the program (the three observer tables and
// the two music pieces) into the install folder when it is missing there;
// never overwrites one that exists.  Fails, naming the path, on a write error.
[[nodiscard]] core::Status installSuppliedFiles(const Folders& folders);

}  // namespace tinta::files
