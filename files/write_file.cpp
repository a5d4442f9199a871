// files/write_file.cpp
#include "files/write_file.h"

#include <fstream>
#include <string>
#include <system_error>

namespace tinta::files {
namespace fs = std::filesystem;

namespace {

// A hidden name beside the target, so the partial file never shows in the
// pick list (which lists *.spd) and never takes a light's name.
fs::path temporaryPath(const fs::path& path) {
    return path.parent_path() / ("." + path.filename().string() + ".tinta-partial");
}

core::Error cannotWrite(const fs::path& path) {
    return core::fail("Cannot write the file " + path.string() +
                      ". Check that its folder exists, can be written to and has free space.");
}

}  // namespace

core::Status writeFileSafely(const fs::path& path, std::string_view bytes) {
    const fs::path temporary = temporaryPath(path);
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            written = !out.fail();
        }
    }
    std::error_code error;
    if (written) {
        fs::rename(temporary, path, error);
        if (!error) return core::success();
    }
    fs::remove(temporary, error);
    return cannotWrite(path);
}

}  // namespace tinta::files
