#include "metrics/alpha_opic.h"

#include "metrics/vector_math.h"

namespace tinta::metrics {
namespace {

using simd::D4;

// Per wavelength, the five action spectra and V(lambda) in two vectors:
// s-cone, m-cone, l-cone, rhodopic; melanopic, V, 0, 0.
struct Weights {
    alignas(64) D4 first[kSamples];
    alignas(64) D4 second[kSamples];

    Weights() {
        const SpectralTables& t = spectralTables();
        for (int k = 0; k < kSamples; ++k) {
            first[k] =
                D4{t.alphaOpic[0][k], t.alphaOpic[1][k], t.alphaOpic[2][k], t.alphaOpic[3][k]};
            second[k] = D4{t.alphaOpic[4][k], t.cmf2[1][k], 0, 0};
        }
    }
};

const Weights& weights() {
    static const Weights table;
    return table;
}

// Each lane a sum term by term in wavelength order; the same bits on AVX2 and
// the baseline (no fused multiply-add in either).
__attribute__((target_clones("avx2", "default"))) void sumSpectrum(const double* spectrum,
                                                                   D4& first, D4& second) {
    const Weights& w = weights();
    D4 a = {}, b = {};
    for (int k = 0; k < kSamples; ++k) {
        a = a + spectrum[k] * w.first[k];
        b = b + spectrum[k] * w.second[k];
    }
    first = a, second = b;
}

AlphaOpicSums sumsOf(const double* spectrum) {
    D4 first, second;
    sumSpectrum(spectrum, first, second);
    AlphaOpicSums sums;
    for (int i = 0; i < 4; ++i) sums.alpha[i] = first[i];
    sums.alpha[4] = second[0];
    sums.luminous = second[1];
    return sums;
}

// K_alpha,v = sum S s_alpha / (Km sum S V), in mW/lm.
std::array<double, kAlphaOpics> efficacies(const AlphaOpicSums& sums) {
    std::array<double, kAlphaOpics> efficacy{};
    for (int i = 0; i < kAlphaOpics; ++i)
        efficacy[i] = 1000 * sums.alpha[i] / (kMaximumLuminousEfficacy * sums.luminous);
    return efficacy;
}

}  // namespace

AlphaOpicSums alphaOpicSums(LightSpan light) {
    alignas(32) double spectrum[kSamples];
    for (int k = 0; k < kSamples; ++k) spectrum[k] = light[k];
    return sumsOf(spectrum);
}

const std::array<double, kAlphaOpics>& daylightEfficacies() {
    static const std::array<double, kAlphaOpics> efficacy =
        efficacies(sumsOf(spectralTables().d65.data()));
    return efficacy;
}

AlphaOpicQuantities alphaOpicQuantities(const AlphaOpicSums& sums,
                                        core::SpectralQuantity quantity) {
    const std::array<double, kAlphaOpics>& daylight = daylightEfficacies();
    AlphaOpicQuantities q;
    q.elr = efficacies(sums);
    for (int i = 0; i < kAlphaOpics; ++i) q.der[i] = q.elr[i] / daylight[i];
    if (core::isAbsolute(quantity)) {
        q.quantity.emplace();
        q.edi.emplace();
        for (int i = 0; i < kAlphaOpics; ++i) {
            (*q.quantity)[i] = 1000 * sums.alpha[i];
            (*q.edi)[i] = (*q.quantity)[i] / daylight[i];
        }
    }
    return q;
}

}  // namespace tinta::metrics
