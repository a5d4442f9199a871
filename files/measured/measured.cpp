/*
 * Judges which layout a spectrum file's text has, hands the text to the reader for that layout and
 * finishes the lights that come back. detectFormat looks for the marks of XML and of two meters'
 * exports first and leaves the rest to detectDelimited, which decides from the fields of a few
 * sample lines. readMeasured detects the layout of its own text, picks the reader, checks the
 * wavelengths' unit and then adds problems and warnings light by light. resampleMeasured turns a
 * light into the forms the analysis takes, and the functions at the end serve names, readings,
 * units and the order of wavelengths.
 */
#include "files/measured/measured.h"

#include <algorithm>
#include <charconv>

#include "core/readings.h"
#include "files/measured/readers.h"
#include "files/measured/text_lines.h"

namespace tinta::files {
namespace {

bool isUprtekSample(std::string_view line) {
    const std::size_t tab = line.find('\t');
    return tab != line.npos && wavelengthKey(line.substr(0, tab), "nm").has_value();
}

// True for an empty span as well, so callers that need at least one number test the field count
// first.
bool allNumbers(std::span<const std::string_view> fields, char mark) {
    return std::all_of(fields.begin(), fields.end(), [mark](std::string_view field) {
        return readNumberToken(field, mark).has_value();
    });
}

MeasuredFormat detectDelimited(std::span<const std::string_view> lines) {
    const Separator separator = separatorOf(lines);
    const char mark = decimalMarkOf(separator);
    // A splitter each, as a row's unquoted fields may live in its splitter.
    std::vector<core::FieldSplitter> splitters(lines.size());
    std::vector<std::vector<std::string_view>> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A badly quoted line is left for the reader to name.
        if (splitters[i].split(lines[i], separator) && !splitters[i].fields().empty()) {
            rows.push_back(splitters[i].fields());
        }
    }
    // With nothing to judge by, as in an empty file, the text goes the way of two-column text, and
    // readMeasured fails if no light with a value comes of it.
    if (rows.empty()) return MeasuredFormat::TwoColumn;
    const auto& first = rows.front();
    // The first field of the first row splits the cases: a number means data from the first line
    // on, anything else a header or a light's name.
    const bool header = !readNumberToken(first.front(), mark);
    if (!header) {
        const bool oneEach =
            std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row.size() == 1; });
        // One number a line, or a single line of 39 or more numbers. A single line of 40 numbers
        // is thus a record too, not a light named by a number.
        if (oneEach ||
            (rows.size() == 1 && first.size() >= core::kBands && allNumbers(first, mark))) {
            return MeasuredFormat::Record;
        }
        // Rows of a name and 39 values whose names are numbers that do not rise.
        bool rising = true;
        // Wavelengths must rise down a spectral table, so first fields such as 3, 1, 2 can only be
        // names. A single row has nothing to compare and counts as rising.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            rising = rising && readWavelengthToken(rows[i].front(), mark) >
                                   readWavelengthToken(rows[i - 1].front(), mark);
        }
        if (!rising && first.size() == core::kBands + 1) return MeasuredFormat::LightRows;
    } else {
        // Catches a header such as "name,380,390" and also a table without a header, whose first
        // row is "A,0.1,0.2". The size test keeps a lone word from passing, as it has no further
        // fields to fail on.
        const bool wavelengthHeader =
            first.size() > 1 && allNumbers(std::span(first).subspan(1), mark);
        if (wavelengthHeader) return MeasuredFormat::LightRows;
        // A first light named by a number, under a header that does not
        // head a spectral table's columns.
        if (rows.size() > 1 &&
            (!readNumberToken(rows[1].front(), mark) ||
             (rows[1].size() == core::kBands + 1 && first.size() != rows[1].size()))) {
            return MeasuredFormat::LightRows;
        }
    }
    // What is left starts its rows with a wavelength. The first row's width decides, header or
    // not: "nm,value" gives two columns, "nm,A,B" a table of two lights.
    return first.size() == 2 ? MeasuredFormat::TwoColumn : MeasuredFormat::SpectralTable;
}

}  // namespace

// Sets negative values to 0 in place and adds the warnings. A light without wavelengths gets no
// range warning, as it has no first and last wavelength to name.
void finishSpectrum(MeasuredSpectrum& spectrum) {
    if (const std::size_t negative = core::zeroNegatives(spectrum.values); negative > 0) {
        spectrum.warnings.push_back(core::negativesNote(negative));
    }
    if (!spectrum.wavelengthNm.empty() && !core::coversVisibleRange(spectrum.wavelengthNm)) {
        spectrum.warnings.push_back("measured from " + nmText(spectrum.wavelengthNm.front()) +
                                    " to " + nmText(spectrum.wavelengthNm.back()) +
                                    ", not all of 380-780 nm; taken as 0 outside");
    }
}

// The wavelengths must be in nanometres: a file in micrometres (0.38 ...
// 0.78) or metres (3.8e-7 ...) has none of them within 100-2000 nm, and read
// as nanometres its light would have no power where it is rated.
core::Status checkWavelengthUnit(const std::vector<MeasuredSpectrum>& lights,
                                 std::string_view source) {
    // lowest and highest span all lights together, and first marks that neither is set yet. A
    // single wavelength within 100-2000 nm ends the search with success, so the bounds matter only
    // when none lies there.
    double lowest = 0, highest = 0;
    bool first = true;
    for (const MeasuredSpectrum& light : lights) {
        for (const double nm : light.wavelengthNm) {
            if (nm >= 100 && nm <= 2000) return core::success();
            lowest = first ? nm : std::min(lowest, nm);
            highest = first ? nm : std::max(highest, nm);
            first = false;
        }
    }
    std::string unit = "another unit";
    // The guess needs the whole range to fit: 3.8e-7 to 7.8e-7 reads as metres and 0.38 to 0.78 as
    // micrometres, while 3800 to 7800 stays "another unit".
    if (lowest > 0 && highest < 2e-6) {
        unit = "metres; write them in nm (times 1e9)";
    } else if (lowest > 0 && highest < 2.5 && highest >= 0.02) {
        unit = "micrometres; write them in nm (times 1000)";
    }
    const auto number = [](double value) {
        const std::string text = nmText(value);
        return text.substr(0, text.size() - 3);  // without " nm"
    };
    return core::fail(std::string(source) + ": its wavelengths, " + number(lowest) + " to " +
                      number(highest) + ", lie outside 100-2000 nm: they look like " + unit);
}

std::string_view formatName(MeasuredFormat format) {
    switch (format) {
        case MeasuredFormat::Record:
            return "39-value spectrum";
        case MeasuredFormat::LightRows:
            return "table of lights, one per row";
        case MeasuredFormat::TwoColumn:
            return "two-column text";
        case MeasuredFormat::SpectralTable:
            return "spectral table";
        case MeasuredFormat::Tm2714:
            return "IES TM-27-14 XML";
        case MeasuredFormat::Uprtek:
            return "UPRtek text export";
        case MeasuredFormat::Sekonic:
            return "Sekonic CSV export";
    }
    // Reached only by a value that is none of the enumerators; a new layout needs its own case
    // above.
    return "spectrum file";
}

// The first difference sets the step and smaller ones replace it: 380, 385, 395 gives 5. The
// wavelengths must rise, or a difference could be zero or negative.
double smallestStepNm(std::span<const double> nm) {
    double step = 0;
    for (std::size_t i = 1; i < nm.size(); ++i) {
        const double d = nm[i] - nm[i - 1];
        if (i == 1 || d < step) step = d;
    }
    return step;
}

MeasuredFormat detectFormat(std::string_view text) {
    LineWalker walker(text);
    TextLine line;
    std::vector<std::string_view> sample;
    bool first = true;
    // Every line that starts within the first kDetectBytes, for a meter's
    // settings and results may run to hundreds of lines.
    const char* const stop = text.data() + std::min(text.size(), kDetectBytes);
    while (walker.next(line) && line.text.data() < stop) {
        if (isBlankOrComment(line.text)) continue;
        const std::string_view trimmed = trimBlanks(line.text);
        // Only the first line that is neither blank nor a comment can mark XML; a later "<" has no
        // effect. front() is valid because blank lines were passed over.
        if (first && trimmed.front() == '<') return MeasuredFormat::Tm2714;
        first = false;
        // The meters' marks are looked for in each line up to stop, since their spectrum may
        // follow many lines of settings. The sample stops growing at kSampleLines but the search
        // goes on.
        if (sekonicSample(line.text)) return MeasuredFormat::Sekonic;
        if (isUprtekSample(line.text)) return MeasuredFormat::Uprtek;
        if (sample.size() < kSampleLines) sample.push_back(line.text);
    }
    return detectDelimited(sample);
}

std::vector<std::string_view> sampleLines(std::string_view text) {
    LineWalker walker(text);
    TextLine line;
    std::vector<std::string_view> sample;
    while (sample.size() < kSampleLines && walker.next(line)) {
        if (!isBlankOrComment(line.text)) sample.push_back(line.text);
    }
    return sample;
}

// One fitting row among the sample is enough, so a header of words above the rows does no harm.
// The separator is worked out afresh from the sample, in the same way as detectDelimited does it.
bool holdsLightRows(std::string_view text) {
    const std::vector<std::string_view> sample = sampleLines(text);
    const Separator separator = separatorOf(sample);
    const char mark = decimalMarkOf(separator);
    // One splitter serves all rows here, because each row's fields are judged before the next
    // split replaces them.
    core::FieldSplitter splitter;
    return std::any_of(sample.begin(), sample.end(), [&](std::string_view row) {
        if (!splitter.split(row, separator) || splitter.fields().size() < 2) return false;
        return allNumbers(std::span(splitter.fields()).subspan(1), mark);
    });
}

core::Result<std::vector<MeasuredSpectrum>> readMeasured(std::string_view text,
                                                         std::string_view source,
                                                         std::string_view stem) {
    const MeasuredFormat format = detectFormat(text);
    // A placeholder, since a Result holds either a value or a failure; the cases below that do not
    // return replace it.
    Spectra spectra = core::fail("");
    switch (format) {
        case MeasuredFormat::Record:
        case MeasuredFormat::LightRows:
            return core::fail(std::string(source) + " is a " + std::string(formatName(format)) +
                              ", not a measured spectrum");
        case MeasuredFormat::TwoColumn:
        case MeasuredFormat::SpectralTable:
            spectra = readDelimited(text, source, stem);
            break;
        case MeasuredFormat::Tm2714:
            spectra = readTm2714(text, source, stem);
            break;
        case MeasuredFormat::Uprtek:
            spectra = readUprtek(text, source, stem);
            break;
        case MeasuredFormat::Sekonic:
            spectra = readSekonic(text, source, stem);
            break;
    }
    if (!spectra) return spectra;
    std::vector<MeasuredSpectrum>& lights = spectra.value();
    const auto hasValues = [](const MeasuredSpectrum& light) {
        return !light.wavelengthNm.empty();
    };
    // A file fails as a whole only when none of its lights has a wavelength. This has to come
    // before checkWavelengthUnit, which would otherwise find no wavelength and complain of a range
    // from 0 to 0.
    if (std::none_of(lights.begin(), lights.end(), hasValues)) {
        return core::fail(std::string(source) + ": the " + std::string(formatName(format)) +
                          " holds no spectrum: no wavelength with a value");
    }
    if (auto unit = checkWavelengthUnit(lights, source); !unit) return unit.error();
    for (MeasuredSpectrum& spectrum : lights) {
        // A document's distribution without data, beside one with.
        if (!hasValues(spectrum) && !spectrum.problem) {
            spectrum.problem = core::fail("it holds no wavelength with a value");
        }
        finishSpectrum(spectrum);
    }
    return spectra;
}

// The band means are taken from the 1-nm values, not from the samples, so oneNm has to be filled
// first. For a light without samples stepNm, firstNm and lastNm stay 0.
ResampledSpectrum resampleMeasured(const MeasuredSpectrum& spectrum) {
    ResampledSpectrum resampled;
    resampled.oneNm = core::resampleTo1nm(spectrum.wavelengthNm, spectrum.values);
    resampled.bands = core::bandMeans(resampled.oneNm);
    resampled.stepNm = smallestStepNm(spectrum.wavelengthNm);
    if (!spectrum.wavelengthNm.empty()) {
        resampled.firstNm = spectrum.wavelengthNm.front();
        resampled.lastNm = spectrum.wavelengthNm.back();
    }
    return resampled;
}

// to_chars gives the shortest digits that read back as the same double: 380.0 becomes "380 nm" and
// 380.5 "380.5 nm". That takes at most 24 characters, so the buffer is large enough.
// checkWavelengthUnit cuts the last three characters off again, so the ending must keep its
// length.
std::string nmText(double nm) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, nm).ptr;
    return std::string(digits, end) + " nm";
}

// To be called before nm is appended. Comparing with the last wavelength alone is enough, as those
// before it passed the same test; after 380 and 385, another 385 repeats and 382 falls.
core::Status checkRising(const std::vector<double>& wavelengthNm, double nm,
                         std::string_view source, std::int64_t line, std::string_view text) {
    if (wavelengthNm.empty() || nm > wavelengthNm.back()) return core::success();
    return errorAt(source, line,
                   nm == wavelengthNm.back()
                       ? "the wavelength repeats the one before; wavelengths must rise:"
                       : "the wavelength falls below the one before; wavelengths must rise:",
                   text);
}

// Scales the values in place, so a second call with the same unit would scale them twice. The
// product is formed in double and rounded to float once.
void convertToSi(MeasuredSpectrum& spectrum, core::SpectralUnit unit) {
    spectrum.quantity = unit.quantity;
    if (unit.toSi == 1) return;
    for (float& value : spectrum.values) value = static_cast<float>(double(value) * unit.toSi);
}

// The key is compared after trimming, so " CCT " and "CCT" are one key and the first value stays.
// An empty key is dropped, while an empty value is kept.
void addReading(Readings& readings, std::string_view key, std::string_view value) {
    key = trimBlanks(key);
    if (key.empty()) return;
    for (const auto& reading : readings) {
        if (reading.first == key) return;
    }
    readings.emplace_back(std::string(key), std::string(trimBlanks(value)));
}

// A lone light takes the stem even when its column has a header. In a table, index counts from 0:
// the second column without a header under the stem "lamps" is "lamps 2".
std::string lightName(std::string_view stem, std::size_t index, std::size_t count,
                      std::string_view header) {
    if (count == 1) return std::string(stem);
    if (!header.empty()) return std::string(header);
    return std::string(stem) + " " + std::to_string(index + 1);
}

}  // namespace tinta::files
