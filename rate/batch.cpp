// rate/batch.cpp
#include "rate/batch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <new>

#include "core/rating.h"
#include "core/readings.h"
#include "core/resample.h"
#include "files/gamut_export.h"
#include "files/measured/companion.h"
#include "rate/output.h"

namespace tinta::rate {
namespace {

// Turns one entry into an Outcome: its spectrum is taken as given or loaded from its file, rated,
// rated again at 1 nm if measured, given metrics on request, and its gamut file is written last. A
// step that fails sets problem and returns at once, so later steps can rely on earlier ones.
// Remarks that are not failures collect in note, joined by "; ". rateEntry wraps the whole path
// and turns exceptions into problems.
void addNote(Outcome& outcome, const std::string& note) {
    outcome.note += (outcome.note.empty() ? "" : "; ") + note;
}

// "the gamut at L* 50, 60 folds onto a line: their areas are taken as 0",
// for the levels marked collapsed; what names the analysis ("" or " at 1 nm").
void noteCollapsed(Outcome& outcome, const core::SolidSummary& summary, std::string_view what) {
    if (summary.collapsed == 0) return;
    std::string levels;
    int shown = 0;
    for (int n = 1; n <= core::kLevels; ++n) {
        if ((summary.collapsed >> (n - 1) & 1u) == 0) continue;
        levels += (shown++ == 0 ? "" : ", ") + std::to_string(10 * n);
    }
    addNote(outcome, "the gamut" + std::string(what) + " at L* " + levels +
                         (shown == 1 ? " folds onto a line: its area is taken as 0"
                                     : " folds onto a line: their areas are taken as 0"));
}

std::string luxText(double lux) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, lux, std::chars_format::general, 6).ptr;
    return std::string(text, end) + " lx";
}

// The light as the user's choice takes it when its file gives no absolute
// quantity: spectrum and measured scaled alike to the chosen unit or
// illuminance.  Returns the light's quantity; a choice that does not apply
// to the light gets a note.
core::SpectralQuantity applyChoice(const QuantityChoice& choice, core::Spectrum& spectrum,
                                   std::shared_ptr<const MeasuredInput>& measured,
                                   Outcome& outcome) {
    const core::SpectralQuantity stated =
        measured ? measured->quantity : core::SpectralQuantity::Relative;
    const bool chosen = choice.illuminanceLx || core::isAbsolute(choice.unit.quantity);
    if (!chosen) return stated;
    if (core::isAbsolute(stated)) {
        addNote(outcome, "its file gives it as " + std::string(core::quantityName(stated)) +
                             ", which --quantity, --unit and --illuminance leave as it is");
        return stated;
    }
    const LightScale scale =
        scaleOf(stated, measured ? measured->oneNm : metrics::oneNmFromBands(spectrum), choice);
    if (!core::isAbsolute(scale.quantity)) {
        addNote(outcome, "it has no luminous power to scale to --illuminance: taken as relative");
        return scale.quantity;
    }
    scaleValues(spectrum, scale.factor);
    if (measured) {
        auto scaled = std::make_shared<MeasuredInput>(*measured);
        scaleValues(scaled->oneNm, scale.factor);
        scaled->quantity = scale.quantity;
        measured = std::move(scaled);
    }
    return scale.quantity;
}

// With metrics, or for a file that states an illuminance (to check it), the
// light's photometry.
void addPhotometry(Outcome& outcome, const MeasuredInput* measured,
                   const core::OneNmSpectrum& oneNm, bool metrics) {
    const metrics::Photometry photometry = metrics::photometryOf(oneNm, outcome.rated->quantity);
    if (metrics) outcome.rated->photometry = photometry;
    if (!measured || !measured->measurement.statedIlluminanceLx || !photometry.illuminance) return;
    // A unit off by 1000, or a file whose spectrum is not what its meter
    // read: not a failure, but the user must know.
    const double stated = *measured->measurement.statedIlluminanceLx;
    if (std::abs(*photometry.illuminance - stated) > 0.01 * std::abs(stated)) {
        addNote(outcome, "the file states an illuminance of " + luxText(stated) +
                             ", its spectrum gives " + luxText(*photometry.illuminance) +
                             ": check the file and its unit");
    }
}

Outcome rateChecked(const LightInput& light, const std::filesystem::path& luvTarget,
                    const core::ObserverTables& tables, const core::LevelRatio& ratios,
                    bool metrics, bool keepStore, const QuantityChoice& choice) {
    Outcome outcome;
    if (light.problem) {
        outcome.problem = light.problem;
        return outcome;
    }
    core::Spectrum spectrum = light.spectrum;
    std::shared_ptr<const MeasuredInput> measured = light.measured;
    if (!light.file.empty()) {
        // A stored light with its measurement beside it is rated from that,
        // as the measured file would be.
        files::StoredLight stored = files::storedLightOf(light.file, light.spectrum);
        if (stored.measurement) {
            measured = measuredInput(std::move(*stored.measurement), stored.companion.string());
            spectrum = measured->bands;
        }
        if (!stored.note.empty()) addNote(outcome, stored.note);
    }
    // A measured light's negative readings were set to 0 as it was read.
    if (const std::size_t negative = core::zeroNegatives(spectrum); negative > 0) {
        if (std::all_of(spectrum.begin(), spectrum.end(), [](float v) { return v == 0; })) {
            outcome.problem =
                core::fail("cannot be rated: the light has no power: every value is 0 or negative");
            return outcome;
        }
        addNote(outcome, core::negativesNote(negative));
    }
    const core::SpectralQuantity quantity = applyChoice(choice, spectrum, measured, outcome);
    // An absolute light is rated as the window rates it once imported: on
    // its band means scaled so that the largest is 100.  In its SI unit the
    // display colour's floor would make a dim light white.
    auto rating = core::rateLight(
        core::isAbsolute(quantity) ? files::scaledToHundred(spectrum) : spectrum, tables, ratios);
    if (!rating.ok()) {
        outcome.problem = core::fail("cannot be rated: " + rating.error().message);
        return outcome;
    }
    outcome.rated = RatedLight{
        rating.value().colorimetry, rating.value().summary, {}, {}, {}, quantity, spectrum, {}};
    if (keepStore) {
        outcome.rated->store = std::make_shared<const core::GamutStore>(rating.value().store);
    }
    noteCollapsed(outcome, rating.value().summary, "");
    if (measured) {
        auto fine = core::rateFineLight(core::oneNmBins(measured->oneNm), tables, ratios);
        if (!fine.ok()) {
            outcome.rated.reset();
            outcome.problem = core::fail("cannot be rated at 1 nm: " + fine.error().message);
            return outcome;
        }
        outcome.rated->capacity1nm = fine.value().summary.capacity;
        noteCollapsed(outcome, fine.value().summary, " at 1 nm");
        outcome.rated->measured = measured;
        for (const std::string& warning : measured->warnings) addNote(outcome, warning);
    }
    const bool statesIlluminance = measured && measured->measurement.statedIlluminanceLx;
    if (metrics || statesIlluminance) {
        const core::OneNmSpectrum oneNm =
            measured ? measured->oneNm : metrics::oneNmFromBands(spectrum);
        if (metrics) {
            outcome.rated->quality = metrics::computeMetrics(oneNm, {}, outcome.rated->quantity);
            if (measured) {
                metrics::withholdCctMetrics(*outcome.rated->quality, measured->firstNm,
                                            measured->lastNm);
            }
            if (!outcome.rated->quality->reason.empty())
                addNote(outcome, outcome.rated->quality->reason);
        }
        addPhotometry(outcome, measured.get(), oneNm, metrics);
    }
    if (luvTarget.empty()) return outcome;
    auto written = files::writeGamutFile(luvTarget, rating.value().store);
    if (!written.ok()) {
        outcome.problem = written.error();
    } else {
        outcome.luvKept = written.value() == files::GamutWrite::AlreadyThere;
    }
    return outcome;
}

}  // namespace

Outcome rateEntry(const LightInput& light, const std::filesystem::path& luvTarget,
                  const core::ObserverTables& tables, const core::LevelRatio& ratios, bool metrics,
                  bool keepStore, const QuantityChoice& quantity) {
    try {
        return rateChecked(light, luvTarget, tables, ratios, metrics, keepStore, quantity);
    } catch (const std::bad_alloc&) {
        Outcome outcome;
        outcome.problem = core::fail("cannot be rated: out of memory");
        return outcome;
    } catch (const std::exception& e) {
        Outcome outcome;
        outcome.problem = core::fail(std::string("cannot be rated: ") + e.what());
        return outcome;
    }
}

std::string outcomeMessage(const LightInput& light, const Outcome& outcome) {
    if (!outcome.problem && outcome.note.empty()) return {};  // the usual light
    const std::string where = (light.line > 0 || light.measured) && !light.name.empty()
                                  ? light.origin() + ": " + light.name
                                  : light.origin();
    if (outcome.problem) {
        // The file layer's messages name the file already.
        const bool named =
            light.line == 0 && outcome.problem->message.find(light.source) != std::string::npos;
        return oneLine(named ? outcome.problem->message : where + ": " + outcome.problem->message) +
               '\n';
    }
    return oneLine(where + ": note: " + outcome.note) + '\n';
}

}  // namespace tinta::rate
