// metrics/quality_metrics.h
#pragma once
#include <array>
#include <optional>
#include <string>

#include "core/records.h"
#include "core/resample.h"
#include "core/spectral_quantity.h"
#include "metrics/alpha_opic.h"
#include "metrics/cie224.h"
#include "metrics/priority_levels.h"
#include "metrics/spectral_tables.h"

namespace tinta::metrics {

// The standard colour-quality metrics of one light.  An empty field is
// undefined for this light, and reason then says why, in words for a user;
// reason is empty when every field holds a value (the absolute alpha-opic
// quantities of a relative light, and Annex E's levels that the light does
// not meet, aside).
struct QualityMetrics {
    std::optional<double> cct;  // K, Ohno (2013), CIE 1931 2-degree observer
    std::optional<double> duv;  // CIE 1960 distance from the Planckian locus, + above
    std::optional<double> ra;   // CIE 13.3 general colour rendering index
    std::optional<std::array<double, kTcsCount>> r;      // R1 ... R14
    std::optional<double> rf;                            // CIE 224 / TM-30 fidelity
    std::optional<double> rg;                            // TM-30 gamut index
    std::optional<HueBinValues> rfH;                     // Rf,h1 ... Rf,h16
    std::optional<HueBinValues> rcsH;                    // Rcs,h1 ... Rcs,h16, in %
    std::optional<HueBinValues> rhsH;                    // Rhs,h1 ... Rhs,h16, a fraction
    std::optional<std::array<double, kCesCount>> rfCes;  // Rf,CES1 ... Rf,CES99
    std::optional<double> rfSkin;                        // TM-30-20 Rf,skin
    std::optional<PriorityLevels> annexE;                // TM-30-20 Annex E
    std::optional<AlphaOpicQuantities> alphaOpic;        // CIE S 026
    std::string reason;
};

// Which metrics computeMetrics works out, for a caller that reads only a few
// of them (the mix designer rates thousands of mixes for one or two keys).
// CCT and Duv are always worked out; a group left out stays empty, without
// a reason.
struct MetricChoice {
    bool cie13_3 = true;    // Ra, R1 ... R14
    bool cie224 = true;     // Rf, Rg, the hue bins, Rf,CESi, Rf,skin, Annex E
    bool melanopic = true;  // the CIE S 026 alpha-opic quantities
};

// Every metric of a light given at 1 nm, element k at 380 + k nm up to 780,
// in the SI unit of its quantity (core/spectral_quantity.h), which decides
// whether the absolute alpha-opic quantities are given.
// Scaling the light changes nothing (by a power of two not a bit; by other
// factors only as much as the scaled values' own rounding, a few 1e-6 of an
// index).  CCT and Duv are given wherever the locus search finds them; the
// rendering metrics (Ra, R1-R14, Rf, Rg, the hue bins) only for a CCT of
// 1000-25000 K and |Duv| <= 0.05, the range of their references (Rg and a
// hue bin's values also only where every bin, or that bin, holds a sample
// of the reference; Ra, R1-R14, Rf and Rf,CESi need no bin).  CIE 13.3
// takes its reference at Robertson's (1968) CCT, the classical CCT of CIE 15
// (at Ohno's below 1667 K, where Robertson's table ends); CIE 224 at Ohno's,
// the CCT given.  A light without luminous power, or with a value that is
// not finite, has no metric at all.  Safe to call from any number of threads:
// the light-independent tables are made once and only read.
[[nodiscard]] QualityMetrics computeMetrics(
    LightSpan light, MetricChoice choice = {},
    core::SpectralQuantity quantity = core::SpectralQuantity::Relative);

// The wavelengths a measurement must span for the metrics that rest on a
// CCT: the CIE 13.3 and CIE 224 samples reflect over 380-780 nm, and a
// light measured over less is missing power where the eye sees it best;
// outside 400-700 nm the observer and the samples' weights are small, so a
// measurement that spans 400-700 nm gives those metrics as its standard
// means them.
inline constexpr double kRenderingFirstNm = 400;
inline constexpr double kRenderingLastNm = 700;

// For a light measured from firstNm to lastNm only: when that does not span
// kRenderingFirstNm ... kRenderingLastNm, empties every metric that rests on
// a CCT (CCT, Duv, Ra, R1-R14, Rf, Rg, the hue bins and what derives from
// them) and says why in reason; the others stay.  Otherwise changes nothing.
void withholdCctMetrics(QualityMetrics& metrics, double firstNm, double lastNm);

// Why the rendering metrics are undefined for a light of this CCT and Duv
// (outside 1000-25000 K, or Duv beyond +-0.05, printed with the digits that
// show it beyond), or empty when they are defined.
[[nodiscard]] std::string outOfRange(double cct, double duv);

// A light given as Tinta's 39 values, taken as point samples at 380, 390,
// ..., 760 nm, linear in between and zero beyond 760 nm (the measured-spectra
// rule, core::resampleTo1nm).  Unlike the analysis's step expansion, which
// would move the light 5 nm to the red, this keeps the CIE's tabulated
// illuminants at their published values.
[[nodiscard]] core::OneNmSpectrum oneNmFromBands(const core::Spectrum& bands);
[[nodiscard]] QualityMetrics computeMetricsOfBands(const core::Spectrum& bands);

}  // namespace tinta::metrics
