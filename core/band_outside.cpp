#include <algorithm>

#include "core/band_sums.h"

namespace tinta::core::detail {
namespace {

struct Lane {
    int16_t n, b, from;
};

// The wanted bands of all levels, by rising from: neighbours then start
// their sums at nearly the same bin and share vectors with little waste.
int sortedLanes(const BandEnds& from, std::array<Lane, kLevels * kBands>& lanes) {
    std::array<int16_t, kBins + 1> count{};
    for (const auto& level : from) {
        for (const int16_t f : level) {
            if (f >= 0) ++count[f + 1];
        }
    }
    for (int k = 1; k <= kBins; ++k) count[k] = static_cast<int16_t>(count[k] + count[k - 1]);
    const int total = count[kBins];
    for (int n = 0; n < kLevels; ++n) {
        for (int b = 0; b < kBands; ++b) {
            const int16_t f = from[n][b];
            if (f >= 0) {
                lanes[count[f]++] = {static_cast<int16_t>(n), static_cast<int16_t>(b), f};
            }
        }
    }
    return total;
}

constexpr int kBlock = 4 * kLanes;  // sixteen sums side by side

// Sums for lanes[first ... first + 15] (fewer at the end).  A lane adds
// nothing until it is past its own from; after the latest no mask is needed.
void sumBlock(const BinProducts& p, const Lane* lane, int size, BandSums& x, BandSums& z) {
    F4 sx[4] = {}, sz[4] = {}, after[4] = {};
    const int begin = lane[0].from + 1, end = lane[size - 1].from + 1;
    for (int i = 0; i < kBlock; ++i) {
        F4& a = after[i / kLanes];
        if (i >= size) {
            a[i % kLanes] = static_cast<float>(begin - 1);  // idle: adds along, unread
            continue;
        }
        const int start = 10 * lane[i].b + 2;
        sx[i / kLanes][i % kLanes] = p.prefixX[start - 1];  // bins 0 ... start - 1
        sz[i / kLanes][i % kLanes] = p.prefixZ[start - 1];
        a[i % kLanes] = lane[i].from;
    }
    const F4 zero{}, a0 = after[0], a1 = after[1], a2 = after[2], a3 = after[3];
    F4 x0 = sx[0], x1 = sx[1], x2 = sx[2], x3 = sx[3];
    F4 z0 = sz[0], z1 = sz[1], z2 = sz[2], z3 = sz[3];
    int m = begin;
    for (; m < end; ++m) {
        const float bin = static_cast<float>(m);
        const I4 m0 = bin > a0, m1 = bin > a1, m2 = bin > a2, m3 = bin > a3;
        x0 += m0 ? p.x[m] : zero;
        x1 += m1 ? p.x[m] : zero;
        x2 += m2 ? p.x[m] : zero;
        x3 += m3 ? p.x[m] : zero;
        z0 += m0 ? p.z[m] : zero;
        z1 += m1 ? p.z[m] : zero;
        z2 += m2 ? p.z[m] : zero;
        z3 += m3 ? p.z[m] : zero;
    }
    for (; m < kBins; ++m) {
        x0 += p.x[m];
        x1 += p.x[m];
        x2 += p.x[m];
        x3 += p.x[m];
        z0 += p.z[m];
        z1 += p.z[m];
        z2 += p.z[m];
        z3 += p.z[m];
    }
    const F4 rx[4] = {x0, x1, x2, x3}, rz[4] = {z0, z1, z2, z3};
    for (int i = 0; i < size; ++i) {
        x[lane[i].n][lane[i].b] = rx[i / kLanes][i % kLanes];
        z[lane[i].n][lane[i].b] = rz[i / kLanes][i % kLanes];
    }
}

}  // namespace

void sumOutsideBands(const BinProducts& p, const BandEnds& from, BandSums& x, BandSums& z) {
    std::array<Lane, kLevels * kBands> lanes;
    const int total = sortedLanes(from, lanes);
    for (int first = 0; first < total; first += kBlock) {
        sumBlock(p, lanes.data() + first, std::min(kBlock, total - first), x, z);
    }
}

}  // namespace tinta::core::detail
