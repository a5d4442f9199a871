// IES TM-27-14 spectral data (SPDX).  pugixml parses the XML: it is
// maintained and packaged by Debian (libpugixml-dev), parses a buffer in
// memory without exceptions or global state, and gives a tree to walk,
// where expat would have this reader keep its own state machine over
// callbacks; it also reports where a document goes wrong, as an offset.
#include <algorithm>
#include <cstring>
#include <pugixml.hpp>

#include "core/number_grammar.h"
#include "files/measured/readers.h"
#include "files/measured/text_lines.h"

namespace tinta::files {
namespace {

// An element's name without its namespace prefix: TM-27-14 files carry the
// IES namespace as the default, under a prefix, or not at all.
std::string_view localName(const char* name) {
    std::string_view text(name);
    const std::size_t colon = text.rfind(':');
    return colon == text.npos ? text : text.substr(colon + 1);
}

pugi::xml_node child(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && localName(c.name()) == name) return c;
    }
    return {};
}

pugi::xml_attribute attribute(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (localName(a.name()) == name) return a;
    }
    return {};
}

int lineOf(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, std::ptrdiff_t(text.size()));
    return 1 + int(std::count(text.begin(), end, '\n'));
}

std::string textOf(pugi::xml_node node) { return std::string(trimBlanks(node.child_value())); }

// The fields of an element with text of their own (Header's Manufacturer,
// Description ...; a distribution's SpectralQuantity ...), SpectralData aside.
// A companion file that Tinta's import wrote keeps a meter's readings as
// Reported elements with their keys, and the meter's own illuminance.
void addFields(pugi::xml_node node, MeasuredSpectrum& spectrum) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || localName(c.name()) == "SpectralData") continue;
        const std::string_view name = localName(c.name());
        const std::string_view value = trimBlanks(c.child_value());
        if (name == "StatedIlluminance") {
            if (const auto lux = readWavelengthToken(value, '.'))
                spectrum.statedIlluminanceLx = *lux;
        } else if (name == "Reported") {
            addReading(spectrum.reported, attribute(c, "key").value(), value);
        } else if (!value.empty()) {
            addReading(spectrum.reported, name, value);
        }
    }
}

// TM-27-14's quantities of a material rather than a light: what it lets
// through, sends back or absorbs, and the factors relative to a standard.
bool isMaterialQuantity(std::string_view quantity) {
    constexpr std::string_view kMaterial[] = {"transmittance", "reflectance", "absorptance",
                                              "r-factor", "t-factor"};
    return std::any_of(std::begin(kMaterial), std::end(kMaterial), [&](std::string_view name) {
        return quantity.size() == name.size() && core::endsWithIgnoringCase(quantity, name);
    });
}

core::Status readDistribution(pugi::xml_node distribution, std::string_view text,
                              std::string_view source, MeasuredSpectrum& spectrum) {
    // TM-27-14's irradiance, radiance and flux are in W per nm (per m², per
    // sr·m²); "relative" and any other word leave the light relative.
    const std::string quantity = textOf(child(distribution, "SpectralQuantity"));
    if (isMaterialQuantity(quantity)) {
        spectrum.problem =
            core::fail("its SpectralQuantity is " + core::quoteToken(quantity) +
                       ", which describes a material, not a light; only lights are rated");
    }
    spectrum.quantity = core::quantityNamed(quantity).value_or(core::SpectralQuantity::Relative);
    addFields(distribution, spectrum);
    for (pugi::xml_node data = distribution.first_child(); data; data = data.next_sibling()) {
        if (data.type() != pugi::node_element || localName(data.name()) != "SpectralData") {
            continue;
        }
        // Counted only for a message: counting for every element would make
        // reading quadratic in the file's length.
        const auto line = [&] { return lineOf(text, data.offset_debug()); };
        const pugi::xml_attribute wavelength = attribute(data, "wavelength");
        if (!wavelength) {
            return errorAt(source, line(),
                           "SpectralData has no wavelength attribute:", data.child_value());
        }
        const std::string_view nmText = trimBlanks(wavelength.value());
        const auto nm = readWavelengthToken(nmText, '.');
        if (!nm) return numberErrorAt(source, line(), "the wavelength", nmText, '.');
        if (!spectrum.wavelengthNm.empty() && *nm <= spectrum.wavelengthNm.back()) {
            return checkRising(spectrum.wavelengthNm, *nm, source, line(), nmText);
        }
        const std::string_view valueText = trimBlanks(data.child_value());
        const auto value = readNumberToken(valueText, '.');
        if (!value) return numberErrorAt(source, line(), "the value", valueText, '.');
        spectrum.wavelengthNm.push_back(*nm);
        spectrum.values.push_back(*value);
    }
    return core::success();
}

// The tree of a document takes memory for each element and attribute, tens
// of bytes each, whatever their text.  A spectrum's document spends more
// than 16 bytes of text on each (a SpectralData with its wavelength takes
// about 50 bytes for two), so one with more than a node per 16 bytes is not
// read: the tree then stays within a few times the file's size, where
// elements without content (<a/>) or deep nesting would take 15 times.
constexpr std::size_t kBytesPerNode = 16;

core::Status checkNodeBudget(std::string_view text, std::string_view source) {
    // Attributes, and tags that are not end tags: from tag to tag.
    std::size_t nodes = std::size_t(std::count(text.begin(), text.end(), '='));
    for (std::size_t i = text.find('<'); i != text.npos; i = text.find('<', i + 1)) {
        if (i + 1 == text.size() || text[i + 1] != '/') ++nodes;
    }
    if (nodes <= 64 || nodes * kBytesPerNode <= text.size()) return core::success();
    return core::fail(
        std::string(source) + ": its " + std::to_string(nodes) + " elements and attributes in " +
        std::to_string(text.size()) + " bytes are far more than a spectrum needs (one per " +
        std::to_string(kBytesPerNode) + " bytes at most); it is not read, to keep memory bounded");
}

}  // namespace

Spectra readTm2714(std::string_view text, std::string_view source, std::string_view stem) {
    if (auto budget = checkNodeBudget(text, source); !budget) return budget.error();
    pugi::xml_document document;
    // An element's text is kept in the element rather than a node of its own.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(),
                             pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    if (!parsed) {
        return errorAt(
            source, lineOf(text, parsed.offset),
            std::string("is not well-formed XML (") + parsed.description() + ") at:",
            text.substr(std::min<std::size_t>(std::size_t(parsed.offset), text.size()), 40));
    }
    const pugi::xml_node root = document.document_element();
    if (localName(root.name()) != "IESTM2714") {
        return errorAt(source, lineOf(text, root.offset_debug()),
                       "is XML but not IES TM-27-14: its root element is", root.name());
    }
    const std::string description = textOf(child(child(root, "Header"), "Description"));
    std::vector<pugi::xml_node> distributions;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && localName(c.name()) == "SpectralDistribution") {
            distributions.push_back(c);
        }
    }
    std::vector<MeasuredSpectrum> spectra(distributions.size());
    for (std::size_t i = 0; i < distributions.size(); ++i) {
        spectra[i].name = lightName(stem, i, distributions.size(), "");
        spectra[i].description = description;
        addFields(child(root, "Header"), spectra[i]);
        if (auto status = readDistribution(distributions[i], text, source, spectra[i]); !status) {
            return status.error();
        }
    }
    return spectra;
}

}  // namespace tinta::files
