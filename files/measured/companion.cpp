/*
 * Turns a measured light into a pair of files, a listing of band values and a TM-27-14 document,
 * and reads such a pair back. Storing scales the bands, builds the document's text and hands both
 * to the free-name writer as one group, so they share a stem. Loading starts from the listing,
 * looks for the document beside it and resamples that measurement to bands again. The measurement
 * is attached only if those bands, scaled by the same function as on storing, match the listing.
 * Trouble with the document never fails the load: it ends up in the light's note.
 */
#include "files/measured/companion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/spectral_quantity.h"
#include "core/text.h"
#include "core/utf8.h"
#include "files/measured/measured_file.h"
#include "files/spd_file.h"
#include "files/today.h"

namespace tinta::files {
namespace {

namespace fs = std::filesystem;

// The IES namespace of TM-27-14 documents.
constexpr std::string_view kNamespace = "http://www.ies.org/iestm2714";

// Tinta's namespace, for what TM-27-14 has no element for.
constexpr std::string_view kTintaNamespace = "urn:tinta:measurement";

// The fields this document writes as elements of its own: TM-27-14's
// header and distribution fields, which a TM-27-14 file's readings hold.
bool isOwnField(std::string_view key) {
    // companionText skips these keys when it copies the remaining readings, so none appears twice.
    // An element added to the document needs its name here too.
    for (const std::string_view field :
         {"Manufacturer", "CatalogNumber", "Description", "DocumentCreator", "UniqueIdentifier",
          "MeasurementEquipment", "Laboratory", "ReportNumber", "ReportDate",
          "DocumentCreationDate", "Comments", "SpectralQuantity", "Reported",
          "StatedIlluminance"}) {
        if (key == field) return true;
    }
    return false;
}

// The first entry wins when a key occurs twice. An absent key and an empty value both give an
// empty string, which callers treat alike.
std::string reading(const MeasuredSpectrum& spectrum, std::string_view key) {
    for (const auto& [k, value] : spectrum.reported) {
        if (k == key) return value;
    }
    return {};
}

// A stored value may differ from its companion's scaled band mean by this
// much (on the 0 ... 100 scale): NAME.spd's digits read back as the same
// float, so only a file written with fewer digits (7 significant) comes
// near it, while an edit of the listing that changes a rating does not.
constexpr float kMatchTolerance = 1e-3F;

// Goes character by character, so a multi-byte character is copied whole and only single bytes are
// compared with the XML specials. Serves both element text and the quoted key attribute, which is
// why the double quote is escaped as well.
void appendEscaped(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = core::utf8Length(text);
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
            // Only the one bad byte is dropped, so a valid character right after it is still kept.
            text.remove_prefix(1);
            continue;
        }
        const char c = text.front();
        if (length > 1) {
            out.append(text.substr(0, length));
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            out += "&quot;";
        } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
            out += ' ';  // XML 1.0 has no other control characters
        } else {
            out += c;
        }
        text.remove_prefix(length);
    }
}

// Without a precision, to_chars writes the shortest digits that read back as the same T, with a
// point in every locale. T therefore matters: a float 0.1 gives "0.1", but widened to double first
// it would give "0.10000000149011612". The longest double takes 24 characters, so the buffer is
// large enough.
template <typename T>
void appendNumber(std::string& out, T value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// Only text is escaped; name goes out as it is and must already be a valid element name.
void appendElement(std::string& out, std::string_view indent, std::string_view name,
                   std::string_view text) {
    out.append(indent).append("<").append(name).append(">");
    appendEscaped(out, text);
    out.append("</").append(name).append(">\n");
}

// Why the companion's measurement does not fit values; empty when it does.
std::string mismatch(const MeasuredSpectrum& measurement, const core::Spectrum& values) {
    // Only the measurement is scaled here, not values. A listing whose largest value is 50
    // therefore does not match, even when its shape is the same.
    const core::Spectrum scaled = scaledToHundred(resampleMeasured(measurement).bands);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Written as a negated "<=" so that a NaN on either side counts as a mismatch; a plain ">"
        // would let it through. The first band that differs is the one reported, for example i = 3
        // as 410 nm.
        if (!(std::fabs(scaled[i] - values[i]) <= kMatchTolerance)) {
            return "its band at " + std::to_string(380 + 10 * i) + " nm is " +
                   std::to_string(values[i]) + " where the measurement gives " +
                   std::to_string(scaled[i]);
        }
    }
    return {};
}

}  // namespace

fs::path companionPath(const fs::path& spdFile) {
    fs::path path = spdFile;
    path.replace_extension(kCompanionExtension);
    return path;
}

core::Spectrum scaledToHundred(const core::Spectrum& values) {
    float largest = 0;
    for (const float v : values) largest = std::max(largest, v);
    // A largest value of zero would mean dividing by zero, and an infinite one would give a factor
    // of 0 and turn itself into NaN.
    if (!(largest > 0) || !std::isfinite(largest)) return values;
    const double factor = 100.0 / double(largest);
    core::Spectrum scaled{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        scaled[i] = static_cast<float>(double(values[i]) * factor);
    }
    return scaled;
}

std::string companionText(const MeasuredSpectrum& spectrum, const CompanionHead& head) {
    std::string out;
    out.reserve(256 + 48 * spectrum.values.size());
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out.append("<IESTM2714 xmlns=\"").append(kNamespace).append("\" xmlns:tinta=\"");
    out.append(kTintaNamespace).append("\" version=\"1.0\">\n");
    out += "  <Header>\n";
    appendElement(out, "    ", "Manufacturer", reading(spectrum, "Manufacturer"));
    appendElement(out, "    ", "CatalogNumber", reading(spectrum, "CatalogNumber"));
    // A light without a description is described by its name, so the element is empty only when
    // both are.
    appendElement(out, "    ", "Description",
                  spectrum.description.empty() ? spectrum.name : spectrum.description);
    appendElement(out, "    ", "DocumentCreator", head.creator);
    // These two are left out when there is no reading, while the elements around them are written
    // even when empty.
    for (const std::string_view optional : {"UniqueIdentifier", "MeasurementEquipment"}) {
        if (!reading(spectrum, optional).empty()) {
            appendElement(out, "    ", optional, reading(spectrum, optional));
        }
    }
    appendElement(out, "    ", "Laboratory", reading(spectrum, "Laboratory"));
    appendElement(out, "    ", "ReportNumber", reading(spectrum, "ReportNumber"));
    appendElement(out, "    ", "ReportDate", reading(spectrum, "ReportDate"));
    appendElement(out, "    ", "DocumentCreationDate", head.date);
    std::string comments = "The light " + spectrum.name + ", imported from " + head.source;
    const std::string_view unit = core::siUnit(spectrum.quantity);
    comments += unit.empty() ? "; relative values." : "; values in " + std::string(unit) + ".";
    appendElement(out, "    ", "Comments", comments);
    // What the meter or the file stated beside the spectrum, key and value as
    // written, in Tinta's own namespace, which other readers pass over.
    for (const auto& [key, value] : spectrum.reported) {
        if (isOwnField(key)) continue;
        out += "    <tinta:Reported key=\"";
        appendEscaped(out, key);
        out += "\">";
        appendEscaped(out, value);
        out += "</tinta:Reported>\n";
    }
    // Tests whether a value was stated, not its size, so a stated 0 lx is written too.
    if (spectrum.statedIlluminanceLx) {
        out += "    <tinta:StatedIlluminance unit=\"lx\">";
        appendNumber(out, *spectrum.statedIlluminanceLx);
        out += "</tinta:StatedIlluminance>\n";
    }
    out += "  </Header>\n";
    out += "  <SpectralDistribution>\n";
    appendElement(out, "    ", "SpectralQuantity", core::quantityName(spectrum.quantity));
    // Stops at the shorter of the two lists, so each element written has both a wavelength and a
    // value.
    for (std::size_t i = 0; i < spectrum.values.size() && i < spectrum.wavelengthNm.size(); ++i) {
        out += "    <SpectralData wavelength=\"";
        appendNumber(out, spectrum.wavelengthNm[i]);
        out += "\">";
        appendNumber(out, spectrum.values[i]);
        out += "</SpectralData>\n";
    }
    out += "  </SpectralDistribution>\n";
    out += "</IESTM2714>\n";
    return out;
}

core::Result<StoredLight> loadStoredLight(const fs::path& spdFile) {
    auto values = loadSpectrumFile(spdFile);
    if (!values) return values.error();
    return storedLightOf(spdFile, values.value());
}

StoredLight storedLightOf(const fs::path& spdFile, const core::Spectrum& values) {
    StoredLight light;
    light.values = values;
    const fs::path companion = companionPath(spdFile);
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as a companion that is
    // there. It then fails to load and leaves a note, instead of passing for a light without a
    // measurement.
    if (!fs::exists(fs::symlink_status(companion, error))) return light;

    const std::string intro =
        "its measurement " + companion.string() + " is not used (rated from the .spd alone): ";
    auto load = loadMeasuredFile(companion);
    if (!load) {
        light.note = intro + load.error().message;
        return light;
    }
    if (load.value().format != MeasuredFormat::Tm2714 || load.value().spectra.size() != 1) {
        light.note = intro + "it is not one light's TM-27-14 spectrum";
        return light;
    }
    MeasuredSpectrum& measurement = load.value().spectra.front();
    // Comes before the comparison, so the note carries the reader's own reason and not a band
    // difference that follows from it.
    if (measurement.problem) {
        light.note = intro + measurement.problem->message;
        return light;
    }
    if (std::string why = mismatch(measurement, light.values); !why.empty()) {
        light.note = intro + "it does not match " + spdFile.filename().string() + ": " + why;
        return light;
    }
    // Moved out only after the last check, since mismatch still reads it; the reference points
    // into load, which ends with this function.
    light.measurement = std::move(measurement);
    light.companion = companion;
    return light;
}

core::Result<std::string> storeImportedLight(const fs::path& folder, std::string_view stem,
                                             const core::Spectrum& values,
                                             const MeasuredSpectrum* measurement,
                                             CompanionHead head, FreeNames& names) {
    std::string spd;
    for (const float value : scaledToHundred(values)) {
        appendNumber(spd, value);
        spd += "\r\n";
    }
    // The group holds views, not copies: spd and companion must stay alive and unchanged until the
    // write returns. That is why companion is declared outside the branch that fills it.
    std::vector<NamedFile> group{{".spd", spd}};
    std::string companion;
    if (measurement != nullptr) {
        if (head.date.empty()) head.date = todayUtc();
        companion = companionText(*measurement, head);
        group.push_back({kCompanionExtension, companion});
    } else {
        // If a companion of that name were there already, storedLightOf would look at it as this
        // light's own.
        group.push_back({kCompanionExtension, "", true});
    }
    return writeUnderFreeName(folder, stem, group, names);
}

}  // namespace tinta::files
