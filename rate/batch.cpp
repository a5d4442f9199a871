// rate/batch.cpp
#include "rate/batch.h"

#include <set>

#include "core/rating.h"
#include "files/gamut_export.h"
#include "files/spd_file.h"
#include "rate/parallel.h"
#include "rate/safe_name.h"

namespace tinta::rate {
namespace {

// Entries are handed out in small runs so that the shared counter is not
// contended, yet the last runs still spread over every thread.
constexpr std::size_t kRun = 8;

// The gamut file of each entry, empty for none: the first entry of a file
// name gets it, later ones a note.
std::vector<std::filesystem::path> luvTargets(const std::vector<LightInput>& lights,
                                              const std::filesystem::path& folder,
                                              std::vector<Outcome>& outcomes) {
    std::vector<std::filesystem::path> targets(lights.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        if (!lights[i].problem.empty()) continue;
        std::string fileName = luvFileName(lights[i].name);
        if (taken.insert(fileName).second) {
            targets[i] = folder / fileName;
        } else {
            outcomes[i].note = "an earlier light of this batch has the gamut file " + fileName +
                               "; this light's is not written";
        }
    }
    return targets;
}

void rateOne(const LightInput& light, const std::filesystem::path& luvTarget,
             const core::ObserverTables& tables, const core::LevelRatio& ratios, Outcome& outcome) {
    if (!light.problem.empty()) {
        outcome.problem = light.problem;
        return;
    }
    core::Spectrum spectrum = light.spectrum;
    if (!light.file.empty()) {
        auto loaded = files::loadSpectrumFile(light.file);
        if (!loaded.ok()) {
            outcome.problem = loaded.error().message;
            return;
        }
        spectrum = loaded.value();
    }
    auto rating = core::rateLight(spectrum, tables, ratios);
    if (!rating.ok()) {
        outcome.problem = "cannot be rated: " + rating.error().message;
        return;
    }
    outcome.rated = RatedLight{rating.value().colorimetry, rating.value().summary, {}, {}};
    if (light.measured) {
        auto fine = core::rateFineLight(light.measured->oneNmBins, tables, ratios);
        if (!fine.ok()) {
            outcome.rated.reset();
            outcome.problem = "cannot be rated at 1 nm: " + fine.error().message;
            return;
        }
        outcome.rated->capacity1nm = fine.value().summary.capacity;
        outcome.rated->measured = light.measured;
        for (const std::string& warning : light.measured->warnings) {
            outcome.note += (outcome.note.empty() ? "" : "; ") + warning;
        }
    }
    if (luvTarget.empty()) return;
    auto written = files::writeGamutFile(luvTarget, rating.value().store);
    if (!written.ok()) {
        outcome.problem = written.error().message;
    } else {
        outcome.luvKept = written.value() == files::GamutWrite::AlreadyThere;
    }
}

}  // namespace

std::vector<Outcome> rateBatch(const std::vector<LightInput>& lights,
                               const core::ObserverTables& tables, const core::LevelRatio& ratios,
                               const BatchSettings& settings) {
    const std::size_t total = lights.size();
    std::vector<Outcome> outcomes(total);
    std::vector<std::filesystem::path> targets =
        settings.luvFolder ? luvTargets(lights, *settings.luvFolder, outcomes)
                           : std::vector<std::filesystem::path>(total);

    std::function<void(std::size_t)> progress;
    if (settings.progress) {
        progress = [&](std::size_t done) { settings.progress(done, total); };
    }
    parallelFor(
        total, settings.jobs, kRun,
        [&](std::size_t i) { rateOne(lights[i], targets[i], tables, ratios, outcomes[i]); },
        progress);
    if (settings.progress) settings.progress(total, total);
    return outcomes;
}

}  // namespace tinta::rate
