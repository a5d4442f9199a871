/*
 * Works out the metrics of one light in stages, where a stage that fails returns what is known so
 * far together with a reason. The light is reduced once to tristimulus sums, which both rendering
 * methods share. Their 2-degree white gives the chromaticity, that gives CCT and Duv, and these
 * decide whether a reference can be made to compare the samples with. A light given in bands is
 * resampled to 1 nm and takes the same path, while withholdCctMetrics works on a finished result.
 */
#include "metrics/quality_metrics.h"

#include <cmath>

#include "core/display_format.h"
#include "metrics/cct_ohno.h"
#include "metrics/cct_robertson.h"
#include "metrics/cie13_3.h"
#include "metrics/reference_illuminant.h"
#include "metrics/sample_sums.h"

namespace tinta::metrics {
namespace {

// The range where CIE 13.3 and CIE 224 define their references.
constexpr double kMinimumKelvin = 1000;
constexpr double kMaximumKelvin = 25000;
constexpr double kMaximumDuv = 0.05;

constexpr const char* kRenderingUndefined =
    "Ra, R1-R14, Rf, Rg, the hue bins and the samples' fidelity are undefined";

// ANSI/IES TM-30-20: Rf,skin, the mean of the special fidelity indices of
// the two skin samples, CES 15 and CES 18.
constexpr int kSkinSamples[] = {15 - 1, 18 - 1};

}  // namespace

// CCT is tested first, so a light outside both ranges is told only about its CCT. Both limits are
// inclusive: exactly 25000 K or a Duv of exactly 0.05 passes.
std::string outOfRange(double cct, double duv) {
    if (cct < kMinimumKelvin || cct > kMaximumKelvin)
        return "CCT " + core::formatDisplay(cct, "0") +
               " K is outside 1000-25000 K: " + kRenderingUndefined;
    if (std::fabs(duv) > kMaximumDuv) {
        // Enough digits to show it beyond: 0.0500 would not (0.050004).
        std::string pattern = "0.0000";
        // Adds a decimal until the rounded value exceeds the limit. For 0.050004, scales 1e4 and
        // 1e5 both round to 0.05, and 1e6 gives 0.050004, so six decimals are printed. The bound
        // on scale ends the loop at ten decimals.
        for (double scale = 1e4;
             scale < 1e10 && std::round(std::fabs(duv) * scale) / scale <= kMaximumDuv;
             scale *= 10) {
            pattern += '0';
        }
        return "Duv " + core::formatDisplay(duv, pattern) +
               " is beyond +-0.05 (too far from white light): " + kRenderingUndefined;
    }
    return {};
}

QualityMetrics computeMetrics(LightSpan light, MetricChoice choice,
                              core::SpectralQuantity quantity) {
    QualityMetrics metrics;
    // Checked before any sum is made, since a single NaN or infinity would spread into the sums
    // and from there into every metric.
    for (const float value : light) {
        if (!std::isfinite(value)) {
            metrics.reason = "the spectrum holds a value that is not a finite number: no metric";
            return metrics;
        }
    }
    const SampleSums test = sumsOfLight(light);
    const Xyz& white = test.white2;
    // Both observers need power: CIE 13.3 rests on the 2-degree sums and CIE 224 on the 10-degree
    // ones.
    if (!(white.Y > 0) || !(test.white10.Y > 0)) {
        metrics.reason = "the light has no luminous power (Y <= 0): no metric";
        return metrics;
    }
    // The five CIE S 026 sums are dot products of their own over the 401
    // wavelengths, apart from the samples' sums.
    if (choice.melanopic) {
        const AlphaOpicSums alpha = alphaOpicSums(light);
        if (alpha.luminous > 0) metrics.alphaOpic = alphaOpicQuantities(alpha, quantity);
    }

    const auto [u, v] = cie1960Uv(white.X, white.Y, white.Z);
    const std::optional<CctDuv> found = cctDuvOhno2013(u, v);
    if (!found) {
        metrics.reason = "no correlated colour temperature: the chromaticity u = " +
                         core::formatDisplay(u, "0.0000") +
                         ", v = " + core::formatDisplay(v, "0.0000") +
                         " is too far from the Planckian locus; " + kRenderingUndefined;
        return metrics;
    }
    // Stored before the range check, so a light outside the range keeps its CCT and Duv and loses
    // only the rendering metrics.
    metrics.cct = found->cct;
    metrics.duv = found->duv;
    metrics.reason = outOfRange(found->cct, found->duv);
    if (!metrics.reason.empty()) return metrics;

    // CIE 13.3 takes its reference at the CCT of CIE 15, classically
    // Robertson's (1968); below his table's last line, at 1667 K, Ohno's.
    if (choice.cie13_3) {
        // This temperature only selects the CIE 13.3 reference; the reported CCT stays Ohno's.
        const double kelvin13 = cctRobertson1968(u, v).value_or(found->cct);
        const ColourRenderingIndex cri = cie13_3(test, referenceCie13_3(kelvin13));
        metrics.ra = cri.ra;
        metrics.r = cri.r;
    }
    if (!choice.cie224) return metrics;
    const std::optional<ColourFidelity> fidelity = cie224(test, referenceCie224(found->cct));
    // Ra and R1-R14, if chosen, are already stored and remain valid here.
    if (!fidelity) {
        metrics.reason =
            "the reference of CIE 224 has no luminous power: Rf, Rg and the hue "
            "bins are undefined";
        return metrics;
    }
    metrics.rf = fidelity->rf;
    metrics.rg = fidelity->rg;
    metrics.rfH = fidelity->rfH;
    metrics.rcsH = fidelity->rcsH;
    metrics.rhsH = fidelity->rhsH;
    metrics.rfCes = fidelity->rfCes;
    metrics.rfSkin = (fidelity->rfCes[kSkinSamples[0]] + fidelity->rfCes[kSkinSamples[1]]) / 2;
    metrics.annexE =
        priorityLevels(fidelity->rf, fidelity->rg, fidelity->rfH[0], fidelity->rcsH[0]);
    // Not a failure of the whole method: Rf and the sample values stored above stay, and only the
    // reason is added.
    if (!fidelity->rg)
        metrics.reason =
            "a hue bin of CIE 224 holds no sample: Rg and that bin's values are "
            "undefined";
    return metrics;
}

core::OneNmSpectrum oneNmFromBands(const core::Spectrum& bands) {
    std::array<double, core::kBands> wavelengthNm{};
    for (int i = 0; i < core::kBands; ++i) wavelengthNm[i] = 380 + 10 * i;
    return core::resampleTo1nm(wavelengthNm, bands);
}

// No quantity is passed, so the light counts as relative and gets no absolute alpha-opic
// quantities.
QualityMetrics computeMetricsOfBands(const core::Spectrum& bands) {
    const core::OneNmSpectrum oneNm = oneNmFromBands(bands);
    return computeMetrics(oneNm);
}

// Must run after computeMetrics, as it only clears fields and replaces any earlier reason. Both
// ends have to be covered: 400-700 nm passes, 410-780 nm does not. The alpha-opic quantities stay,
// since they do not rest on a CCT; a new field that does must be reset here too.
void withholdCctMetrics(QualityMetrics& metrics, double firstNm, double lastNm) {
    if (firstNm <= kRenderingFirstNm && lastNm >= kRenderingLastNm) return;
    metrics.cct.reset();
    metrics.duv.reset();
    metrics.ra.reset();
    metrics.r.reset();
    metrics.rf.reset();
    metrics.rg.reset();
    metrics.rfH.reset();
    metrics.rcsH.reset();
    metrics.rhsH.reset();
    metrics.rfCes.reset();
    metrics.rfSkin.reset();
    metrics.annexE.reset();
    metrics.reason =
        "the measurement does not span 400-700 nm: no CCT, Duv, Ra, Rf or Rg, which need it";
}

}  // namespace tinta::metrics
