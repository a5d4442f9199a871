// files/folders.cpp
#include "files/folders.h"

#include <fstream>
#include <system_error>

#include "files/supplied.h"
#include "files/write_file.h"

namespace tinta::files {
namespace fs = std::filesystem;

namespace {

// Makes folder and any missing parent; a folder that is there already is fine.
core::Status makeFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error && fs::is_directory(folder, error)) return core::success();
    return core::fail("Cannot make the folder " + folder.string() +
                      ". Check that its parent folder can be written to.");
}

}  // namespace

core::Status prepareDataFolder(const Folders& folders) {
    std::error_code error;
    if (fs::exists(folders.firstRunMarker(), error)) {
        // Everything else assumes the data folder is there whenever the
        // marker is; a user who deleted it gets a fresh, empty one rather
        // than a failure after typing 39 values.
        if (fs::is_directory(folders.dataFolder(), error)) return core::success();
        return makeFolder(folders.dataFolder());
    }

    // The marker may be gone while the data folder is still there (someone
    // deleted it): the folder and its spectra are kept and only what is
    // missing is made.
    if (auto made = makeFolder(folders.dataFolder()); !made) return made;
    if (auto made = makeFolder(folders.installFolder()); !made) return made;

    std::ofstream marker(folders.firstRunMarker(), std::ios::binary | std::ios::app);
    marker.close();
    if (marker.fail()) {
        return core::fail("Cannot create the file " + folders.firstRunMarker().string() +
                          ". Check that the folder " + folders.installFolder().string() +
                          " can be written to.");
    }
    return core::success();
}

core::Status installSuppliedFiles(const Folders& folders) {
    bool folderReady = false;
    for (const SuppliedFile& file : suppliedFiles()) {
        const fs::path target = folders.installFolder() / std::string(file.name);
        std::error_code error;
        // A file that is there is never replaced: the user may have put a
        // table of their own in its place.
        if (fs::exists(target, error)) continue;
        if (!folderReady) {
            if (auto made = makeFolder(folders.installFolder()); !made) return made;
            folderReady = true;
        }
        if (auto written = writeNewFile(target, file.bytes); !written) return written.error();
    }
    return core::success();
}

}  // namespace tinta::files
