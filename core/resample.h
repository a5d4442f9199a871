// core/resample.h
#pragma once
#include <array>
#include <span>

#include "core/records.h"

namespace tinta::core {

// One rule turns a measured spectrum, at any step, into what the analysis
// takes:
// 1. linear interpolation to every whole nanometre from 380 to 780 nm, zero
//    outside the measured range (interpolation between two samples never
//    overshoots them, so a spectral line cannot ring);
// 2. the 39-value record as the mean of each 10-nm band that the step
//    expansion holds a value over, 380 + 10 i ... 389 + 10 i nm, so the
//    expanded record has the measured power in every band;
// 3. the first 390 of the 1-nm values, 380 ... 769 nm, for the 1-nm analysis.
inline constexpr int kOneNmFirstNm = 380;
inline constexpr int kOneNmLastNm = 780;
inline constexpr int kOneNmCount = kOneNmLastNm - kOneNmFirstNm + 1;

// Element k is the value at 380 + k nm, up to 780 nm.
using OneNmSpectrum = std::array<float, kOneNmCount>;

// Linear interpolation of (wavelengthNm, values) at every whole nanometre
// from 380 to 780; a wavelength below the first sample or above the last
// gets 0, one that hits a sample gets its value exactly.  Needs as many
// values as wavelengths and the wavelengths strictly ascending (the readers
// check both); an empty spectrum gives zeros.
// Wavelengths are doubles, as the readers give them, so that a fine or
// uneven grid (0.01 nm steps) is taken as written.
[[nodiscard]] OneNmSpectrum resampleTo1nm(std::span<const double> wavelengthNm,
                                          std::span<const float> values);

// True when the samples reach from 380 nm or below to 780 nm or above, so
// that no zero was filled in.
[[nodiscard]] bool coversVisibleRange(std::span<const double> wavelengthNm);

// v_i = the mean of S(380 + 10 i) ... S(389 + 10 i), summed in single
// precision in wavelength order and divided by 10.
[[nodiscard]] Spectrum bandMeans(const OneNmSpectrum& oneNm);

// S(380) ... S(769): the 390 bins of the 1-nm analysis, no step expansion.
[[nodiscard]] FineSpectrum oneNmBins(const OneNmSpectrum& oneNm);

}  // namespace tinta::core
