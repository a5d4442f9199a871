// core/solid.h
#pragma once
#include <array>
#include <cstdint>

#include "core/gamut.h"
#include "core/records.h"
#include "core/result.h"

namespace tinta::core {

// The volume an equi-energy light gives; a capacity of 1.00 means this volume.
inline constexpr double kEquiEnergyVolume = 274213.5;

struct SolidSummary {
    std::array<float, kLevels> area{};  // polygon area of each level, u* v* units, never < 0
    float volume = 0;                   // the nine areas summed in level order
    float capacity = 0;                 // volume / kEquiEnergyVolume
    // Bit n - 1 is set when level n's boundary folded over (its signed area
    // came out below 0, its points nearly on a line): its area is then 0.
    uint16_t collapsed = 0;
};

// The boundary points of the last analysis.  Level n's points stand in slots
// 0 ... count[n] - 1 and slot count[n] holds the (0, 0) end marker.  Readers
// walk a level by its count, so a real boundary point at (0, 0) is read like
// any other; the marker stays for the stored layout.
struct GamutStore {
    std::array<std::array<int16_t, kSlots>, kLevels> GamutU{};
    std::array<std::array<int16_t, kSlots>, kLevels> GamutV{};
    std::array<int16_t, kLevels> count{};
};

// Level n (1 ... 9): computes area[n], adds it to volume and stores the
// points with their end marker.  A level without points gets area 0 and the
// marker in slot 0; a collapsed one (see SolidSummary) area 0 as well.  Fails on a 16-bit overflow
// in the edge arithmetic.
[[nodiscard]] Status measureLevel(int n, const GamutLevel& level, SolidSummary& summary,
                                  GamutStore& store);

// measureLevel for levels 1 ... levels.found in turn, stopping at the first
// that fails, with the same results.  The nine areas' sums run side by side,
// so that each waits for its own additions only.
[[nodiscard]] Status measureLevels(const GamutLevels& levels, SolidSummary& summary,
                                   GamutStore& store);

// measureLevels for levels 1 ... found whose points the search wrote into the
// store itself (count[n - 1] of them in GamutU[n - 1] and GamutV[n - 1]):
// the same summary, and the end markers added.  Fails with the same error,
// the store then holding the points as they were and markers after some.
[[nodiscard]] Status measureStoredLevels(int found, SolidSummary& summary, GamutStore& store);

namespace detail {

// measureLevel with the edge terms on 256-bit vectors (wide, only where
// hasEightLanes()) or on 128-bit ones; both give the same bits.  For the
// tests, which run both.
[[nodiscard]] Status measureLevelOn(bool wide, int n, const GamutLevel& level,
                                    SolidSummary& summary, GamutStore& store);

}  // namespace detail

// capacity = volume / kEquiEnergyVolume, after level 9.
void finishSolid(SolidSummary& summary);

}  // namespace tinta::core
