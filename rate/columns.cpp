// rate/columns.cpp
#include "rate/columns.h"

#include <array>

namespace tinta::rate {
namespace {

// Column::labels is a span that owns nothing, so the heading lists here are constants that last as
// long as kColumns does. A label's position is the index handed to the column's accessor: "area10"
// heads the value for index 0, "area90" the one for index 8. The column's count is written
// separately in kColumns, so a list and its count must change together.
constexpr std::array<std::string_view, 9> kAreaLabels = {
    "area10", "area20", "area30", "area40", "area50", "area60", "area70", "area80", "area90"};

// The order follows the accessor of range_nm, which gives the first wavelength for index 0 and the
// last one otherwise.
constexpr std::array<std::string_view, 2> kRangeLabels = {"first_nm", "last_nm"};

// Labels count from 1 and indices from 0, so "r1" is index 0 and "r9" is index 8, the element the
// separate r9 column reads.
constexpr std::array<std::string_view, 14> kRLabels = {
    "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", "r13", "r14"};
// The three hue-bin lists share one order, bin 1 to bin 16, and hueBin takes the bin less one:
// "rf_h16" heads the value for j = 15.
constexpr std::array<std::string_view, 16> kRfHLabels = {
    "rf_h1", "rf_h2",  "rf_h3",  "rf_h4",  "rf_h5",  "rf_h6",  "rf_h7",  "rf_h8",
    "rf_h9", "rf_h10", "rf_h11", "rf_h12", "rf_h13", "rf_h14", "rf_h15", "rf_h16"};
constexpr std::array<std::string_view, 16> kRcsHLabels = {
    "rcs_h1", "rcs_h2",  "rcs_h3",  "rcs_h4",  "rcs_h5",  "rcs_h6",  "rcs_h7",  "rcs_h8",
    "rcs_h9", "rcs_h10", "rcs_h11", "rcs_h12", "rcs_h13", "rcs_h14", "rcs_h15", "rcs_h16"};
constexpr std::array<std::string_view, 16> kRhsHLabels = {
    "rhs_h1", "rhs_h2",  "rhs_h3",  "rhs_h4",  "rhs_h5",  "rhs_h6",  "rhs_h7",  "rhs_h8",
    "rhs_h9", "rhs_h10", "rhs_h11", "rhs_h12", "rhs_h13", "rhs_h14", "rhs_h15", "rhs_h16"};

// Written out in full because the labels are views of constant text; "rf_ces99" heads element 98
// of rfCes.
constexpr std::array<std::string_view, 99> kRfCesLabels = {
    "rf_ces1",  "rf_ces2",  "rf_ces3",  "rf_ces4",  "rf_ces5",  "rf_ces6",  "rf_ces7",  "rf_ces8",
    "rf_ces9",  "rf_ces10", "rf_ces11", "rf_ces12", "rf_ces13", "rf_ces14", "rf_ces15", "rf_ces16",
    "rf_ces17", "rf_ces18", "rf_ces19", "rf_ces20", "rf_ces21", "rf_ces22", "rf_ces23", "rf_ces24",
    "rf_ces25", "rf_ces26", "rf_ces27", "rf_ces28", "rf_ces29", "rf_ces30", "rf_ces31", "rf_ces32",
    "rf_ces33", "rf_ces34", "rf_ces35", "rf_ces36", "rf_ces37", "rf_ces38", "rf_ces39", "rf_ces40",
    "rf_ces41", "rf_ces42", "rf_ces43", "rf_ces44", "rf_ces45", "rf_ces46", "rf_ces47", "rf_ces48",
    "rf_ces49", "rf_ces50", "rf_ces51", "rf_ces52", "rf_ces53", "rf_ces54", "rf_ces55", "rf_ces56",
    "rf_ces57", "rf_ces58", "rf_ces59", "rf_ces60", "rf_ces61", "rf_ces62", "rf_ces63", "rf_ces64",
    "rf_ces65", "rf_ces66", "rf_ces67", "rf_ces68", "rf_ces69", "rf_ces70", "rf_ces71", "rf_ces72",
    "rf_ces73", "rf_ces74", "rf_ces75", "rf_ces76", "rf_ces77", "rf_ces78", "rf_ces79", "rf_ces80",
    "rf_ces81", "rf_ces82", "rf_ces83", "rf_ces84", "rf_ces85", "rf_ces86", "rf_ces87", "rf_ces88",
    "rf_ces89", "rf_ces90", "rf_ces91", "rf_ces92", "rf_ces93", "rf_ces94", "rf_ces95", "rf_ces96",
    "rf_ces97", "rf_ces98", "rf_ces99"};

// Headings for CSV and the text table. The order preference, vividness, fidelity is repeated in
// kAnnexEMembers, in the rows of kLevelNames and in the choice made in annexE, so a change of
// order has to be made in all four places.
constexpr std::array<std::string_view, 3> kAnnexELabels = {"annex_e_preference",
                                                           "annex_e_vividness", "annex_e_fidelity"};
// The names of the same three values inside the JSON object, where the key annex_e already stands
// around them and the prefix is not needed.
constexpr std::array<std::string_view, 3> kAnnexEMembers = {"preference", "vividness", "fidelity"};
// Annex E's levels as TM-30-20 names them, the letter of the priority and
// the level.
constexpr std::array<std::array<std::string_view, 3>, 3> kLevelNames = {
    {{"P1", "P2", "P3"}, {"V1", "V2", "V3"}, {"F1", "F2", "F3"}}};

// Dereferences row.light without a check. OutputRow starts with a null light, so a row must be
// given one before any accessor in the table is called on it. The result refers into that light
// and is not a copy.
const core::LightColorimetry& colour(const OutputRow& row) { return row.light->colorimetry; }
const core::SolidSummary& solid(const OutputRow& row) { return row.light->summary; }

// A metric of --metrics, in single precision like every other output value;
// missing where the light has none.
template <class Field>
std::optional<float> metric(const OutputRow& row, Field field) {
    // Ends here for a light rated without metrics, so field is only called with metrics that exist
    // and needs no test of its own for that.
    if (!row.light->quality) return std::nullopt;
    // Taking the result as an optional lets field return either a plain double or an optional one;
    // a plain double simply counts as present.
    const std::optional<double> value = field(*row.light->quality);
    if (!value) return std::nullopt;
    // The narrowing comes last, after both tests for a missing value, so an absent metric stays
    // absent and does not turn into a number.
    return static_cast<float>(*value);
}

// Reads one element of an array that may be missing as a whole. N is deduced from the argument, so
// one helper serves arrays of different lengths, such as r and rfCes. The subscript is not
// checked: index must lie in 0 ... N - 1, which holds as long as the column's count is no larger
// than the array.
template <std::size_t N>
std::optional<double> element(const std::optional<std::array<double, N>>& values, int index) {
    if (!values) return std::nullopt;
    return (*values)[std::size_t(index)];
}

// A photometric quantity of --metrics; missing where the light's quantity
// has none.
template <std::optional<double> metrics::Photometry::*Field>
std::optional<float> photometric(const OutputRow& row, int) {
    // The photometry as a whole can be absent, and so can each quantity within it; both cases come
    // out as a missing value.
    if (!row.light->photometry) return std::nullopt;
    // The member to read is a template argument because Column::number is a plain function pointer
    // and cannot carry a captured value. Each instance is thus an ordinary function, and its index
    // parameter is unnamed because these columns hold a single value.
    const std::optional<double> value = (*row.light->photometry).*Field;
    if (!value) return std::nullopt;
    return static_cast<float>(*value);
}

// A hue-bin metric of --metrics, bin j of the 16; missing also for a bin
// that holds no sample.
template <std::optional<metrics::HueBinValues> metrics::QualityMetrics::*Bins>
std::optional<float> hueBin(const OutputRow& row, int j) {
    // The lambda may capture j since it is used up within this call to metric; only hueBin itself
    // has to fit the function pointer in Column.
    return metric(row, [j](const metrics::QualityMetrics& m) -> std::optional<double> {
        // Tests the set of bins as a whole. A single bin without a value is passed on as missing
        // by the return below.
        if (!(m.*Bins)) return std::nullopt;
        return (*(m.*Bins))[std::size_t(j)];
    });
}

// One of the CIE S 026 quantities of --metrics, of photoreceptor Alpha.
enum class AlphaValue { Quantity, Edi, Elr, Der };

template <metrics::AlphaOpic Alpha, AlphaValue Value>
std::optional<float> alphaOpic(const OutputRow& row, int) {
    // Nothing is captured: Alpha and Value are template arguments, fixed for each instance, so
    // every pairing used in kColumns is a function of its own.
    return metric(row, [](const metrics::QualityMetrics& m) -> std::optional<double> {
        if (!m.alphaOpic) return std::nullopt;
        const metrics::AlphaOpicQuantities& q = *m.alphaOpic;
        // Picks the photoreceptor's element by the enumerator's numeric value, so the order of
        // metrics::AlphaOpic must be the order in which these arrays are filled.
        const auto at = [](const std::array<double, metrics::kAlphaOpics>& values) {
            return values[std::size_t(Alpha)];
        };
        // The four quantities are not stored alike: two are optional arrays and two are always
        // there once alphaOpic is set.
        switch (Value) {
            case AlphaValue::Quantity:
                // The quantity and the EDI depend on the absolute level of the light, so a
                // relative light has neither; the test comes before the array is read.
                return q.quantity ? std::optional(at(*q.quantity)) : std::nullopt;
            case AlphaValue::Edi:
                return q.edi ? std::optional(at(*q.edi)) : std::nullopt;
            case AlphaValue::Elr:
                // The efficacy and the daylight ratio are quotients in which the light's scale
                // cancels, so they need no test for an absolute light.
                return at(q.elr);
            case AlphaValue::Der:
                return at(q.der);
        }
        // The cases above cover each enumerator and return; this gives the function a result for
        // any other value too.
        return std::nullopt;
    });
}

// A column of one CIE S 026 quantity.  Only mel-EDI is in the text table,
// wide enough for the heading and for up to 9999999.9 lx, far above daylight.
template <metrics::AlphaOpic Alpha, AlphaValue Value>
constexpr Column alphaColumn(std::string_view key) {
    // True for a single instance, melanopic with Edi. The others are marked notInText below, so
    // they appear in CSV and JSON alone.
    constexpr bool kShown = Alpha == metrics::AlphaOpic::Melanopic && Value == AlphaValue::Edi;
    // The width of 13 is the length of the heading "melanopic_edi"; 9999999.9 takes 9 places. All
    // twenty columns carry the pattern and width, though they matter only for the one in the text
    // table. The key is kept as a view, so it must be passed as text that lasts, such as a
    // literal.
    return {.key = key,
            .pattern = "0.0",
            .width = 13,
            .notInText = !kShown,
            .needs = mix::kNeedMelanopic,
            .number = alphaOpic<Alpha, Value>};
}
// Short names for the five photoreceptors, so that each entry in kColumns fits on one line.
constexpr auto kSCone = metrics::AlphaOpic::SCone;
constexpr auto kMCone = metrics::AlphaOpic::MCone;
constexpr auto kLCone = metrics::AlphaOpic::LCone;
constexpr auto kRhodopic = metrics::AlphaOpic::Rhodopic;
constexpr auto kMelanopic = metrics::AlphaOpic::Melanopic;

// The Annex E level of --metrics: preference, vividness or fidelity.
std::optional<std::string_view> annexE(const OutputRow& row, int index) {
    // Annex E levels can be absent although the other metrics are there, hence the second test;
    // the order matters, as annexE is reached through quality.
    if (!row.light->quality || !row.light->quality->annexE) return std::nullopt;
    const metrics::PriorityLevels& levels = *row.light->quality->annexE;
    // Maps the index to a priority in the order of kAnnexELabels; anything other than 0 or 1 is
    // taken as fidelity.
    const std::optional<int> level = index == 0   ? levels.preference
                                     : index == 1 ? levels.vividness
                                                  : levels.fidelity;
    if (!level) return std::nullopt;
    // Levels count from 1, so one is subtracted: vividness (index 1) at level 2 reads
    // kLevelNames[1][1], "V2". A level must lie in 1 ... 3. The view is of a literal, which meets
    // the rule that a Category's text lasts the program.
    return kLevelNames[std::size_t(index)][std::size_t(*level - 1)];
}

// Text widths: a name of up to 24 characters lines up (a light's name in the
// window has 10), a longer one is cut to 24, ending in "…".
// x and y lie in 0 ... 1 and u', v' below 1 for any light of positive power;
// the efficacy of radiation stays below 683 lm/W, a channel below 256; an
// area has the report's six digit places and the volume seven.
constexpr Column kColumns[] = {
    {.key = "name",
     .kind = CellKind::Text,
     .width = 24,
     .text = [](const OutputRow& row, int) -> std::optional<std::string_view> { return row.name; }},
    {.key = "x",
     .pattern = "0.#00",
     .width = 5,
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).x; }},
    {.key = "y",
     .pattern = "0.#00",
     .width = 5,
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).y; }},
    {.key = "un",
     .pattern = "0.0000",
     .width = 6,
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).un; }},
    {.key = "vn",
     .pattern = "0.0000",
     .width = 6,
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).vn; }},
    {.key = "efficacy",
     .pattern = "###",
     .width = 8,
     .unit = "lm/W",
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int) -> std::optional<float> {
         return colour(row).efficacy;
     }},
    {.key = "red",
     .kind = CellKind::Integer,
     .width = 3,
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).red; }},
    {.key = "green",
     .kind = CellKind::Integer,
     .width = 5,
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).green; }},
    {.key = "blue",
     .kind = CellKind::Integer,
     .width = 4,
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).blue; }},
    {.key = "areas",
     .count = 9,
     .labels = kAreaLabels,
     .pattern = "######",
     .width = 6,
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int level) -> std::optional<float> {
         // Level 0 is area10 and level 8 is area90, in step with kAreaLabels and the count of 9.
         return solid(row).area[std::size_t(level)];
     }},
    {.key = "volume",
     .pattern = "#######",
     .width = 7,
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return solid(row).volume; }},
    {.key = "capacity",
     .pattern = "0.00",
     .width = 8,
     .needs = mix::kNeedRating,
     .number = [](const OutputRow& row, int) -> std::optional<float> {
         return solid(row).capacity;
     }},
    // A measured light: the capacity of its 1-nm spectrum, and where it came from.
    {.key = "capacity_1nm",
     .pattern = "0.00",
     .width = 12,
     .needs = mix::kNeedFine,
     .number = [](const OutputRow& row, int) { return row.light->capacity1nm; }},
    {.key = "file",
     .kind = CellKind::Text,
     .jsonOnly = true,
     .text = [](const OutputRow& row, int) -> std::optional<std::string_view> {
         // A light given as 39 values has no measured input, so this pointer is null; the step_nm
         // and range_nm accessors make the same test before they read through it.
         if (!row.light->measured) return std::nullopt;
         return row.light->measured->file;
     }},
    {.key = "step_nm",
     .jsonOnly = true,
     .number = [](const OutputRow& row, int) -> std::optional<float> {
         if (!row.light->measured) return std::nullopt;
         return static_cast<float>(row.light->measured->stepNm);
     }},
    {.key = "range_nm",
     .count = 2,
     .labels = kRangeLabels,
     .jsonOnly = true,
     .number = [](const OutputRow& row, int end) -> std::optional<float> {
         if (!row.light->measured) return std::nullopt;
         // Index 0 gives the start of the range and index 1 its end, so JSON shows [first, last].
         return static_cast<float>(end == 0 ? row.light->measured->firstNm
                                            : row.light->measured->lastNm);
     }},
    // --metrics from here on (kFirstMetric, found by this key).  Text widths: a CCT where the
    // search finds one stays below 100000 K; Duv is a signed fraction; the
    // indices are at most 100, and R9 of a poor light far below -100.
    {.key = "cct",
     .pattern = "0",
     .width = 6,
     .unit = "K",
     .needs = mix::kNeedCctDuv,
     .number =
         [](const OutputRow& row, int) {
             return metric(row, [](const metrics::QualityMetrics& m) { return m.cct; });
         }},
    {.key = "duv",
     .pattern = "0.0000",
     .width = 7,
     .needs = mix::kNeedCctDuv,
     .number =
         [](const OutputRow& row, int) {
             return metric(row, [](const metrics::QualityMetrics& m) { return m.duv; });
         }},
    {.key = "ra",
     .pattern = "0.0",
     .width = 6,
     .needs = mix::kNeedCie13_3,
     .number =
         [](const OutputRow& row, int) {
             return metric(row, [](const metrics::QualityMetrics& m) { return m.ra; });
         }},
    {.key = "r",
     .count = 14,
     .labels = kRLabels,
     .notInText = true,
     .needs = mix::kNeedCie13_3,
     .number =
         [](const OutputRow& row, int i) {
             // The index is captured for the inner lambda alone. The outer one captures nothing,
             // which is what allows it to convert to the function pointer in Column.
             return metric(row, [i](const metrics::QualityMetrics& m) { return element(m.r, i); });
         }},
    {.key = "r9",
     .pattern = "0.0",
     .width = 6,
     .textOnly = true,
     .needs = mix::kNeedCie13_3,
     .number =
         [](const OutputRow& row, int) {
             // Index 8 is the ninth value, R9. The r column is left out of the text table and this
             // one appears only there, so each format shows R9 once.
             return metric(row, [](const metrics::QualityMetrics& m) { return element(m.r, 8); });
         }},
    {.key = "rf",
     .pattern = "0.0",
     .width = 5,
     .needs = mix::kNeedCie224,
     .number =
         [](const OutputRow& row, int) {
             return metric(row, [](const metrics::QualityMetrics& m) { return m.rf; });
         }},
    {.key = "rg",
     .pattern = "0.0",
     .width = 5,
     .needs = mix::kNeedCie224,
     .number =
         [](const OutputRow& row, int) {
             return metric(row, [](const metrics::QualityMetrics& m) { return m.rg; });
         }},
    {.key = "rf_h",
     .count = 16,
     .labels = kRfHLabels,
     .notInText = true,
     .needs = mix::kNeedCie224,
     .number = hueBin<&metrics::QualityMetrics::rfH>},
    {.key = "rcs_h",
     .count = 16,
     .labels = kRcsHLabels,
     .notInText = true,
     .needs = mix::kNeedCie224,
     .number = hueBin<&metrics::QualityMetrics::rcsH>},
    {.key = "rhs_h",
     .count = 16,
     .labels = kRhsHLabels,
     .notInText = true,
     .needs = mix::kNeedCie224,
     .number = hueBin<&metrics::QualityMetrics::rhsH>},
    // ANSI/IES TM-30-20: Rf,skin, the special fidelity indices, Annex E.
    {.key = "rf_skin",
     .notInText = true,
     .needs = mix::kNeedCie224,
     .number =
         [](const OutputRow& row, int) {
             return metric(row, [](const metrics::QualityMetrics& m) { return m.rfSkin; });
         }},
    {.key = "rf_ces",
     .count = 99,
     .labels = kRfCesLabels,
     .notInText = true,
     .needs = mix::kNeedCie224,
     .number =
         [](const OutputRow& row, int i) {
             return metric(row,
                           [i](const metrics::QualityMetrics& m) { return element(m.rfCes, i); });
         }},
    // In JSON an object of the three levels, which also head them in the
    // text table.
    {.key = "annex_e",
     .kind = CellKind::Category,
     .count = 3,
     .labels = kAnnexELabels,
     .members = kAnnexEMembers,
     .width = 10,
     .needs = mix::kNeedCie224,
     .text = annexE},
    // CIE S 026/E:2018, photoreceptor by photoreceptor: the alpha-opic
    // irradiance (mW/m2; of a radiance mW/(m2 sr), of a flux mW), equivalent
    // daylight illuminance (lx; cd/m2, lm), efficacy of luminous radiation
    // (mW/lm) and daylight efficacy ratio.
    alphaColumn<kSCone, AlphaValue::Quantity>("s_cone_irradiance"),
    alphaColumn<kSCone, AlphaValue::Edi>("s_cone_edi"),
    alphaColumn<kSCone, AlphaValue::Elr>("s_cone_elr"),
    alphaColumn<kSCone, AlphaValue::Der>("s_cone_der"),
    alphaColumn<kMCone, AlphaValue::Quantity>("m_cone_irradiance"),
    alphaColumn<kMCone, AlphaValue::Edi>("m_cone_edi"),
    alphaColumn<kMCone, AlphaValue::Elr>("m_cone_elr"),
    alphaColumn<kMCone, AlphaValue::Der>("m_cone_der"),
    alphaColumn<kLCone, AlphaValue::Quantity>("l_cone_irradiance"),
    alphaColumn<kLCone, AlphaValue::Edi>("l_cone_edi"),
    alphaColumn<kLCone, AlphaValue::Elr>("l_cone_elr"),
    alphaColumn<kLCone, AlphaValue::Der>("l_cone_der"),
    alphaColumn<kRhodopic, AlphaValue::Quantity>("rhodopic_irradiance"),
    alphaColumn<kRhodopic, AlphaValue::Edi>("rhodopic_edi"),
    alphaColumn<kRhodopic, AlphaValue::Elr>("rhodopic_elr"),
    alphaColumn<kRhodopic, AlphaValue::Der>("rhodopic_der"),
    alphaColumn<kMelanopic, AlphaValue::Quantity>("melanopic_irradiance"),
    alphaColumn<kMelanopic, AlphaValue::Edi>("melanopic_edi"),
    alphaColumn<kMelanopic, AlphaValue::Elr>("melanopic_elr"),
    alphaColumn<kMelanopic, AlphaValue::Der>("melanopic_der"),
    // What the light's values measure, and its photometry: an illuminance
    // of sunlight reaches some 1e5 lx, of a lamp's flux 1e5 lm and more.
    {.key = "quantity",
     .kind = CellKind::Text,
     .notInText = true,
     .text = [](const OutputRow& row, int) -> std::optional<std::string_view> {
         // The quantity has a value for every light, Relative if nothing else was set, so it
         // cannot tell whether metrics were asked for; the presence of the photometry does.
         if (!row.light->photometry) return std::nullopt;  // rated without --metrics
         return core::quantityName(row.light->quantity);
     }},
    {.key = "unit",
     .kind = CellKind::Text,
     .notInText = true,
     .text = [](const OutputRow& row, int) -> std::optional<std::string_view> {
         // Depends on the quantity alone: a relative light has no SI unit to show, so the cell is
         // left missing.
         if (!core::isAbsolute(row.light->quantity)) return std::nullopt;
         return core::siUnit(row.light->quantity);
     }},
    {.key = "illuminance",
     .notInText = true,
     .number = photometric<&metrics::Photometry::illuminance>},
    {.key = "luminance", .notInText = true, .number = photometric<&metrics::Photometry::luminance>},
    {.key = "luminous_flux",
     .notInText = true,
     .number = photometric<&metrics::Photometry::luminousFlux>},
    {.key = "photometric",
     .pattern = "0.0",
     .width = 11,
     .textOnly = true,
     .number =
         [](const OutputRow& row, int) {
             // Tries the three quantities in turn and shows the first that is present. For a light
             // with a luminance, the illuminance comes back empty and the next step supplies the
             // value. The 0 only fills the index parameter, which photometric ignores.
             const auto value = photometric<&metrics::Photometry::illuminance>(row, 0);
             if (value) return value;
             const auto luminance = photometric<&metrics::Photometry::luminance>(row, 0);
             // The luminous flux comes last and is returned as it is, so a light with none of the
             // three gives a missing value.
             return luminance ? luminance : photometric<&metrics::Photometry::luminousFlux>(row, 0);
         }},
    {.key = "ppfd", .notInText = true, .number = photometric<&metrics::Photometry::ppfd>},
    {.key = "reported",
     .kind = CellKind::Readings,
     .jsonOnly = true,
     .readings = [](const OutputRow& row) -> const files::Readings* {
         // A measured light whose file states nothing beside the spectrum is treated like one that
         // was not measured: both give null, not an empty set of pairs.
         if (!row.light->measured || row.light->measured->measurement.reported.empty())
             return nullptr;
         // Points into the measured input that the light shares in owning, so the pointer must not
         // be kept beyond the light.
         return &row.light->measured->measurement.reported;
     }},
};

// The boundary is given by key and not by position, so a column added before cct moves it along by
// itself.
constexpr std::string_view kFirstMetricKey = "cct";

// The first column of --metrics: the one of kFirstMetricKey.
constexpr std::size_t kFirstMetric = [] {
    // The bound is tested before the element is read, so a key that is not in the table ends the
    // search at the table's size. With sixteen columns from name to range_nm ahead of cct, the
    // result is 16.
    std::size_t i = 0;
    while (i < std::size(kColumns) && kColumns[i].key != kFirstMetricKey) ++i;
    return i;
}();
// A renamed or removed cct column would leave the search at the table's size; this stops the build
// then, before outputColumns could hand out the metric columns without --metrics.
static_assert(kFirstMetric < std::size(kColumns), "the columns of --metrics start at cct");

}  // namespace

// Returns a view of the constant table, so nothing is allocated and the span stays valid for the
// whole program. The cut is a single position: a column shown without --metrics must stand before
// cct, and one that needs --metrics at cct or after it.
std::span<const Column> outputColumns(bool metrics) {
    const std::span<const Column> all = kColumns;
    // Without metrics this is the first kFirstMetric entries, indices 0 to 15, ending with
    // range_nm. Which of them a format shows is still up to the writer, through jsonOnly, textOnly
    // and notInText.
    return metrics ? all : all.first(kFirstMetric);
}

}  // namespace tinta::rate
