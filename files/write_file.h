// files/write_file.h
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tinta::files {

// Writes bytes to path through a temporary file in the same folder that is
// then renamed over path, so a reader sees either the old file or the whole
// new one.  Replaces an existing file.  Fails, naming path, when the folder is
// missing or cannot be written; the temporary file is removed then, so a
// failure leaves nothing behind.
[[nodiscard]] core::Status writeFileSafely(const std::filesystem::path& path,
                                           std::string_view bytes);

}  // namespace tinta::files
