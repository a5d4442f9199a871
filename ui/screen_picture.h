// ui/screen_picture.h
#pragma once
#include <QImage>
#include <filesystem>

#include "core/result.h"

namespace tinta::ui {

// Writes image to path as a Windows bitmap (BMP).  The picture is encoded in
// memory first and then written the safe way (files::writeFileSafely), so a
// failure, a full disk included, leaves no file at path and no partial file
// beside it.  Fails, naming path and the system's reason, when it cannot be
// written.
[[nodiscard]] core::Status saveScreenPicture(const QImage& image,
                                             const std::filesystem::path& path);

}  // namespace tinta::ui
