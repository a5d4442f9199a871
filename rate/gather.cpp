// rate/gather.cpp
#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

#include "files/read_file.h"
#include "files/spd_file.h"
#include "rate/light_input.h"

namespace tinta::rate {
namespace {

constexpr std::size_t kTableCap = std::size_t{1} << 30;

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - std::ptrdiff_t(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// The light's name, as the window names a picked file: without its ".spd".
std::string lightName(const std::filesystem::path& file) {
    const std::string fileName = file.filename().string();
    if (endsWithIgnoringCase(fileName, ".spd")) return fileName.substr(0, fileName.size() - 4);
    return file.stem().string();
}

LightInput spectrumFile(const std::filesystem::path& path) {
    LightInput light;
    light.source = path.string();
    light.name = lightName(path);
    light.file = path;
    return light;
}

LightInput problem(const std::filesystem::path& path, std::string message) {
    LightInput light;
    light.source = path.string();
    light.name = lightName(path);
    light.problem = std::move(message);
    return light;
}

}  // namespace

std::string LightInput::origin() const {
    return line > 0 ? source + ":" + std::to_string(line) : source;
}

PathKind classifyPath(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return PathKind::Folder;
    if (endsWithIgnoringCase(path.string(), ".csv")) return PathKind::CsvTable;
    return PathKind::SpectrumFile;
}

void gatherLights(const std::filesystem::path& path, std::vector<LightInput>& lights, int jobs) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        lights.push_back(problem(path, "no such file or folder"));
        return;
    }
    // A file is known by its content, whatever its extension.
    PathKind kind = classifyPath(path);
    if (kind != PathKind::Folder) {
        const auto format = gatherMeasured(path, lights);
        if (!format) return;
        kind = *format == files::MeasuredFormat::LightRows ? PathKind::CsvTable
                                                           : PathKind::SpectrumFile;
    }
    switch (kind) {
        case PathKind::Folder: {
            const std::vector<std::string> names = files::listSpectrumFiles(path);
            if (names.empty()) lights.push_back(problem(path, "the folder holds no *.spd files"));
            for (const std::string& name : names) lights.push_back(spectrumFile(path / name));
            return;
        }
        case PathKind::CsvTable: {
            auto text = files::readWholeFile(path, "table", kTableCap);
            if (!text) {
                lights.push_back(problem(path, text.error().message));
                return;
            }
            std::vector<LightInput> rows = parseCsvTable(text.value(), path.string(), jobs);
            lights.insert(lights.end(), std::make_move_iterator(rows.begin()),
                          std::make_move_iterator(rows.end()));
            return;
        }
        case PathKind::SpectrumFile:
            lights.push_back(spectrumFile(path));
            return;
    }
}

}  // namespace tinta::rate
