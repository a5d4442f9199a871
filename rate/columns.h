// rate/columns.h
#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "mix/rating.h"
#include "rate/batch.h"

namespace tinta::rate {

// One light as the output shows it.
struct OutputRow {
    std::string_view name;
    const RatedLight* light = nullptr;
};

enum class CellKind {
    Text,      // a name: a JSON string, a CSV cell made safe, left-aligned text
    Real,      // a float: the shortest text that reads back as it (CSV, JSON)
    Integer,   // a whole number such as a display channel
    Category,  // one of a fixed set of words (Annex E's P1 ... F3): text, as a
               // Text column shows it, from storage that lasts the program
    Readings,  // key and text pairs: a JSON object of strings, in JSON only
};

// One column of tinta-rate's output, in the order the columns are shown.  The
// text, CSV and JSON writers all walk outputColumns(); a new output value is
// one more entry there.  A value may be missing for a light (a metric that
// does not apply): JSON null, an empty CSV cell, blanks in the text table.
struct Column {
    std::string_view key = {};  // the JSON key; the CSV and text heading when count is 1
    CellKind kind = CellKind::Real;
    // Values in the column: above 1 a JSON array under key and one CSV and
    // text column each, headed by labels[i] (area10 ... area90).
    int count = 1;
    std::span<const std::string_view> labels = {};
    // With count above 1: in JSON an object of these members instead of an
    // array (annex_e: preference, vividness, fidelity).
    std::span<const std::string_view> members = {};
    // Text table: the report pattern of a Real ("0.#00"), and the column's
    // fixed width, from what its values can be, so the table streams.
    std::string_view pattern = {};
    int width = 0;
    // Text table: the unit after the heading ("lm/W", "K"); the column is
    // made as wide as its heading.  A Text column's longer values are cut
    // to width, ending in "…".
    std::string_view unit = {};
    // Only in JSON: what a measured light's file was (file, step, range).
    bool jsonOnly = false;
    // Only in the text table (R9 of --metrics), or everywhere but there (the
    // other special indices, the hue bins, mel-DER).
    bool textOnly = false;
    bool notInText = false;
    // What of a light's rating the value comes from (mix::Need bits), so
    // that the mix designer rates only what a key it searches on needs;
    // everything unless the column says less.
    unsigned needs = mix::kNeedAll;
    // The value: text(row, i) for the i-th value of a Text or Category
    // column, number(row, i) for the others.
    std::optional<std::string_view> (*text)(const OutputRow& row, int index) = nullptr;
    std::optional<float> (*number)(const OutputRow& row, int index) = nullptr;
    // The pairs of a Readings column; null when the light has none.
    const files::Readings* (*readings)(const OutputRow& row) = nullptr;
};

// name, x, y, un, vn, efficacy, red, green, blue, areas (area10 ... area90),
// volume, capacity, capacity_1nm; in JSON also file, step_nm and range_nm
// ([first, last]).  The last four are missing for a light given as 39 values.
// With metrics then also cct, duv, ra, r (r1 ... r14), rf, rg, rf_h
// (rf_h1 ... rf_h16), rcs_h (rcs_h1 ... rcs_h16, in %), rhs_h (rhs_h1 ...
// rhs_h16), rf_skin, rf_ces (rf_ces1 ... rf_ces99), annex_e (an object of
// preference, vividness and fidelity: annex_e_preference ... in CSV) and the
// twenty CIE S 026 quantities s_cone_irradiance, s_cone_edi, s_cone_elr,
// s_cone_der, m_cone_..., l_cone_..., rhodopic_..., melanopic_...,
// missing where undefined (the irradiance and EDI for a relative light),
// quantity, unit (W/m2/nm, W/sr/m2/nm, W/nm, missing for a relative light),
// illuminance (lx), luminance (cd/m2), luminous_flux (lm), ppfd (µmol/m2/s),
// each missing unless the quantity is its own, and in JSON reported, what
// the file states beside the spectrum; the
// text table shows cct, duv, ra, r9, rf, rg, the three Annex E levels and
// melanopic_edi and photometric (whichever of illuminance, luminance
// and luminous_flux the light has).
[[nodiscard]] std::span<const Column> outputColumns(bool metrics = false);

}  // namespace tinta::rate
