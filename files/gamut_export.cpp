// files/gamut_export.cpp
#include "files/gamut_export.h"

#include <algorithm>
#include <array>

#include "files/number_line.h"
#include "files/write_file.h"

namespace tinta::files {
namespace fs = std::filesystem;

fs::path screenPath(const Folders& folders, std::string_view lightName, std::string_view runStamp) {
    return folders.dataFolder() / (std::string(lightName) + "_" + std::string(runStamp) + ".bmp");
}

fs::path gamutPath(const Folders& folders, std::string_view lightName) {
    return folders.dataFolder() / (std::string(lightName) + "_Luv.txt");
}

std::string gamutText(const core::GamutStore& store) {
    std::string text;
    for (int n = 0; n < core::kLevels; ++n) {
        const auto lightness = static_cast<int16_t>(10 * (n + 1));
        // Walked by the count, so a boundary point at (0, 0) is written like
        // any other; the clamp only guards the slots against a broken count.
        const int count = std::clamp<int>(store.count[n], 0, core::kSlots);
        for (int p = 0; p < count; ++p) {
            const std::array<NumberItem, 3> items = {lightness, store.GamutU[n][p],
                                                     store.GamutV[n][p]};
            writeNumberLine(text, items);
        }
    }
    return text;
}

core::Result<GamutWrite> writeGamutFile(const fs::path& path, const core::GamutStore& store) {
    // Written once per light name: a later analysis of the same name keeps
    // the first file.
    return writeNewFile(path, gamutText(store));
}

}  // namespace tinta::files
