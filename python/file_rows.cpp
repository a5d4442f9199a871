// python/file_rows.cpp
#include "python/file_rows.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "python/read_lights.h"

namespace tinta::python {
namespace {

// The reader's remarks on each light by its name: a remark is on every light
// whose name and ": " it begins with, found at each ": " in it rather than by
// trying every remark on every light.
std::unordered_map<std::string_view, std::string> remarksByName(
    const std::vector<std::string>& notes) {
    std::unordered_map<std::string_view, std::string> remarks;
    for (const std::string& note : notes) {
        const std::string_view text(note);
        for (auto at = text.find(": "); at != std::string_view::npos;
             at = text.find(": ", at + 1)) {
            std::string& joined = remarks[text.substr(0, at)];
            if (!joined.empty()) joined += "; ";
            joined += text.substr(at + 2);
        }
    }
    return remarks;
}

// The name and reason of a light the reader left out, from its note
// ("line 7: row3 is left out: why", or without the line); false for a note
// of another kind.
bool leftOut(std::string_view note, std::string_view& name, std::string_view& reason) {
    constexpr std::string_view kLine = "line ";
    if (note.starts_with(kLine)) {
        std::size_t digits = kLine.size();
        while (digits < note.size() && note[digits] >= '0' && note[digits] <= '9') ++digits;
        if (digits > kLine.size() && note.substr(digits).starts_with(": ")) {
            note.remove_prefix(digits + 2);
        }
    }
    constexpr std::string_view kLeftOut = " is left out: ";
    const auto at = note.find(kLeftOut);
    if (at == std::string_view::npos) return false;
    name = note.substr(0, at);
    reason = note.substr(at + kLeftOut.size());
    return true;
}

// The key of a group: the wavelengths' bits (none for records) and the quantity.
std::string groupKey(const std::vector<float>& wavelengthNm, core::SpectralQuantity quantity) {
    std::string key(1 + wavelengthNm.size() * sizeof(float), char(quantity));
    if (!wavelengthNm.empty()) std::memcpy(key.data() + 1, wavelengthNm.data(), key.size() - 1);
    return key;
}

}  // namespace

FileRows readFileRows(const std::vector<std::filesystem::path>& paths, int jobs) {
    std::vector<core::Result<ReadFile>> files = readLightsOf(paths, jobs);
    FileRows out;
    std::unordered_map<std::string, std::size_t> groups;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (!files[f]) {
            out.rows.push_back({f, true, false, {}, std::move(files[f].error().message), {}});
            continue;
        }
        ReadFile& file = files[f].value();
        const auto remarks = remarksByName(file.notes);
        for (ReadLight& light : file.lights) {
            FileRows::Row row{f, false, light.wavelengthNm.empty(), std::move(light.name), {}, {}};
            if (const auto found = remarks.find(row.name); found != remarks.end()) {
                row.notes = found->second;
            }
            std::vector<float> nm(light.wavelengthNm.begin(), light.wavelengthNm.end());
            const auto [place, added] =
                groups.try_emplace(groupKey(nm, light.quantity), out.groups.size());
            if (added) out.groups.push_back({std::move(nm), light.quantity, {}, {}});
            FileRows::Group& group = out.groups[place->second];
            group.rows.push_back(out.rows.size());
            group.values.insert(group.values.end(), light.values.begin(), light.values.end());
            out.rows.push_back(std::move(row));
        }
        for (const std::string& note : file.notes) {
            std::string_view name, reason;
            if (leftOut(note, name, reason)) {
                out.rows.push_back({f, false, false, std::string(name), std::string(reason), {}});
            }
        }
        file = ReadFile{};
    }
    return out;
}

}  // namespace tinta::python
