// Two-column text and spectral tables: a wavelength column, then one column
// per light, with an optional header line naming the lights.  A header that
// names a quantity and its unit ("Irradiance (mW/m2/nm)") makes its light
// absolute; any other leaves it relative.
#include <algorithm>

#include "files/measured/readers.h"
#include "files/measured/text_lines.h"

namespace tinta::files {
namespace {

// The separator, from the first lines that are not comments.
Separator separatorOfText(std::string_view text) {
    LineWalker walker(text);
    TextLine line;
    std::vector<std::string_view> sample;
    while (sample.size() < kSampleLines && walker.next(line)) {
        if (!isBlankOrComment(line.text)) sample.push_back(line.text);
    }
    return separatorOf(sample);
}

struct Table {
    std::vector<MeasuredSpectrum> lights;
    std::vector<double> wavelengthNm;
    std::vector<core::SpectralUnit> units;  // each light's, from its header
    bool started = false;                   // the first line (header or values) is read
};

// The header's names, or numbered names when the first line holds values.
void nameLights(Table& table, const std::vector<std::string_view>& fields, bool header,
                std::string_view stem) {
    const std::size_t count = fields.size() - 1;
    table.lights.resize(count);
    for (std::size_t c = 0; c < count; ++c) {
        const std::string text = header ? std::string(fields[c + 1]) : "";
        table.lights[c].name = lightName(stem, c, count, text);
        table.units.push_back(core::headerUnit(text).value_or(core::SpectralUnit{}));
    }
}

core::Status readRow(Table& table, const std::vector<std::string_view>& fields,
                     const TextLine& line, char mark, std::string_view source) {
    if (fields.size() != table.lights.size() + 1) {
        return errorAt(source, line.number,
                       "has " + std::to_string(fields.size()) +
                           " fields where the first line has " +
                           std::to_string(table.lights.size() + 1) + ":",
                       line.text);
    }
    const auto nm = readWavelengthToken(fields[0], mark);
    if (!nm) return numberErrorAt(source, line.number, "the wavelength", fields[0], mark);
    if (auto rising = checkRising(table.wavelengthNm, *nm, source, line.number, fields[0]);
        !rising) {
        return rising;
    }
    table.wavelengthNm.push_back(*nm);
    for (std::size_t c = 0; c < table.lights.size(); ++c) {
        MeasuredSpectrum& light = table.lights[c];
        const auto value = readNumberToken(fields[c + 1], mark);
        if (!value && light.problem.empty()) {
            light.problem = numberErrorAt(source, line.number, "the value of " + light.name,
                                          fields[c + 1], mark)
                                .message;
        }
        light.values.push_back(value.value_or(0));
    }
    return core::success();
}

}  // namespace

Spectra readDelimited(std::string_view text, std::string_view source, std::string_view stem) {
    const Separator separator = separatorOfText(text);
    const char mark = decimalMarkOf(separator);
    Table table;
    core::FieldSplitter splitter;
    const std::vector<std::string_view>& fields = splitter.fields();
    LineWalker walker(text);
    TextLine line;
    while (walker.next(line)) {
        if (isBlankOrComment(line.text)) continue;
        if (auto split = splitter.split(line.text, separator); !split) {
            return errorAt(source, line.number, split.error().message + ":", line.text);
        }
        // Spreadsheets often end every line with a separator.
        if (fields.size() > 1 && fields.back().empty()) splitter.dropLast();
        if (!table.started) {
            table.started = true;
            if (fields.size() < 2) {
                return errorAt(source, line.number,
                               "needs a wavelength and at least one value:", line.text);
            }
            const bool header = !readNumberToken(fields[0], mark);
            nameLights(table, fields, header, stem);
            if (header) continue;
        }
        if (auto status = readRow(table, fields, line, mark, source); !status)
            return status.error();
    }
    for (std::size_t c = 0; c < table.lights.size(); ++c) {
        table.lights[c].wavelengthNm = table.wavelengthNm;
        convertToSi(table.lights[c], table.units[c]);
    }
    return std::move(table.lights);
}

}  // namespace tinta::files
