// rate/columns.cpp
#include "rate/columns.h"

#include <array>

namespace tinta::rate {
namespace {

constexpr std::array<std::string_view, 9> kAreaLabels = {
    "area10", "area20", "area30", "area40", "area50", "area60", "area70", "area80", "area90"};

constexpr std::array<std::string_view, 2> kRangeLabels = {"first_nm", "last_nm"};

const core::LightColorimetry& colour(const OutputRow& row) { return row.light->colorimetry; }
const core::SolidSummary& solid(const OutputRow& row) { return row.light->summary; }

// Text widths: a name as long as a light's name in the window (10
// characters) lines up, a longer one pushes the rest of its row right.
// x and y lie in 0 ... 1 and u', v' below 1 for any light of positive power;
// the efficacy of radiation stays below 683 lm/W, a channel below 256; an
// area has the report's six digit places and the volume seven.
const Column kColumns[] = {
    {.key = "name",
     .kind = CellKind::Text,
     .width = 10,
     .text = [](const OutputRow& row) -> std::optional<std::string_view> { return row.name; }},
    {.key = "x",
     .pattern = "0.#00",
     .width = 5,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).x; }},
    {.key = "y",
     .pattern = "0.#00",
     .width = 5,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).y; }},
    {.key = "un",
     .pattern = "0.0000",
     .width = 6,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).un; }},
    {.key = "vn",
     .pattern = "0.0000",
     .width = 6,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).vn; }},
    {.key = "efficacy",
     .pattern = "###",
     .width = 8,
     .number = [](const OutputRow& row, int) -> std::optional<float> {
         return colour(row).efficacy;
     }},
    {.key = "red",
     .kind = CellKind::Integer,
     .width = 3,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).red; }},
    {.key = "green",
     .kind = CellKind::Integer,
     .width = 5,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).green; }},
    {.key = "blue",
     .kind = CellKind::Integer,
     .width = 4,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return colour(row).blue; }},
    {.key = "areas",
     .count = 9,
     .labels = kAreaLabels,
     .pattern = "######",
     .width = 6,
     .number = [](const OutputRow& row, int level) -> std::optional<float> {
         return solid(row).area[std::size_t(level)];
     }},
    {.key = "volume",
     .pattern = "#######",
     .width = 7,
     .number = [](const OutputRow& row, int) -> std::optional<float> { return solid(row).volume; }},
    {.key = "capacity",
     .pattern = "0.00",
     .width = 8,
     .number = [](const OutputRow& row, int) -> std::optional<float> {
         return solid(row).capacity;
     }},
    // A measured light: the capacity of its 1-nm spectrum, and where it came from.
    {.key = "capacity_1nm",
     .pattern = "0.00",
     .width = 12,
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
         return row.light->measured->stepNm;
     }},
    {.key = "range_nm",
     .count = 2,
     .labels = kRangeLabels,
     .jsonOnly = true,
     .number = [](const OutputRow& row, int end) -> std::optional<float> {
         if (!row.light->measured) return std::nullopt;
         return end == 0 ? row.light->measured->firstNm : row.light->measured->lastNm;
     }},
};

}  // namespace

std::span<const Column> outputColumns() { return kColumns; }

}  // namespace tinta::rate
