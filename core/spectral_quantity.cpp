/*
 * Turns the spelling of a spectral power unit into the quantity it measures and its factor to SI,
 * and maps quantities to names and back. unitNamed splits a unit at its strokes and counts the
 * parts. headerUnit works from the closing bracket back, hands the bracketed text to unitNamed and
 * then requires the words before it to name the same quantity. unreadUnitReason repeats these
 * steps to tell which one refused a header. The lookups share constant tables and keep no state
 * between calls.
 */
#include "core/spectral_quantity.h"

#include <array>
#include <cstddef>

namespace tinta::core {
namespace {

// Indexed by the value of SpectralQuantity, as is kUnits, so both must keep the order of the
// enumerators. quantityNamed also casts an index found here back to the enum.
constexpr std::array<std::string_view, 4> kNames = {"relative", "irradiance", "radiance", "flux"};
constexpr std::array<std::string_view, 4> kUnits = {"", "W/m2/nm", "W/sr/m2/nm", "W/nm"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameLetters(std::string_view a, std::string_view b) {
    // Equal sizes keep b[i] in range below, and make a mere prefix of a name no match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Takes off spaces and tabs only; unlike trimBlanks in core/text.h it leaves a CR in place.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

struct Prefix {
    std::string_view text;
    double factor;
};
// "µ" as the micro sign U+00B5 and as the Greek small mu U+03BC.
constexpr std::array<Prefix, 5> kPowers = {
    {{"W", 1}, {"mW", 1e-3}, {"uW", 1e-6}, {"\xC2\xB5W", 1e-6}, {"\xCE\xBCW", 1e-6}}};

struct Area {
    std::string_view text;
    double factor;  // per this area, in per m²
};
// A watt per cm² is 1e4 watts per m², hence a factor above 1 for the smaller area.
constexpr std::array<Area, 6> kAreas = {
    {{"m2", 1}, {"m\xC2\xB2", 1}, {"m^2", 1}, {"cm2", 1e4}, {"cm\xC2\xB2", 1e4}, {"cm^2", 1e4}}};

}  // namespace

std::string_view quantityName(SpectralQuantity quantity) { return kNames[std::size_t(quantity)]; }

std::optional<SpectralQuantity> quantityNamed(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (sameLetters(name, kNames[i])) return SpectralQuantity(i);
    }
    return std::nullopt;
}

std::string_view siUnit(SpectralQuantity quantity) { return kUnits[std::size_t(quantity)]; }

std::optional<SpectralUnit> unitNamed(std::string_view text) {
    std::size_t stroke = text.find('/');
    // 0 means that no power has matched, which works because no entry of kPowers has the factor 0.
    double factor = 0;
    for (const Prefix& power : kPowers) {
        // Without a stroke, substr(0, npos) is the whole text, so a bare "W" matches here and is
        // refused by the stroke test below.
        if (trimmed(text.substr(0, stroke)) == power.text) factor = power.factor;
    }
    if (factor == 0 || stroke == text.npos) return std::nullopt;
    int nm = 0, sr = 0, areas = 0;
    while (stroke != text.npos) {
        const std::size_t next = text.find('/', stroke + 1);
        // At the last part next is npos and the count is far too large, which substr cuts to the
        // end of the text. A trailing stroke, as in "W/nm/", gives an empty part, which no table
        // holds, so the unit is refused.
        const std::string_view part = trimmed(text.substr(stroke + 1, next - stroke - 1));
        stroke = next;
        if (part == "nm") {
            ++nm;
            continue;
        }
        if (part == "sr") {
            ++sr;
            continue;
        }
        bool known = false;
        for (const Area& area : kAreas) {
            if (part == area.text) {
                // The factors multiply: "mW/cm2/nm" starts at 1e-3 and becomes 1e-3 * 1e4 = 10.
                factor *= area.factor;
                ++areas;
                known = true;
            }
        }
        if (!known) return std::nullopt;
    }
    // The parts are judged by their counts, which is why their order is free. "W/nm/nm" fails with
    // nm = 2, and "W/sr/nm" because a solid angle without an area is none of the three quantities.
    if (nm != 1 || sr > 1 || areas > 1 || (sr == 1 && areas == 0)) return std::nullopt;
    // sr is tested first, since a radiance has an area as well and would otherwise pass for an
    // irradiance.
    const SpectralQuantity quantity = sr == 1      ? SpectralQuantity::Radiance
                                      : areas == 1 ? SpectralQuantity::Irradiance
                                                   : SpectralQuantity::Flux;
    return SpectralUnit{quantity, factor};
}

std::optional<SpectralUnit> headerUnit(std::string_view header) {
    header = trimmed(header);
    if (header.size() < 2 || (header.back() != ')' && header.back() != ']')) return std::nullopt;
    const char open = header.back() == ')' ? '(' : '[';
    // The last opening bracket counts, so earlier brackets stay in the name. In "E [W/m2/nm]"
    // start is 2 and the unit is the 11 - 2 - 2 = 7 characters from index 3.
    const std::size_t start = header.rfind(open);
    if (start == header.npos) return std::nullopt;
    const auto unit = unitNamed(header.substr(start + 1, header.size() - start - 2));
    if (!unit) return std::nullopt;
    std::string_view name = trimmed(header.substr(0, start));
    constexpr std::string_view kSpectral = "spectral ";
    // The strict comparison leaves at least one character after "spectral ". The symbols may
    // follow it too.
    if (name.size() > kSpectral.size() &&
        sameLetters(name.substr(0, kSpectral.size()), kSpectral)) {
        name = trimmed(name.substr(kSpectral.size()));
    }
    struct Name {
        std::string_view text;
        SpectralQuantity quantity;
        bool anyCase;
    };
    // The symbols keep their case: "e" or "l" alone is no quantity.
    static constexpr std::array<Name, 11> kNamesOf = {{
        {"irradiance", SpectralQuantity::Irradiance, true},
        {"E", SpectralQuantity::Irradiance, false},
        {"Ee", SpectralQuantity::Irradiance, false},
        {"radiance", SpectralQuantity::Radiance, true},
        {"L", SpectralQuantity::Radiance, false},
        {"Le", SpectralQuantity::Radiance, false},
        {"flux", SpectralQuantity::Flux, true},
        {"radiant flux", SpectralQuantity::Flux, true},
        {"\xCE\xA6", SpectralQuantity::Flux, false},
        {"\xCE\xA6"
         "e",
         SpectralQuantity::Flux, false},
        {"P", SpectralQuantity::Flux, false},
    }};
    for (const Name& known : kNamesOf) {
        const bool same = known.anyCase ? sameLetters(name, known.text) : name == known.text;
        // The first matching name settles the result: "Radiance (W/m2/nm)" matches radiance, but
        // its unit is an irradiance, so the header is refused.
        if (same) return known.quantity == unit->quantity ? unit : std::nullopt;
    }
    return std::nullopt;
}

std::string unreadUnitReason(std::string_view header) {
    if (headerUnit(header)) return {};
    const std::string_view text = trimmed(header);
    if (text.size() < 2 || (text.back() != ')' && text.back() != ']')) return {};
    const std::size_t start = text.rfind(text.back() == ')' ? '(' : '[');
    if (start == text.npos) return {};
    const std::string_view unit = text.substr(start + 1, text.size() - start - 2);
    // Keeps headers such as "Wavelength (nm)" without a note: only the text within the brackets is
    // searched, and it needs both characters.
    if (unit.find('W') == unit.npos || unit.find('/') == unit.npos) return {};
    const std::string quoted = "the header \"" + std::string(text) + "\" ";
    // The unit itself reads, so headerUnit must have refused the name before it, as unknown or as
    // another quantity's.
    if (unitNamed(unit)) {
        return quoted +
               "does not name the quantity its unit is of (irradiance, radiance or "
               "flux, or E, L, P): the values are taken as relative";
    }
    return quoted +
           "names a unit Tinta does not read (W, mW, uW or µW per nm, per m2 or cm2 "
           "and per sr): the values are taken as relative";
}

}  // namespace tinta::core
