#include "files/measured/spectral_blocks.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <span>

#include "files/measured/measured_file.h"
#include "files/measured/readers.h"
#include "files/measured/text_lines.h"
#include "files/read_file.h"

namespace tinta::files {
namespace {

// About how many bytes of the file one parallel task of the layout passes
// takes: enough that a task costs little beside its work, few enough that a
// table of a few dozen megabytes spreads over every thread.
constexpr std::uint64_t kBytesPerTask = std::uint64_t{256} << 10;

// A data line's wavelength part (up to its first light's field) is kept
// when it is at most this long, and all of them while they take at most
// kKeptPartsBytes.
constexpr std::size_t kKeptPartBytes = 64;
constexpr std::size_t kKeptPartsBytes = std::size_t{4} << 20;

// The layout of a table of very many lines stays this many block starts.
constexpr std::size_t kMaxBlockStarts = std::size_t{1} << 22;

core::Error tooLong(const std::string& source, std::size_t line) {
    return core::fail(source + ":" + std::to_string(line) + ": the line is longer than " +
                      std::to_string(kMaxTableLineBytes >> 20) +
                      " MiB, the most a line of a spectral table may hold");
}

// The bytes of a line, without a CR before its LF.
core::Status readLine(const InputFile& file, std::uint64_t offset, std::uint32_t length,
                      bool lfEnds, std::string& text) {
    text.resize(length);
    std::size_t filled = 0;
    while (filled < length) {
        auto got = file.readAt(offset + filled, std::span(text.data() + filled, length - filled));
        if (!got) return got.error();
        if (got.value() == 0) {
            return core::fail("Cannot read " + file.shown() + ": it became shorter while read");
        }
        filled += got.value();
    }
    if (lfEnds && text.ends_with('\r')) text.pop_back();
    return core::success();
}

// What the second pass makes of one line.
struct LineLayout {
    bool data = false;
    std::optional<core::Error> error;  // the first thing wrong with it, as the reader says it
    double nm = 0;
    std::string nmText;                 // the wavelength as written, for a message
    std::vector<std::uint32_t> starts;  // of each block
    std::string wavelengthPart;         // up to the first light's field, when short
    bool partKept = false;
};

}  // namespace

core::Result<SpectralTableBlocks> SpectralTableBlocks::open(const std::filesystem::path& path,
                                                            const ParallelFor& parallel,
                                                            std::size_t blockLights,
                                                            std::size_t spreadOver) {
    const std::string source = path.string();
    auto opened = InputFile::open(path, "spectral table");
    if (!opened) return opened.error();
    SpectralTableBlocks table;
    table.m_file = std::make_shared<const InputFile>(std::move(opened.value()));
    const InputFile& file = *table.m_file;
    table.m_path = path;
    table.m_stem = lightNameOf(path);

    // First pass, on parallel over stretches of the file: where the lines
    // are.  A line ends at LF, or at CR in a file whose first piece holds no
    // LF (old Macintosh line ends).  A shared count of the lines found stops
    // every stretch once the table holds more than a light may.
    {
        const std::uint64_t size = file.sizeAtOpen();
        std::string head(std::size_t(std::min<std::uint64_t>(size, kDetectBytes)), '\0');
        if (auto status = readLine(file, 0, std::uint32_t(head.size()), false, head); !status) {
            return status.error();
        }
        const char end = head.find('\n') == head.npos && head.find('\r') != head.npos ? '\r' : '\n';
        const std::uint64_t first = head.starts_with(core::kByteOrderMark) ? 3 : 0;
        const std::size_t stretches =
            std::size_t(std::min<std::uint64_t>(256, size / kBytesPerTask + 1));
        std::vector<std::vector<std::uint64_t>> ends(stretches);
        std::vector<std::optional<core::Error>> failures(stretches);
        std::atomic<std::size_t> found{0};
        parallel(stretches, [&](std::size_t r) {
            try {
                const std::uint64_t from = size * r / stretches, to = size * (r + 1) / stretches;
                std::string buffer(std::size_t(std::min<std::uint64_t>(to - from, 64 << 10)), '\0');
                for (std::uint64_t at = from; at < to;) {
                    const auto length =
                        std::uint32_t(std::min<std::uint64_t>(buffer.size(), to - at));
                    if (auto status = readLine(file, at, length, false, buffer); !status) {
                        failures[r] = status.error();
                        return;
                    }
                    std::size_t count = 0;
                    for (std::size_t i = buffer.find(end); i != buffer.npos;
                         i = buffer.find(end, i + 1)) {
                        ends[r].push_back(at + i);
                        ++count;
                    }
                    if (found += count; found > kMaxTableWavelengths + 1) return;
                    at += length;
                }
            } catch (const std::exception& e) {
                failures[r] = core::fail(source + ": cannot be read: " + e.what());
            }
        });
        for (const auto& failure : failures) {
            if (failure) return *failure;
        }
        if (found > kMaxTableWavelengths + 1) {
            return core::fail(source + ": the spectral table has more than " +
                              std::to_string(kMaxTableWavelengths) +
                              " lines, the most a light may have wavelengths");
        }
        std::uint64_t lineStart = first;
        const auto addLine = [&](std::uint64_t stop) {
            if (stop - lineStart > kMaxTableLineBytes) return false;
            table.m_lines.push_back({lineStart, std::uint32_t(stop - lineStart), false});
            lineStart = stop + 1;
            return true;
        };
        for (std::vector<std::uint64_t>& stretch : ends) {
            for (const std::uint64_t stop : stretch) {
                if (stop < first) continue;  // a CR-only file's byte-order mark holds none
                if (!addLine(stop)) return tooLong(source, table.m_lines.size() + 1);
            }
            std::vector<std::uint64_t>().swap(stretch);
        }
        if (size > lineStart && !addLine(size)) return tooLong(source, table.m_lines.size() + 1);
    }
    const bool lfEnds = true;  // a CR before a line's end is dropped either way

    // The separator from the first lines that are not comments, and the
    // first of them, which sets the number of fields.
    std::string text;
    SeparatorChoice choice;
    std::size_t firstData = table.m_lines.size();
    for (std::size_t i = 0, sampled = 0; i < table.m_lines.size() && sampled < kSampleLines; ++i) {
        const Line& line = table.m_lines[i];
        if (auto status = readLine(file, line.offset, line.length, lfEnds, text); !status) {
            return status.error();
        }
        if (isBlankOrComment(text)) continue;
        if (firstData == table.m_lines.size()) firstData = i;
        ++sampled;
        choice.add(text);
    }
    if (firstData == table.m_lines.size()) {
        return core::fail(source +
                          ": the spectral table holds no spectrum: no wavelength with a value");
    }
    const core::Separator separator = choice.separator();
    table.m_separator = separator;
    const char mark = decimalMarkOf(separator);
    core::FieldSplitter splitter;
    const Line& first = table.m_lines[firstData];
    if (auto status = readLine(file, first.offset, first.length, lfEnds, text); !status) {
        return status.error();
    }
    if (auto split = splitter.split(text, separator); !split) {
        return errorAt(source, int(firstData + 1), split.error().message + ":", text);
    }
    if (splitter.fields().size() > 1 && splitter.fields().back().empty()) splitter.dropLast();
    const std::size_t fieldCount = splitter.fields().size();
    if (fieldCount < 2) {
        return errorAt(source, int(firstData + 1),
                       "needs a wavelength and at least one value:", text);
    }
    const bool header = !readNumberToken(splitter.fields()[0], mark);
    table.m_lights = fieldCount - 1;
    const std::size_t lineCount = table.m_lines.size();
    // The blocks' first lights: blockLights each when asked for; otherwise
    // at most the most a block may hold, and the last ones smaller.
    const std::size_t most =
        blockLights > 0 ? blockLights
                        : std::max(kBlockLights, table.m_lights * lineCount / kMaxBlockStarts + 1);
    for (std::size_t light = 0; light < table.m_lights; light += most) {
        table.m_firstLights.push_back(light);
    }
    table.m_firstLights.push_back(table.m_lights);
    if (blockLights == 0 && spreadOver > 1) {
        std::vector<std::size_t> guided;
        for (std::size_t light = 0; light < table.m_lights;) {
            guided.push_back(light);
            const std::size_t left = table.m_lights - light;
            light += std::min(left, std::clamp(left / (2 * spreadOver), kLeastBlockLights, most));
        }
        guided.push_back(table.m_lights);
        if ((guided.size() - 1) * lineCount <= kMaxBlockStarts) table.m_firstLights = guided;
    }
    const std::size_t blocks = table.blocks();

    // Second pass, on parallel: each line split, its blocks found, its
    // wavelength read.
    std::vector<LineLayout> layouts(lineCount);
    const std::size_t linesPerTask = std::size_t(std::max<std::uint64_t>(
        1, kBytesPerTask * lineCount / std::max<std::uint64_t>(1, file.sizeAtOpen())));
    std::vector<core::Error> taskErrors((lineCount + linesPerTask - 1) / linesPerTask,
                                        core::fail(""));
    std::vector<char> taskFailed(taskErrors.size(), 0);
    parallel(taskErrors.size(), [&](std::size_t task) {
        try {
            std::string lineText;
            core::FieldSplitter fields;
            const std::size_t stop = std::min(lineCount, (task + 1) * linesPerTask);
            for (std::size_t i = task * linesPerTask; i < stop; ++i) {
                Line& line = table.m_lines[i];
                LineLayout& layout = layouts[i];
                if (auto status = readLine(file, line.offset, line.length, lfEnds, lineText);
                    !status) {
                    taskErrors[task] = status.error();
                    taskFailed[task] = 1;
                    return;
                }
                line.length = std::uint32_t(lineText.size());
                if (isBlankOrComment(lineText)) continue;
                line.data = true;
                layout.data = true;
                const int number = int(i + 1);
                if (auto split = fields.split(lineText, separator); !split) {
                    layout.error = errorAt(source, number, split.error().message + ":", lineText);
                    continue;
                }
                if (fields.fields().size() > 1 && fields.fields().back().empty()) fields.dropLast();
                if (fields.fields().size() != fieldCount) {
                    layout.error = errorAt(source, number,
                                           "has " + std::to_string(fields.fields().size()) +
                                               " fields where the first line has " +
                                               std::to_string(fieldCount) + ":",
                                           lineText);
                    continue;
                }
                layout.starts.resize(blocks);
                for (std::size_t b = 0; b < blocks; ++b) {
                    layout.starts[b] = std::uint32_t(fields.starts()[1 + table.m_firstLights[b]]);
                }
                if (layout.starts[0] <= kKeptPartBytes) {
                    layout.wavelengthPart = lineText.substr(0, layout.starts[0]);
                    layout.partKept = true;
                }
                if (i == firstData && header) continue;
                const std::string_view nmField = fields.fields()[0];
                const auto nm = readWavelengthToken(nmField, mark);
                if (!nm) {
                    layout.error = numberErrorAt(source, number, "the wavelength", nmField, mark);
                    continue;
                }
                layout.nm = *nm;
                layout.nmText = std::string(nmField.substr(0, 64));
            }
        } catch (const std::exception& e) {
            taskErrors[task] = core::fail(source + ": cannot be read: " + e.what());
            taskFailed[task] = 1;
        }
    });
    for (std::size_t t = 0; t < taskErrors.size(); ++t) {
        if (taskFailed[t]) return taskErrors[t];
    }

    // In line order, as the reader finds them: the first fault, and
    // wavelengths that must rise.
    std::vector<double> wavelengths;
    bool partsKept = true;
    for (std::size_t i = 0; i < lineCount; ++i) {
        LineLayout& layout = layouts[i];
        if (!layout.data) continue;
        if (layout.error) return *layout.error;
        partsKept =
            partsKept && layout.partKept &&
            table.m_wavelengthParts.size() + layout.wavelengthPart.size() <= kKeptPartsBytes;
        if (partsKept) table.m_wavelengthParts += layout.wavelengthPart;
        table.m_blockStarts.insert(table.m_blockStarts.end(), layout.starts.begin(),
                                   layout.starts.end());
        std::vector<std::uint32_t>().swap(layout.starts);
        if (i == firstData && header) continue;
        if (auto rising = checkRising(wavelengths, layout.nm, source, int(i + 1), layout.nmText);
            !rising) {
            return rising.error();
        }
        wavelengths.push_back(layout.nm);
    }
    if (!partsKept) std::string().swap(table.m_wavelengthParts);
    if (wavelengths.empty()) {
        return core::fail(source +
                          ": the spectral table holds no spectrum: no wavelength with a value");
    }
    {
        std::vector<MeasuredSpectrum> probe(1);
        probe[0].wavelengthNm = std::move(wavelengths);
        if (auto unit = checkWavelengthUnit(probe, source); !unit) return unit.error();
    }

    return table;
}

core::Result<std::vector<MeasuredSpectrum>> SpectralTableBlocks::readBlock(
    std::size_t block) const {
    const std::string source = m_path.string();
    // Through a descriptor of its own where it can: the workers read their
    // blocks at the same time, and one descriptor shared by all of them
    // would have them queue for it at every read.
    auto own = m_file->reopen();
    const InputFile& file = own ? own.value() : *m_file;
    const std::size_t blocks = this->blocks();
    const bool partsKept = !m_wavelengthParts.empty();
    // The table as the reader would see it with only this block's columns:
    // each data line its wavelength and those fields, every other line empty,
    // so that lines keep their numbers.
    std::string text, part;
    std::size_t row = 0, partAt = 0;
    for (const Line& line : m_lines) {
        if (line.data) {
            const std::uint32_t* starts = m_blockStarts.data() + row * blocks;
            const std::uint32_t from = starts[block];
            const std::uint32_t to = block + 1 < blocks ? starts[block + 1] : line.length;
            if (partsKept) {
                text.append(m_wavelengthParts, partAt, starts[0]);
                partAt += starts[0];
            } else {
                if (auto status = readLine(file, line.offset, starts[0], false, part); !status) {
                    return status.error();
                }
                text += part;
            }
            if (auto status = readLine(file, line.offset + from, to - from, false, part); !status) {
                return status.error();
            }
            text += part;
            ++row;
        }
        text += '\n';
    }
    auto spectra =
        readDelimitedWith(text, source, m_stem, m_separator, m_firstLights[block], m_lights);
    if (!spectra) return spectra.error();
    for (MeasuredSpectrum& spectrum : spectra.value()) finishSpectrum(spectrum);
    return spectra;
}

}  // namespace tinta::files
