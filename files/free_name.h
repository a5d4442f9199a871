// files/free_name.h
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/result.h"

namespace tinta::files {

// One file of a group stored under one name: the extension with its dot
// (".spd") and the bytes.  An absentOnly file is not written, but its name
// must be free too (a light stored without its measurement must not take
// the name of a measurement that is there already).
struct NamedFile {
    std::string_view extension;
    std::string_view bytes;
    bool absentOnly = false;
};

// The names a run has handed out, so that the n-th light of one name costs
// one try, not n: which stem to try next for each name asked for.  Safe to
// share between threads.
class FreeNames {
public:
    // The k-th name for stem: stem, stem+, stem++, stem+++, then stem+4,
    // stem+5, ... (so that a name never grows past a few characters), with
    // stem cut at a whole UTF-8 character so that the name and its longest
    // extension (longestExtension bytes) fit in 255 bytes.
    [[nodiscard]] static std::string candidate(std::string_view stem, std::uint64_t k,
                                               std::size_t longestExtension);

    // The first k to try for the key, and what was taken.
    [[nodiscard]] std::uint64_t firstTry(const std::string& key);
    void taken(const std::string& key, std::uint64_t k);

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::uint64_t> m_next;
};

// Writes the files under the first free candidate name in folder
// (FreeNames::candidate), each with writeNewFile, and returns the stem it
// took.  A name is free when none of the files' names is there: a file, a
// folder or a link, dangling or not, is never replaced.  When a later file of
// the group finds its name taken, the ones just written are removed and the
// next name is tried, so a group is never split across names.  Two runs
// writing the same names into one folder at the same time each get names of
// their own.  Fails, naming the file, when a file cannot be written.
[[nodiscard]] core::Result<std::string> writeUnderFreeName(const std::filesystem::path& folder,
                                                           std::string_view stem,
                                                           std::span<const NamedFile> files,
                                                           FreeNames& names);

// Makes folder (and its parents) if need be and checks that files can be
// made in it, so that a run refuses an unusable folder before it starts.
// what says what was to be written ("the gamut files"); the message reads
// "cannot write <what> into <folder>: <the system's reason>".
[[nodiscard]] core::Status prepareOutputFolder(const std::filesystem::path& folder,
                                               std::string_view what);

// Removes from folder the temporary files of Tinta's writers (".tinta-" and
// six letters or digits, regular files, not links) last changed more than
// olderThan ago: what a killed run leaves behind.  A writer that is still at
// work changes its file every moment it writes, so a few minutes leave it
// alone.  Returns how many were removed; errors are ignored (the folder may
// be shared and the files may vanish meanwhile).
int removeStaleTemporaries(const std::filesystem::path& folder,
                           std::chrono::seconds olderThan = std::chrono::minutes(10));

}  // namespace tinta::files
