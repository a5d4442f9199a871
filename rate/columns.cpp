// rate/columns.cpp
#include "rate/columns.h"

#include <array>

namespace tinta::rate {
namespace {

constexpr std::array<std::string_view, 9> kAreaLabels = {
    "area10", "area20", "area30", "area40", "area50", "area60", "area70", "area80", "area90"};

constexpr std::array<std::string_view, 2> kRangeLabels = {"first_nm", "last_nm"};

constexpr std::array<std::string_view, 14> kRLabels = {
    "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", "r13", "r14"};
constexpr std::array<std::string_view, 16> kRfHLabels = {
    "rf_h1", "rf_h2",  "rf_h3",  "rf_h4",  "rf_h5",  "rf_h6",  "rf_h7",  "rf_h8",
    "rf_h9", "rf_h10", "rf_h11", "rf_h12", "rf_h13", "rf_h14", "rf_h15", "rf_h16"};
constexpr std::array<std::string_view, 16> kRcsHLabels = {
    "rcs_h1", "rcs_h2",  "rcs_h3",  "rcs_h4",  "rcs_h5",  "rcs_h6",  "rcs_h7",  "rcs_h8",
    "rcs_h9", "rcs_h10", "rcs_h11", "rcs_h12", "rcs_h13", "rcs_h14", "rcs_h15", "rcs_h16"};
constexpr std::array<std::string_view, 16> kRhsHLabels = {
    "rhs_h1", "rhs_h2",  "rhs_h3",  "rhs_h4",  "rhs_h5",  "rhs_h6",  "rhs_h7",  "rhs_h8",
    "rhs_h9", "rhs_h10", "rhs_h11", "rhs_h12", "rhs_h13", "rhs_h14", "rhs_h15", "rhs_h16"};

const core::LightColorimetry& colour(const OutputRow& row) { return row.light->colorimetry; }
const core::SolidSummary& solid(const OutputRow& row) { return row.light->summary; }

// A metric of --metrics, in single precision like every other output value;
// missing where the light has none.
template <class Field>
std::optional<float> metric(const OutputRow& row, Field field) {
    if (!row.light->quality) return std::nullopt;
    const std::optional<double> value = field(*row.light->quality);
    if (!value) return std::nullopt;
    return static_cast<float>(*value);
}

template <std::size_t N>
std::optional<double> element(const std::optional<std::array<double, N>>& values, int index) {
    if (!values) return std::nullopt;
    return (*values)[std::size_t(index)];
}

// A hue-bin metric of --metrics, bin j of the 16.
template <std::optional<std::array<double, metrics::kHueBins>> metrics::QualityMetrics::*Bins>
std::optional<float> hueBin(const OutputRow& row, int j) {
    return metric(row, [j](const metrics::QualityMetrics& m) { return element(m.*Bins, j); });
}

// Text widths: a name of up to 24 characters lines up (a light's name in the
// window has 10), a longer one is cut to 24, ending in "…".
// x and y lie in 0 ... 1 and u', v' below 1 for any light of positive power;
// the efficacy of radiation stays below 683 lm/W, a channel below 256; an
// area has the report's six digit places and the volume seven.
const Column kColumns[] = {
    {.key = "name",
     .kind = CellKind::Text,
     .width = 24,
     .text = [](const OutputRow& row) -> std::optional<std::string_view> { return row.name; }},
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
     .text = [](const OutputRow& row) -> std::optional<std::string_view> {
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
         return static_cast<float>(end == 0 ? row.light->measured->firstNm
                                            : row.light->measured->lastNm);
     }},
    // --metrics from here on (kFirstMetric).  Text widths: a CCT where the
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
             return metric(row, [i](const metrics::QualityMetrics& m) { return element(m.r, i); });
         }},
    {.key = "r9",
     .pattern = "0.0",
     .width = 6,
     .textOnly = true,
     .needs = mix::kNeedCie13_3,
     .number =
         [](const OutputRow& row, int) {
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
    {.key = "melanopic_der",
     .notInText = true,
     .needs = mix::kNeedMelanopic,
     .number =
         [](const OutputRow& row, int) {
             return metric(row, [](const metrics::QualityMetrics& m) { return m.melanopicDer; });
         }},
};

constexpr std::size_t kFirstMetric = 16;

}  // namespace

std::span<const Column> outputColumns(bool metrics) {
    const std::span<const Column> all = kColumns;
    return metrics ? all : all.first(kFirstMetric);
}

}  // namespace tinta::rate
