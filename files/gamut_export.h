// files/gamut_export.h
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/solid.h"
#include "files/folders.h"
#include "files/write_file.h"

namespace tinta::files {

// data folder / (lightName + "_" + runStamp + ".bmp"): the screen picture.
[[nodiscard]] std::filesystem::path screenPath(const Folders& folders, std::string_view lightName,
                                               std::string_view runStamp);

// data folder / (lightName + "_Luv.txt"): the gamut file.
[[nodiscard]] std::filesystem::path gamutPath(const Folders& folders, std::string_view lightName);

// The gamut file's text: one line "L*,u*,v*" per stored point, level by level
// from L* = 10, each level walked by its count.
[[nodiscard]] std::string gamutText(const core::GamutStore& store);

// Whether the gamut file was written or one was there already.
using GamutWrite = NewFile;

// Writes gamutText(store) to path unless a file is there already (then it is
// left untouched).  Fails, naming the path, when it cannot be written; a
// failure leaves no partial file.
[[nodiscard]] core::Result<GamutWrite> writeGamutFile(const std::filesystem::path& path,
                                                      const core::GamutStore& store);

}  // namespace tinta::files
