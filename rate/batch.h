// rate/batch.h
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/colorimetry.h"
#include "core/records.h"
#include "core/solid.h"
#include "core/spectral_quantity.h"
#include "metrics/photometry.h"
#include "metrics/quality_metrics.h"
#include "rate/light_input.h"
#include "rate/quantity_choice.h"

namespace tinta::rate {

// What the output shows of one rated light.
struct RatedLight {
    core::LightColorimetry colorimetry;
    core::SolidSummary summary;
    std::optional<float> capacity1nm;                // set for a measured light
    std::shared_ptr<const MeasuredInput> measured;   // its file, step and range
    std::optional<metrics::QualityMetrics> quality;  // with --metrics
    // What the light's values measure, in the quantity's SI unit.
    core::SpectralQuantity quantity = core::SpectralQuantity::Relative;
    core::Spectrum bands{};                           // the 39 values rated
    std::shared_ptr<const core::GamutStore> store{};  // with keepStore: the gamut's points
    std::optional<metrics::Photometry> photometry{};  // with --metrics
};

// The outcome for one input entry.
struct Outcome {
    std::optional<RatedLight> rated;  // empty when the light could not be read or rated
    core::Problem problem;            // a failure, for stderr; none when it was rated
    std::string note;                 // a remark that is not a failure; empty when none
    bool luvKept = false;             // its gamut file was there already and is left unchanged
};

// Reads (where the entry names a spectrum file) and rates one entry with
// core::rateLight (a measured light also at 1 nm, for capacity1nm, its
// warnings becoming the note); an entry with its problem set is passed
// through as a failure.  When luvTarget is not empty, the light's gamut file is written
// there unless a file is there already (luvKept).  With metrics also the
// standard colour-quality metrics (metrics::computeMetrics): of the 1-nm
// spectrum of a measured light, else of the 39 values as point samples;
// where one is undefined, the note says why.  A light its file does not give
// as absolute is taken as quantity says (its values scaled to that
// quantity's SI unit, or to its illuminance) before it is rated.  With
// metrics, and for a light whose file states an illuminance, its photometry;
// a stated illuminance more than 1 % from the spectrum's gets a note naming
// both.  Never throws: running out of
// memory, or any other surprise, becomes this light's problem.
// With keepStore the rated light also holds its gamut's points (for the
// light's page).
[[nodiscard]] Outcome rateEntry(const LightInput& light, const std::filesystem::path& luvTarget,
                                const core::ObserverTables& tables, const core::LevelRatio& ratios,
                                bool metrics = false, bool keepStore = false,
                                const QuantityChoice& quantity = {});

// The lines an outcome gives on stderr, each ending in a newline: its
// problem, or its note, after where the light is ("lamps.csv:12: lamp: ");
// empty for a light rated without a remark.
[[nodiscard]] std::string outcomeMessage(const LightInput& light, const Outcome& outcome);

}  // namespace tinta::rate
