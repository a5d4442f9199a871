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

// A new file written piece by piece, for output too large to hold: the bytes
// go to a temporary file as writeNewFile's do, and appear under a name only
// at commitNew, whole.  A file never committed leaves nothing behind.
class FileInProgress {
public:
    // Opens the temporary file in folder; see status() for the outcome.
    explicit FileInProgress(const std::filesystem::path& folder);
    ~FileInProgress();
    FileInProgress(const FileInProgress&) = delete;
    FileInProgress& operator=(const FileInProgress&) = delete;

    // Appends bytes; false once any write has failed.
    bool write(std::string_view bytes);
    // Success while the file is open and every write went through; else the
    // system's reason, naming target.
    [[nodiscard]] core::Status status(const std::filesystem::path& target) const;
    // Closes the file and gives it the name path unless something is there
    // (AlreadyThere: the file stays uncommitted, for another name).  Fails,
    // removing the temporary file, when a write failed.  path must be in the
    // folder the file was opened in.
    [[nodiscard]] core::Result<NewFile> commitNew(const std::filesystem::path& path);

private:
    std::filesystem::path m_temporary;
    int m_descriptor = -1;
    int m_error = 0;
    bool m_open = false;  // the temporary file is there, not yet committed
};

}  // namespace tinta::files
