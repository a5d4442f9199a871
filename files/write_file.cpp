// files/write_file.cpp
#include "files/write_file.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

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

// Stays in path's folder because neither rename() nor link() can cross file systems.
Temporary writeTemporary(const fs::path& path, std::string_view bytes) {
    Temporary temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary.path = path.parent_path() / (".tinta-" + randomSuffix());
        descriptor = ::open(temporary.path.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already taken is worth another draw. After 100 of those the error is EEXIST,
        // which writeNewFile reports as a failure, not as AlreadyThere.
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0) {
        temporary.error = errno;
        return temporary;
    }
    // write() may take only part of the bytes, so the loop goes on with the rest; empty bytes
    // leave an empty file.
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A return of 0 sets no errno, so ENOSPC stands in to keep the error nonzero.
            temporary.error = written < 0 ? errno : ENOSPC;
            break;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    // close() can report a delayed write error; an earlier error is kept, as it is the cause.
    if (::close(descriptor) != 0 && temporary.error == 0) temporary.error = errno;
    if (temporary.error != 0) ::unlink(temporary.path.c_str());
    return temporary;
}

}  // namespace

core::Status writeFileSafely(const fs::path& path, std::string_view bytes) {
    const Temporary temporary = writeTemporary(path, bytes);
    if (temporary.error != 0) return cannotWrite(path, temporary.error);
    if (::rename(temporary.path.c_str(), path.c_str()) != 0) {
        // Saved first, since unlink() may overwrite errno.
        const int error = errno;
        ::unlink(temporary.path.c_str());
        return cannotWrite(path, error);
    }
    return core::success();
}

core::Result<NewFile> writeNewFile(const fs::path& path, std::string_view bytes) {
    const Temporary temporary = writeTemporary(path, bytes);
    if (temporary.error != 0) return cannotWrite(path, temporary.error);
    // link() never replaces; a file system without hard links may still
    // rename without replacing.
    int result = ::link(temporary.path.c_str(), path.c_str());
    // EEXIST is already the answer; any other failure of link() gets the second attempt, whose
    // errno then replaces the first.
    if (result != 0 && errno != EEXIST) {
        result =
            ::renameat2(AT_FDCWD, temporary.path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    }
    const int error = result == 0 ? 0 : errno;
    ::unlink(temporary.path.c_str());  // after a rename, nothing is there any more
    // After link() both names meant the same file, so the unlink above removed only the temporary
    // name.
    if (result == 0) return NewFile::Written;
    if (error == EEXIST) return NewFile::AlreadyThere;
    return cannotWrite(path, error);
}

}  // namespace tinta::files
