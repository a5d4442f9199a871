// files/write_file.cpp
#include "files/write_file.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "files/read_file.h"

namespace tinta::files {
namespace fs = std::filesystem;

namespace {

core::Error cannotWrite(const fs::path& path, int error) {
    return core::fail("Cannot write the file " + path.string() + ": " + std::strerror(error) + ".");
}

// Six characters from [a-z0-9], fresh for every call in every process.
std::string randomSuffix() {
    static std::atomic<unsigned> counter{0};
    // Each thread seeds its own generator, so only the counter is shared and needs to be atomic.
    thread_local std::mt19937_64 generator{std::random_device{}() ^
                                           (std::uint64_t(::getpid()) << 32)};
    std::uint64_t bits = generator() ^ counter.fetch_add(1);
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        // Takes base-36 digits, lowest first: bits = 37 gives "b", "b", then four "a". Two calls
        // can still draw the same name; writeTemporary then tries another.
        suffix += kAlphabet[bits % 36];
        bits /= 36;
    }
    return suffix;
}

// A temporary file beside path, hidden so the pick list (*.spd) never shows
// it, holding bytes; its name, or the errno of the failure.
struct Temporary {
    fs::path path;
    // 0 means the file exists complete and the caller must rename or unlink it; otherwise nothing
    // is left to clean up.
    int error = 0;
};

// Opens a new hidden file in folder; its descriptor, or -1 with errno set.
int openTemporary(const fs::path& folder, fs::path& name) {
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        name = folder / (".tinta-" + randomSuffix());
        descriptor =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) break;
    }
    return descriptor;
}

// Writes all of bytes; 0, or the errno of the failure.
int writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : ENOSPC;
        bytes.remove_prefix(std::size_t(written));
    }
    return 0;
}

Temporary writeTemporary(const fs::path& path, std::string_view bytes) {
    Temporary temporary;
    const int descriptor = openTemporary(path.parent_path(), temporary.path);
    if (descriptor < 0) {
        temporary.error = errno;
        return temporary;
    }
    temporary.error = writeAll(descriptor, bytes);
    if (::close(descriptor) != 0 && temporary.error == 0) temporary.error = errno;
    if (temporary.error != 0) ::unlink(temporary.path.c_str());
    return temporary;
}

// Gives the whole temporary file the name path unless something is there;
// the temporary name is gone afterwards.  0, or the errno (EEXIST: taken).
int linkWithoutReplacing(const fs::path& temporary, const fs::path& path) {
    // link() never replaces; a file system without hard links may still
    // rename without replacing.
    int result = ::link(temporary.c_str(), path.c_str());
    if (result != 0 && errno != EEXIST) {
        result = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    }
    const int error = result == 0 ? 0 : errno;
    if (error != EEXIST) ::unlink(temporary.c_str());  // after a rename, nothing is there any more
    return error;
}

}  // namespace

core::Status writeFileSafely(const fs::path& path, std::string_view bytes) {
    // A file or a link is replaced; a pipe, device or socket there is not
    // (renaming over /dev/full would put a file in its place).
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode) &&
        !S_ISDIR(there.st_mode)) {
        return core::fail("Cannot write the file " + path.string() + ": " +
                          notAFileReason(there.st_mode) + ".");
    }
    const Temporary temporary = writeTemporary(path, bytes);
    if (temporary.error != 0) return cannotWrite(path, temporary.error);
    if (::rename(temporary.path.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.path.c_str());
        return cannotWrite(path, error);
    }
    return core::success();
}

core::Result<NewFile> writeNewFile(const fs::path& path, std::string_view bytes) {
    const Temporary temporary = writeTemporary(path, bytes);
    if (temporary.error != 0) return cannotWrite(path, temporary.error);
    const int error = linkWithoutReplacing(temporary.path, path);
    if (error == EEXIST) ::unlink(temporary.path.c_str());
    if (error == 0) return NewFile::Written;
    if (error == EEXIST) return NewFile::AlreadyThere;
    return cannotWrite(path, error);
}

FileInProgress::FileInProgress(const fs::path& folder) {
    m_descriptor = openTemporary(folder, m_temporary);
    if (m_descriptor < 0) {
        m_error = errno;
    } else {
        m_open = true;
    }
}

FileInProgress::~FileInProgress() {
    if (m_descriptor >= 0) ::close(m_descriptor);
    if (m_open) ::unlink(m_temporary.c_str());
}

bool FileInProgress::write(std::string_view bytes) {
    if (m_error == 0 && m_descriptor < 0) m_error = EBADF;  // written after a commit
    if (m_error == 0) m_error = writeAll(m_descriptor, bytes);
    return m_error == 0;
}

core::Status FileInProgress::status(const fs::path& target) const {
    if (m_error != 0) return cannotWrite(target, m_error);
    return core::success();
}

core::Result<NewFile> FileInProgress::commitNew(const fs::path& path) {
    if (m_descriptor >= 0) {
        if (::close(m_descriptor) != 0 && m_error == 0) m_error = errno;
        m_descriptor = -1;
    }
    if (m_error != 0 || !m_open) {
        if (m_open) ::unlink(m_temporary.c_str());
        m_open = false;
        return cannotWrite(path, m_error != 0 ? m_error : EBADF);
    }
    const int error = linkWithoutReplacing(m_temporary, path);
    if (error == EEXIST) return NewFile::AlreadyThere;
    m_open = false;  // linked, or failed and removed
    if (error != 0) return cannotWrite(path, error);
    return NewFile::Written;
}

}  // namespace tinta::files
