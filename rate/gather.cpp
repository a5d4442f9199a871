// rate/gather.cpp
#include "rate/gather.h"

#include <algorithm>

#include "core/text.h"
#include "files/spd_file.h"
#include "rate/measured_input.h"

namespace tinta::rate {
namespace {

// Files of a folder handed on together: enough that handing them on costs
// little beside reading them, few enough that the last ones spread over
// every worker.
constexpr std::size_t kFilesPerPiece = 16;

// The lights of one measured file rated together; a file with more (a
// spectral table) is handed on in pieces of this many, rated in parallel.
constexpr std::size_t kLightsPerPiece = 64;

// The light's name, as the window names a picked file: without its ".spd".
std::string lightName(const std::filesystem::path& file) {
    // The extension is compared without regard to case, so "LAMP.SPD" gives "LAMP". A file called
    // just ".spd" gets an empty name here, where stem() would keep ".spd"; any other file loses
    // its last extension only, so "a.b.csv" gives "a.b".
    const std::string fileName = file.filename().string();
    if (core::endsWithIgnoringCase(fileName, ".spd"))
        return fileName.substr(0, fileName.size() - 4);
    return file.stem().string();
}

// A failure becomes a light like any other, so it reaches take in input order and the caller needs
// no second path for errors.
LightInput problemEntry(const std::filesystem::path& path, std::string problem) {
    LightInput light;
    light.source = path.string();
    light.name = lightName(path);
    light.problem = core::fail(std::move(problem));
    return light;
}

// partOfFile stays false here; a caller that splits one file into several pieces must set it on
// each.
InputPiece entries(const std::filesystem::path& path, std::vector<LightInput> lights) {
    InputPiece piece;
    piece.source = path.string();
    piece.lights = std::move(lights);
    return piece;
}

// source is the path the user gave, so for a folder it is the folder itself, while files holds the
// full path of each file.
InputPiece filesPiece(const std::filesystem::path& source,
                      std::vector<std::filesystem::path> files) {
    InputPiece piece;
    piece.source = source.string();
    piece.files = std::move(files);
    return piece;
}

// Cuts the listed names into runs of kFilesPerPiece: 40 files give pieces of 16, 16 and 8. The
// files are not opened here, so one that cannot be read shows up only later, in readFilePieces.
bool gatherFolder(const std::filesystem::path& folder,
                  const std::function<bool(InputPiece)>& take) {
    const std::vector<std::string> names = files::listFolderFiles(folder);
    if (names.empty()) {
        return take(entries(folder, {problemEntry(folder, "the folder holds no files to rate")}));
    }
    for (std::size_t first = 0; first < names.size(); first += kFilesPerPiece) {
        std::vector<std::filesystem::path> paths;
        for (std::size_t i = first; i < std::min(first + kFilesPerPiece, names.size()); ++i) {
            paths.push_back(folder / names[i]);
        }
        if (!take(filesPiece(folder, std::move(paths)))) return false;
    }
    return true;
}

// Chunks go out as they are read, so when reading fails partway the problem entry follows rows
// that take already has; those are not withdrawn.
bool readTable(const std::filesystem::path& path, const std::function<bool(InputPiece)>& take) {
    auto reader = TableReader::open(path);
    if (!reader) return take(entries(path, {problemEntry(path, reader.error().message)}));
    while (true) {
        auto chunk = reader.value().next();
        if (!chunk) return take(entries(path, {problemEntry(path, chunk.error().message)}));
        // A result that succeeded but holds no chunk marks the end of the table, as opposed to the
        // failure handled just above.
        if (!chunk.value()) break;
        InputPiece piece;
        piece.source = path.string();
        piece.chunk = std::move(*chunk.value());
        piece.partOfFile = true;
        if (!take(std::move(piece))) return false;
    }
    // Without this a table that is empty or only a header would pass without a word, since it
    // yields no rows to report on.
    if (reader.value().sawRows()) return true;
    return take(entries(path, {problemEntry(path, "the table holds no lights")}));
}

bool readTableBlocks(const std::filesystem::path& file, const std::function<bool(InputPiece)>& take,
                     const files::ParallelFor& parallel, std::size_t workers) {
    // Stands in when the caller gave no parallel: calling an empty std::function throws, and the
    // blocks' layout must still be found.
    const files::ParallelFor inTurn = [](std::size_t count,
                                         const std::function<void(std::size_t)>& work) {
        for (std::size_t i = 0; i < count; ++i) work(i);
    };
    auto opened = files::SpectralTableBlocks::open(file, parallel ? parallel : inTurn, 0, workers);
    if (!opened) return take(entries(file, {problemEntry(file, opened.error().message)}));
    // Each piece holds a share of the opened table, because its block may be read by a worker
    // after this function has returned. The table goes away with the last piece that still needs
    // it.
    const auto table =
        std::make_shared<const files::SpectralTableBlocks>(std::move(opened.value()));
    for (std::size_t block = 0; block < table->blocks(); ++block) {
        InputPiece piece;
        piece.source = file.string();
        piece.table = table;
        piece.block = block;
        piece.partOfFile = true;
        if (!take(std::move(piece))) return false;
    }
    return true;
}

}  // namespace

bool gatherPieces(const std::filesystem::path& path, const std::function<bool(InputPiece)>& take) {
    std::error_code error;
    // The overload with an error code does not throw. A status that comes back as file_type::none
    // counts as not existing as well, and gives the entry below.
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return take(entries(path, {problemEntry(path, "no such file or folder")}));
    }
    if (std::filesystem::is_directory(status)) return gatherFolder(path, take);
    return take(filesPiece(path, {path}));
}

// Does nothing for a piece without a table, so it can be called on every piece alike.
void readTableBlock(InputPiece& piece) {
    if (!piece.table) return;
    auto spectra = piece.table->readBlock(piece.block);
    if (!spectra) {
        piece.lights.push_back(problemEntry(piece.source, spectra.error().message));
    } else {
        appendMeasured(spectra.value(), piece.source, piece.lights);
    }
    // Gives up this piece's share of the table and marks the block as read: a second call returns
    // at once instead of appending the lights twice.
    piece.table.reset();
}

bool readFilePieces(const std::filesystem::path& file, const std::function<bool(InputPiece)>& take,
                    const files::ParallelFor& parallel, std::size_t workers) {
    // A file is known by its content: its first bytes tell a measured
    // spectrum or a 39-value record (read here, whole and capped, through
    // the same open file) from a table of lights in rows and a wide
    // spectral table, read in pieces.
    std::vector<LightInput> measured;
    const auto format = gatherMeasured(file, measured);
    // A format is returned only when the content is still to be read in pieces. Otherwise measured
    // already holds the file's lights, or one entry with its problem.
    if (format && *format == files::MeasuredFormat::LightRows) return readTable(file, take);
    if (format && *format == files::MeasuredFormat::SpectralTable) {
        return readTableBlocks(file, take, parallel, workers);
    }
    // Up to 64 lights stay one piece that is not marked partOfFile; 65 become pieces of 64 and 1,
    // both marked.
    if (measured.size() <= kLightsPerPiece) return take(entries(file, std::move(measured)));
    for (std::size_t first = 0; first < measured.size(); first += kLightsPerPiece) {
        const auto begin = measured.begin() + std::ptrdiff_t(first);
        const auto end =
            measured.begin() + std::ptrdiff_t(std::min(first + kLightsPerPiece, measured.size()));
        // The lights are moved out of measured, not copied, so each range may be visited only
        // once.
        InputPiece piece =
            entries(file, {std::make_move_iterator(begin), std::make_move_iterator(end)});
        piece.partOfFile = true;
        if (!take(std::move(piece))) return false;
    }
    return true;
}

bool gatherReadPieces(const std::filesystem::path& path,
                      const std::function<bool(InputPiece)>& take) {
    // A false from take passes through the inner lambda and readFilePieces to gatherPieces, so it
    // ends the whole walk and not just the current file.
    return gatherPieces(path, [&](InputPiece piece) {
        for (const std::filesystem::path& file : piece.files) {
            const auto read = [&](InputPiece part) {
                readTableBlock(part);
                return take(std::move(part));
            };
            if (!readFilePieces(file, read)) return false;
        }
        // A piece that only listed files has nothing left once they are read, and the test below
        // keeps it from reaching take empty.
        piece.files.clear();
        if (piece.chunk.text.empty() && piece.lights.empty()) return true;
        return take(std::move(piece));
    });
}

// Rows are parsed before the ready entries are appended, the order InputPiece lays down. The
// lambda returns true each time, so a light with a problem does not end the walk.
void gatherLights(const std::filesystem::path& path, std::vector<LightInput>& lights) {
    gatherReadPieces(path, [&](InputPiece piece) {
        appendTableRows(piece.chunk.text, piece.chunk.firstLine, piece.source, lights);
        for (LightInput& light : piece.lights) lights.push_back(std::move(light));
        return true;
    });
}

}  // namespace tinta::rate
