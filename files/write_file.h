// files/write_file.h
#pragma once
#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace tinta::files {

// Both writers put bytes into a temporary file of their own in path's folder
// first: a new hidden name (".tinta-" and six random characters, so a target
// name of up to 255 bytes still works) created with O_EXCL | O_NOFOLLOW, so
// a link planted there is never followed and two writers never share one.
// A reader sees either no file (or the old one) or the whole new one.  On
// failure the temporary file is removed, so nothing partial is left, and the
// message names path and gives the system's reason ("No space left on
// device", "Permission denied").

// Writes bytes to path, replacing a file that is there (a link at path is
// replaced, not followed).
[[nodiscard]] core::Status writeFileSafely(const std::filesystem::path& path,
                                           std::string_view bytes);

enum class NewFile { Written, AlreadyThere };

// Writes bytes to path unless something is there already, which is then left
// untouched (AlreadyThere).  Of several writers of the same path, at the same
// time or not, exactly one writes it.
[[nodiscard]] core::Result<NewFile> writeNewFile(const std::filesystem::path& path,
                                                 std::string_view bytes);

}  // namespace tinta::files
