// files/free_name.cpp
#include "files/free_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/write_file.h"

namespace tinta::files {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestName = 255;  // bytes, as every common file system allows
constexpr std::uint64_t kPlusSigns = 3;    // stem+++ is followed by stem+4

// s cut to at most size bytes, never inside a UTF-8 character.
std::string_view cutToWholeCharacters(std::string_view s, std::size_t size) {
    // Past this test s[size], the first byte to be cut off, exists. While it is a continuation
    // byte the cut moves back, so a two-byte character cut to one byte goes entirely.
    if (s.size() <= size) return s;
    while (size > 0 && (static_cast<unsigned char>(s[size]) & 0xC0) == 0x80) --size;
    return s.substr(0, size);
}

// Matches exactly ".tinta-" and six lower-case letters or digits; removeStaleTemporaries deletes
// by this test, so any loosening widens what it may delete.
bool isTemporaryName(std::string_view name) {
    constexpr std::string_view kPrefix = ".tinta-";
    if (name.size() != kPrefix.size() + 6 || !name.starts_with(kPrefix)) return false;
    return std::all_of(name.begin() + kPrefix.size(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

}  // namespace

// The k-th name to try: k = 0 is the stem itself, 1 to 3 add that many plus signs, 4 adds "+4".
std::string FreeNames::candidate(std::string_view stem, std::uint64_t k,
                                 std::size_t longestExtension) {
    std::string suffix;
    if (k <= kPlusSigns) {
        suffix.assign(k, '+');
    } else {
        suffix = "+" + std::to_string(k);
    }
    // The stem is what gets shortened, never the suffix, so the names for different k stay
    // distinct. With ".spd" and "+4" the stem keeps 255 - 6 = 249 bytes. The inner min stops the
    // unsigned difference from wrapping.
    const std::size_t room =
        kLongestName - std::min(kLongestName, longestExtension + suffix.size());
    return std::string(cutToWholeCharacters(stem, room)) + suffix;
}

// The lock covers the lookup only, so two callers may start from the same k; the one that then
// finds a file in its way moves on.
std::uint64_t FreeNames::firstTry(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_next.find(key);
    return found == m_next.end() ? 0 : found->second;
}

void FreeNames::taken(const std::string& key, std::uint64_t k) {
    const std::lock_guard lock(m_mutex);
    std::uint64_t& next = m_next[key];
    // A new key starts at 0. The max keeps a late report from turning the count back: after k = 5,
    // a report of k = 3 leaves 6.
    next = std::max(next, k + 1);
}

core::Result<std::string> writeUnderFreeName(const fs::path& folder, std::string_view stem,
                                             std::span<const NamedFile> files, FreeNames& names) {
    std::size_t longestExtension = 0;
    // No path holds a NUL, so it keeps folder and stem from running together. The extensions join
    // the key below, giving each set of files its own count.
    std::string key = folder.string() + '\0' + std::string(stem);
    for (const NamedFile& file : files) {
        longestExtension = std::max(longestExtension, file.extension.size());
        key += '\0';
        key += file.extension;
    }
    // There is no upper limit: the loop ends with a free name or with a write error.
    for (std::uint64_t k = names.firstTry(key);; ++k) {
        const std::string name = FreeNames::candidate(stem, k, longestExtension);
        std::vector<fs::path> written;
        bool free = true;
        for (const NamedFile& file : files) {
            const fs::path path = folder / (name + std::string(file.extension));
            if (file.absentOnly) {
                std::error_code ignored;
                // symlink_status does not follow links, so a link whose target is gone still
                // counts as taking the name.
                if (!fs::exists(fs::symlink_status(path, ignored))) continue;
                for (const fs::path& mine : written) fs::remove(mine, ignored);
                free = false;
                break;
            }
            auto result = writeNewFile(path, file.bytes);
            // The error is tested first because value() needs a result. Either way this round's
            // files are removed, so no partial set is left under the name; an error then ends the
            // search, a taken name only this round.
            if (!result || result.value() == NewFile::AlreadyThere) {
                std::error_code ignored;
                for (const fs::path& mine : written) fs::remove(mine, ignored);
                if (!result) return result.error();
                free = false;
                break;
            }
            // Holds only files this round created, so the clean-up does not remove a file that was
            // there before.
            written.push_back(path);
        }
        // Others may take the names before this one as well: never look back.
        names.taken(key, k);
        if (free) return name;
    }
}

core::Status prepareOutputFolder(const fs::path& folder, std::string_view what) {
    const std::string shown =
        "cannot write " + std::string(what) + " into " + folder.string() + ": ";
    // Kept apart from typeError, since the later queries reset the code they are given and the
    // message needs the reason the folder could not be made.
    std::error_code error;
    fs::create_directories(folder, error);
    std::error_code typeError;
    if (!fs::is_directory(folder, typeError)) {
        // exists follows links, so a link with a missing target is not reported here but by the
        // next test.
        if (fs::exists(folder, typeError))
            return core::fail(shown + "a file of that name is in the way");
        if (fs::is_symlink(fs::symlink_status(folder, typeError)))
            return core::fail(shown + "it is a link to " +
                              fs::read_symlink(folder, typeError).string() +
                              ", which is not there");
        return core::fail(shown + (error ? error.message() : "it cannot be made"));
    }
    // Creating an entry in a folder takes both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return core::fail(shown + std::strerror(errno));
    return core::success();
}

int removeStaleTemporaries(const fs::path& folder, std::chrono::seconds olderThan) {
    int removed = 0;
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    // The error_code forms do not throw on a failed read: a folder that cannot be opened gives 0,
    // and a failure midway ends the walk.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!isTemporaryName(it->path().filename().string())) continue;
        std::error_code statError;
        // is_regular_file follows a link to its target, so links need their own test.
        if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
        const auto changed = fs::last_write_time(it->path(), statError);
        // A file dated in the future has a negative age and stays, unless olderThan is lower
        // still.
        if (statError || now - changed < olderThan) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace tinta::files
