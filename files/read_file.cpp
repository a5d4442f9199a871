// files/read_file.cpp
#include "files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tinta::files {
namespace {

std::string reason(int error) { return std::strerror(error); }

core::Error cannotRead(const std::string& shown, const std::string& why) {
    return core::fail("Cannot read " + shown + ": " + why + ".");
}

// Uses the largest unit that divides bytes exactly, so a cap is never rounded in a message:
// 1048576 gives "1 MiB", 2048 gives "2 KiB", and 1536 stays "1536 bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string notAFileReason(unsigned mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a pipe (FIFO), not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

core::Result<InputFile> InputFile::open(const std::filesystem::path& path, std::string_view what) {
    std::string shown = "the " + std::string(what) + " " + path.string();
    // Looked at before opening, so that opening has no effect on a device;
    // then checked again on the open file, which is what is read.
    struct stat before {};
    // stat follows links, so a link to a regular file is accepted like the file itself.
    if (::stat(path.c_str(), &before) != 0) {
        // Saved at once, because the lstat below may overwrite errno.
        const int error = errno;
        struct stat link {};
        // lstat looks at the link itself: if it succeeds where stat found nothing, the link exists
        // and its target does not.
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return cannotRead(shown, "it is a link to something that is not there");
        }
        return cannotRead(shown, reason(error));
    }
    if (!S_ISREG(before.st_mode)) return cannotRead(shown, notAFileReason(before.st_mode));
    // O_NONBLOCK matters if a FIFO takes the path's place after the stat above: opening it for
    // reading would otherwise wait for a writer. O_NOCTTY likewise keeps a terminal from becoming
    // the controlling one, and O_CLOEXEC keeps the descriptor out of programs started by exec.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return cannotRead(shown, reason(errno));
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        // The message is built before close, which may change errno.
        const std::string why =
            S_ISREG(opened.st_mode) ? reason(errno) : notAFileReason(opened.st_mode);
        ::close(descriptor);
        return cannotRead(shown, why);
    }
    // From here the InputFile owns the descriptor and its destructor closes it; the failure paths
    // above have to close it themselves.
    return InputFile(descriptor, std::uintmax_t(opened.st_size), std::move(shown));
}

core::Result<InputFile> InputFile::reopen() const {
    // Through /proc, which opens the file this descriptor has open, not
    // whatever its path names now; checked to be that file all the same.
    const std::string self = "/proc/self/fd/" + std::to_string(m_descriptor);
    // A new open gives a read position of its own, starting at 0; dup would share the position
    // with this descriptor.
    const int descriptor = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return cannotRead(m_shown, reason(errno));
    struct stat mine {
    }, theirs{};
    // Device and inode number together identify a file; an inode number alone may recur on another
    // file system.
    if (::fstat(m_descriptor, &mine) != 0 || ::fstat(descriptor, &theirs) != 0 ||
        mine.st_dev != theirs.st_dev || mine.st_ino != theirs.st_ino) {
        ::close(descriptor);
        return cannotRead(m_shown, "it cannot be opened again as the same file");
    }
    // The copy carries the size seen by the first open, even if the file has grown since.
    return InputFile(descriptor, m_size, m_shown);
}

InputFile::InputFile(int descriptor, std::uintmax_t size, std::string shown)
    : m_descriptor(descriptor), m_size(size), m_shown(std::move(shown)) {}

// The -1 left in other tells its destructor that there is nothing to close; otherwise both objects
// would close the same descriptor number, which might by then belong to another file.
InputFile::InputFile(InputFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)),
      m_size(other.m_size),
      m_shown(std::move(other.m_shown)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    // Without this test, moving an object to itself would close its descriptor and then keep the
    // closed number.
    if (this != &other) {
        if (m_descriptor >= 0) ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_size = other.m_size;
        m_shown = std::move(other.m_shown);
    }
    return *this;
}

InputFile::~InputFile() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

// May return fewer bytes than asked for before the end, so a caller that needs a full buffer has
// to loop. An empty buffer also gives 0, which looks like the end of the file.
core::Result<std::size_t> InputFile::readAt(std::uint64_t offset, std::span<char> buffer) const {
    while (true) {
        const ssize_t got = ::pread(m_descriptor, buffer.data(), buffer.size(), off_t(offset));
        if (got >= 0) return std::size_t(got);
        if (errno != EINTR) return cannotRead(m_shown, reason(errno));
    }
}

core::Result<std::size_t> InputFile::read(std::span<char> buffer) {
    while (true) {
        const ssize_t got = ::read(m_descriptor, buffer.data(), buffer.size());
        if (got >= 0) return std::size_t(got);
        // EINTR means a signal arrived before any byte was read, so the same call is simply
        // repeated.
        if (errno != EINTR) return cannotRead(m_shown, reason(errno));
    }
}

// The cap covers what text holds on entry as well as what is read here. On failure text keeps the
// pieces already appended.
core::Status readRest(InputFile& file, std::string& text, std::string_view what, std::size_t cap) {
    const auto tooLarge = [&] {
        return core::fail("Cannot read " + file.shown() + ": it is larger than " + sizeText(cap) +
                          ", the most a " + std::string(what) + " may hold.");
    };
    // Refuses a file already too large before reading any more of it; the check in the loop
    // catches one that grows later.
    if (file.sizeAtOpen() > cap) return tooLarge();
    char buffer[16384];
    // Read until the end, not just the size seen at open: the file may grow.
    while (true) {
        auto got = file.read(buffer);
        if (!got) return got.error();
        if (got.value() == 0) return core::success();
        // Checked before appending, so text never passes the cap. With a cap of 1048576, 64 full
        // buffers of 16384 bytes fit exactly and the next read returns 0, a success; one byte more
        // fails.
        if (text.size() + got.value() > cap) return tooLarge();
        text.append(buffer, got.value());
    }
}

core::Result<std::string> readWholeFile(const std::filesystem::path& path, std::string_view what,
                                        std::size_t cap) {
    auto file = InputFile::open(path, what);
    if (!file) return file.error();
    std::string text;
    if (auto status = readRest(file.value(), text, what, cap); !status) return status.error();
    return text;
}

}  // namespace tinta::files
