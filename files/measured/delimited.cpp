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
Separator separatorOfText(std::string_view text) { return separatorOf(sampleLines(text)); }

struct Table {
    std::vector<MeasuredSpectrum> lights;
    std::vector<double> wavelengthNm;
    std::vector<core::SpectralUnit> units;  // each light's, from its header
    bool started = false;                   // the first line (header or values) is read
};

// The header's names, or numbered names when the first line holds values.
void nameLights(Table& table, const std::vector<std::string_view>& fields, bool header,
                std::string_view stem, std::size_t firstLight, std::size_t allLights) {
    const std::size_t count = fields.size() - 1;
    table.lights.resize(count);
    for (std::size_t c = 0; c < count; ++c) {
        const std::string text = header ? std::string(fields[c + 1]) : "";
        table.lights[c].name =
            lightName(stem, firstLight + c, allLights > 0 ? allLights : count, text);
        const std::optional<core::SpectralUnit> unit = core::headerUnit(text);
        table.units.push_back(unit.value_or(core::SpectralUnit{}));
        if (std::string reason = core::unreadUnitReason(text); !reason.empty()) {
            table.lights[c].warnings.push_back(std::move(reason));
        }
    }
}

bool isWholeNumber(std::string_view field) {
    if (field.starts_with('-') || field.starts_with('+')) field.remove_prefix(1);
    return !field.empty() &&
           std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a comma-separated file writes the decimal comma too, so that
// "380,1,601" means 1.601 at 380 nm: its values are all whole numbers, and
// its rows disagree on their fields, or a column after the first holds
// digits with a leading zero ("0111"), or the first holds single digits
// beside longer ones in the second, as integer and fraction parts do.  A
// table of whole counts has none of these and reads as it is.
class DecimalCommaCheck {
public:
    void add(const std::vector<std::string_view>& fields, const TextLine& line) {
        if (m_rows == 0) m_firstLine = line;
        ++m_rows;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::string_view field = fields[i];
            m_wholeNumbers = m_wholeNumbers && isWholeNumber(field);
            if (i >= 2 && field.size() > 1 && field.front() == '0') m_leadingZero = true;
        }
        if (fields.size() > 1) m_singleDigits = m_singleDigits && fields[1].size() == 1;
        if (fields.size() > 2 && fields[2].size() > 1) m_longerSecond = true;
    }

    // Whether the rows added so far look so; uneven when their fields
    // disagree.
    [[nodiscard]] bool suspect(bool uneven) const {
        return m_rows > 0 && m_wholeNumbers &&
               (uneven || m_leadingZero || (m_singleDigits && m_longerSecond));
    }

    [[nodiscard]] core::Error refusal(std::string_view source) const {
        return errorAt(source, m_firstLine.number,
                       "looks like decimal commas in a file whose fields commas separate: every "
                       "value is a whole number, so \"380,1,601\" would be the fields 380, 1 and "
                       "601. Write the decimal mark as \".\", or separate the fields with \";\":",
                       m_firstLine.text);
    }

private:
    TextLine m_firstLine;
    std::size_t m_rows = 0;
    bool m_wholeNumbers = true;
    bool m_leadingZero = false;
    bool m_singleDigits = true;
    bool m_longerSecond = false;
};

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
        if (!value && !light.problem) {
            light.problem = numberErrorAt(source, line.number, "the value of " + light.name,
                                          fields[c + 1], mark);
        }
        light.values.push_back(value.value_or(0));
    }
    return core::success();
}

}  // namespace

Spectra readDelimited(std::string_view text, std::string_view source, std::string_view stem) {
    return readDelimitedWith(text, source, stem, separatorOfText(text));
}

Spectra readDelimitedWith(std::string_view text, std::string_view source, std::string_view stem,
                          Separator separator, std::size_t firstLight, std::size_t allLights) {
    const char mark = decimalMarkOf(separator);
    Table table;
    DecimalCommaCheck decimalCommas;
    bool header = false;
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
            header = !readNumberToken(fields[0], mark);
            nameLights(table, fields, header, stem, firstLight, allLights);
            if (header) continue;
        }
        if (separator == Separator::Comma) {
            decimalCommas.add(fields, line);
            // Fields that disagree with the header's, or without a header
            // with the first row's.
            const bool uneven =
                fields.size() != table.lights.size() + 1 && (!header || table.wavelengthNm.empty());
            if (uneven && decimalCommas.suspect(true)) {
                return decimalCommas.refusal(source);
            }
        }
        if (auto status = readRow(table, fields, line, mark, source); !status)
            return status.error();
    }
    if (decimalCommas.suspect(false)) return decimalCommas.refusal(source);
    for (std::size_t c = 0; c < table.lights.size(); ++c) {
        table.lights[c].wavelengthNm = table.wavelengthNm;
        convertToSi(table.lights[c], table.units[c]);
    }
    return std::move(table.lights);
}

}  // namespace tinta::files
