// files/read_file.h
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace tinta::files {

// The most a spectrum file or an observer table may hold.  Either needs a
// few kilobytes; the cap leaves room for comments and wide layouts and keeps
// a mistaken pick (a film, a disk image) from being read at all.
inline constexpr std::size_t kSmallFileCap = std::size_t{1} << 20;  // 1 MiB

// Why what has mode (of stat) cannot be read or replaced as a file: "it is a
// folder, not a file", "it is a device, not a regular file" ...
[[nodiscard]] std::string notAFileReason(unsigned mode);

// An open regular file, read in pieces of the caller's size.  Open refuses
// anything else before reading a byte: a folder, a device (/dev/zero), a FIFO
// or socket (opened non-blocking, so a FIFO without a writer never stops the
// program).  Move-only; closes the file when destroyed.
class InputFile {
public:
    // what names the kind of file in messages ("spectrum file", "table").
    // Fails, naming what and path, with the system's reason ("No such file or
    // directory", "Permission denied") or "it is not a regular file ...".
    [[nodiscard]] static core::Result<InputFile> open(const std::filesystem::path& path,
                                                      std::string_view what);

    // The same file opened once more, with a position and a descriptor of
    // its own: threads that read one file at the same time each through
    // their own do not contend for the one descriptor.  Fails when the
    // system cannot open it again (no /proc).
    [[nodiscard]] core::Result<InputFile> reopen() const;

    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Reads up to buffer.size() bytes; 0 at the end of the file.  Fails,
    // naming the file, with the system's reason.
    [[nodiscard]] core::Result<std::size_t> read(std::span<char> buffer);

    // Reads up to buffer.size() bytes from offset on, wherever read has got
    // to (which it leaves alone): for readers that come back to parts of a
    // file.  0 at the end of the file.  Threads may share a file for it.
    [[nodiscard]] core::Result<std::size_t> readAt(std::uint64_t offset,
                                                   std::span<char> buffer) const;

    // The file's size when it was opened, in bytes.
    [[nodiscard]] std::uintmax_t sizeAtOpen() const { return m_size; }

    // "the spectrum file PATH", for messages.
    [[nodiscard]] const std::string& shown() const { return m_shown; }

private:
    InputFile(int descriptor, std::uintmax_t size, std::string shown);

    int m_descriptor = -1;
    std::uintmax_t m_size = 0;
    std::string m_shown;
};

// The whole file at path, at most cap bytes, read in bounded pieces.  Fails as
// InputFile::open does, and when the file holds more than cap bytes
// ("... is larger than 1 MiB, the most a spectrum file may hold").
// Appends the rest of file to text, so that text holds at most cap bytes:
// a reader that judged a file by its first bytes reads the rest through the
// same open file.  Fails as readWholeFile does.
[[nodiscard]] core::Status readRest(InputFile& file, std::string& text, std::string_view what,
                                    std::size_t cap);

[[nodiscard]] core::Result<std::string> readWholeFile(const std::filesystem::path& path,
                                                      std::string_view what,
                                                      std::size_t cap = kSmallFileCap);

}  // namespace tinta::files
