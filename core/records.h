// core/records.h
#pragma once
#include <array>
#include <string_view>

#include "core/result.h"

namespace tinta::core {

// Arrays here are indexed from 0; element i stands for the published index
// i + 1 (band 1 is 380 nm, bin 1 is 380 nm, level 1 is L* = 10).
inline constexpr int kBands = 39;  // 380, 390, ..., 760 nm
inline constexpr int kBins = 390;  // 380, 381, ..., 769 nm
inline constexpr int kLevels = 9;  // L* = 10, 20, ..., 90
inline constexpr int kSlots = 83;  // point slots per level
inline constexpr int kViews = 12;  // rotating-view directions

// Relative spectral power per 10-nm band; element i is 380 + 10 i nm.
using Spectrum = std::array<float, kBands>;

// A light on 1-nm bins; element k is 380 + k nm.  From expandSpectrum a step
// function: bins 10 i ... 10 i + 9 all hold band i.  A spectrum measured at
// every nanometre holds its own value in each bin.
using FineSpectrum = std::array<float, kBins>;

// CIE 1931 2-degree colour-matching functions on the bins of FineSpectrum.
// YBar is the photopic luminous efficiency, 1.0 at 555 nm.
struct ObserverTables {
    std::array<float, kBins> XBar{};
    std::array<float, kBins> YBar{};
    std::array<float, kBins> ZBar{};
};

// Y/Yn of the nine lightness levels, ((L* + 16) / 116)^3 rounded as published.
using LevelRatio = std::array<float, kLevels>;

[[nodiscard]] FineSpectrum expandSpectrum(const Spectrum& spectrum);

// The nine fixed ratios 0.01126, 0.02989, ..., 0.763034.
[[nodiscard]] LevelRatio loadLevelRatios();

// The observer tables from the texts of xstimuli.txt, ystimuli.txt and
// zstimuli.txt: the first 390 numbers of each (extra numbers are ignored).
// location goes before each file's name in messages (a folder and its
// separator, or nothing).  Fails, naming the file, when one holds fewer than
// 390 numbers or an item that is not a number; no partly read table is ever
// returned.
[[nodiscard]] Result<ObserverTables> parseObserverTables(std::string_view x, std::string_view y,
                                                         std::string_view z,
                                                         std::string_view location = {});

}  // namespace tinta::core
