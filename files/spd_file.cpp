// files/spd_file.cpp
#include "files/spd_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <unordered_set>

#include "core/number_reader.h"
#include "core/text.h"
#include "files/number_line.h"
#include "files/read_file.h"
#include "files/write_file.h"

namespace tinta::files {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNameField = 10;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first count characters of text, counting UTF-8 code points so that a
// letter with an accent is never cut in half; filled up with blanks to count.
std::string fitField(std::string_view text, std::size_t count) {
    std::string field;
    std::size_t characters = 0;
    for (const char c : text) {
        if (!isContinuationByte(c)) {
            if (characters == count) break;
            ++characters;
        }
        field.push_back(c);
    }
    field.append(count - characters, ' ');
    return field;
}

// A path separator would lead out of the data folder, a wildcard would turn
// the existence test into a pattern, and a control character has no place in
// a file name.
bool isUnsafe(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || c == '*' || c == '?' || c == '[' || c == ']' || byte < 0x20 ||
           byte == 0x7F;
}

// Sorts like the pick list: by the name in lower case, ties (names that
// differ only in case) in byte order so the order is always the same.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    const auto lowered = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), core::lowerAscii);
        return text;
    };
    const std::string lowerA = lowered(a);
    const std::string lowerB = lowered(b);
    return lowerA != lowerB ? lowerA < lowerB : a < b;
}

// A file Tinta writes, which never holds a spectrum of its own.
bool isTintaOutput(std::string_view name) {
    for (const std::string_view ending : {"_luv.txt", ".bmp", ".pdf", ".png", ".svg"}) {
        if (core::endsWithIgnoringCase(name, ending)) return true;
    }
    return false;
}

bool hasSpectrumExtension(const std::string& name) {
    return core::endsWithIgnoringCase(name, ".spd");
}

}  // namespace

std::string safeFileStem(std::string_view name) {
    std::string stem(name);
    std::replace_if(stem.begin(), stem.end(), isUnsafe, '_');
    if (stem.find_first_not_of('.') == std::string::npos) stem.assign(stem.size(), '_');
    return stem;
}

fs::path spectrumPath(const Folders& folders, std::string_view name) {
    return folders.dataFolder() / (std::string(name) + ".spd");
}

std::string newLightName(const Folders& folders, std::string_view reply) {
    std::string name = fitField(reply, kNameField);
    if (name == std::string(kNameField, ' ')) name.front() = 'X';
    name.erase(name.find_last_not_of(' ') + 1);

    name = safeFileStem(name);

    std::error_code error;
    while (fs::exists(spectrumPath(folders, name), error)) name.push_back('+');
    return name;
}

core::Status storeSpectrum(const fs::path& path, const core::Spectrum& spectrum) {
    std::string text;
    for (const float value : spectrum) {
        const NumberItem item = value;
        writeNumberLine(text, std::span(&item, 1));
    }
    return writeFileSafely(path, text);
}

core::Result<core::Spectrum> loadSpectrumFile(const fs::path& path) {
    const auto text = readWholeFile(path, "spectrum file");
    if (!text) return text.error();
    return spectrumOfText(text.value(), path);
}

core::Result<core::Spectrum> spectrumOfText(std::string_view text, const fs::path& path) {
    const auto numbers = core::readNumbers(text, core::kBands);
    if (!numbers) {
        return core::fail("Cannot read the spectrum file " + path.string() + ": " +
                          numbers.error().message +
                          ". It must hold 39 numbers, one per line or separated by commas.");
    }
    core::Spectrum spectrum{};
    std::copy_n(numbers.value().begin(), core::kBands, spectrum.begin());
    return spectrum;
}

std::vector<std::string> listSpectrumFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (hasSpectrumExtension(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

std::vector<std::string> listFolderFiles(const fs::path& folder) {
    // Read with readdir rather than a directory_iterator, which builds and
    // splits a path for every entry: a folder may hold many thousands of
    // meter files, and the listing is the part of a run that no worker can
    // share.  The entry's type comes with its name; only a link, or a file
    // system that does not say, costs a stat.  Sorted by a key made once per
    // name (its lowered form, then itself), not lowered again at every
    // comparison.
    std::vector<std::pair<std::string, std::string>> keyed;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.' || isTintaOutput(name)) continue;
        // Whatever is not a folder is listed: a pipe, a device or a link
        // that leads nowhere is refused by its reader (from its status,
        // never opening a pipe) with a line of its own.
        bool subfolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            subfolder = ::fstatat(::dirfd(dir.get()), entry->d_name, &status, 0) == 0 &&
                        S_ISDIR(status.st_mode);
        }
        if (subfolder) continue;
        std::string lowered(name);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), core::lowerAscii);
        keyed.emplace_back(std::move(lowered), std::string(name));
    }
    // The entries stay where they are; the sort moves pointers to them.
    std::vector<const std::pair<std::string, std::string>*> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed) order.push_back(&entry);
    std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return *a < *b; });
    // NAME.spdx beside NAME.spd is the stored light's measurement, which the
    // .spd brings with it: the light once, not twice.
    std::unordered_set<std::string_view> stored;
    for (const auto& entry : keyed) {
        if (entry.first.ends_with(".spd")) stored.insert(entry.first);
    }
    const auto storedBeside = [&](std::string_view lowered) {
        return lowered.ends_with(".spdx") && stored.contains(lowered.substr(0, lowered.size() - 1));
    };
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (const auto* entry : order) {
        if (!storedBeside(entry->first)) names.push_back(entry->second);
    }
    return names;
}

}  // namespace tinta::files
