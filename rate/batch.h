// rate/batch.h
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/colorimetry.h"
#include "core/records.h"
#include "core/solid.h"
#include "rate/light_input.h"

namespace tinta::rate {

// What the output shows of one rated light.
struct RatedLight {
    core::LightColorimetry colorimetry;
    core::SolidSummary summary;
    std::optional<float> capacity1nm;               // set for a measured light
    std::shared_ptr<const MeasuredInput> measured;  // its file, step and range
};

// The outcome for one input entry.
struct Outcome {
    std::optional<RatedLight> rated;  // empty when the light could not be read or rated
    std::string problem;              // a failure, for stderr; empty when none
    std::string note;                 // a remark that is not a failure; empty when none
    bool luvKept = false;             // its gamut file was there already and is left unchanged
};

struct BatchSettings {
    int jobs = 1;  // worker threads, at least 1
    // When set, each rated light's gamut file (luvFileName) is written there,
    // unless one of that name exists already (luvKept) or an earlier light
    // of the batch has the same file name (a note says so).
    std::optional<std::filesystem::path> luvFolder;
    // Called on the calling thread about ten times a second while the batch
    // runs and once at the end, with the number of entries done.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

// Reads (where the entry names a spectrum file) and rates every entry with
// core::rateLight, on settings.jobs threads; outcome i belongs to lights[i].
// An entry with its problem set is passed through as a failure.
[[nodiscard]] std::vector<Outcome> rateBatch(const std::vector<LightInput>& lights,
                                             const core::ObserverTables& tables,
                                             const core::LevelRatio& ratios,
                                             const BatchSettings& settings);

}  // namespace tinta::rate
