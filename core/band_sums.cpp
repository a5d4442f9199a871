#include "core/band_sums.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tinta::core::detail {
namespace {

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// Levels by rising target; the levels not asked for (NaN) are left out.
struct Order {
    std::array<int, kLevels> level{};
    std::array<float, kLevels + 1> target{};  // target[size] is NaN: nothing left
    int size = 0;
};

Order byTarget(const std::array<float, kLevels>& targets) {
    Order order;
    for (int n = 0; n < kLevels; ++n) {
        if (std::isnan(targets[n])) continue;
        int i = order.size++;
        for (; i > 0 && targets[order.level[i - 1]] > targets[n]; --i) {
            order.level[i] = order.level[i - 1];
        }
        order.level[i] = n;
    }
    for (int i = 0; i < order.size; ++i) order.target[i] = targets[order.level[i]];
    order.target[order.size] = kNone;
    return order;
}

// Bands b of group g: b = 8 g + 4 h + i for half h and lane i.
int band(int g, int h, int i) { return g * kGroupSize + h * kLanes + i; }

constexpr I4 kLane[kLanes] = {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, -1}};

// What a group's walk remembers between hits: for each band the position
// of its next target in the order.
struct Watch {
    const Order& order;
    Crossings& out;
    int g;
    int index[kHalves][kLanes] = {};
    int pending = 0;  // bands with targets still ahead

    // Records the targets that the bands of half h have reached at bin k and
    // returns their new next targets.  Rare, so out of the loop's way.
    [[gnu::noinline]] F4 record(int k, int h, I4 hit, F4 y, F4 x, F4 z, F4 next) {
        for (int i = 0; i < kLanes; ++i) {
            if (hit[i] == 0) continue;
            int& at = index[h][i];
            while (at < order.size && order.target[at] <= y[i]) {
                out[order.level[at]][band(g, h, i)] = {static_cast<int16_t>(k), y[i], x[i], z[i]};
                ++at;
            }
            // Lane by lane through registers: writing one lane in memory and
            // reading the vector back would stall the store forwarding.
            const I4 lane = kLane[i];
            next = lane ? splat(order.target[at]) : next;
            if (at == order.size) --pending;
        }
        return next;
    }
};

// One group of eight bands walks the bins from its first band's start, the
// sums of both halves in registers.  A band adds nothing (its sums stay 0)
// before its own start; once the last band of the group has started no mask
// is needed.  Since the targets come in rising order, a band that reaches
// one target has reached every lower one, so each band watches only its next
// target.
template <bool kWithXZ>
void walkGroup(const BinProducts& p, int g, int offset, const Order& order, Crossings& out) {
    Watch watch{order, out, g};
    F4 start[kHalves] = {}, next[kHalves] = {};
    int lastStart = 0;
    for (int h = 0; h < kHalves; ++h) {
        next[h] = splat(order.target[0]);
        for (int i = 0; i < kLanes; ++i) {
            const int b = band(g, h, i);
            const bool real = b < kBands;
            start[h][i] = static_cast<float>(real ? 10 * b + offset : kBins);
            if (!real) next[h][i] = kNone;
            if (real) lastStart = 10 * b + offset, ++watch.pending;
        }
    }
    const F4 zero{}, s0 = start[0], s1 = start[1];
    F4 y0{}, y1{}, x0{}, x1{}, z0{}, z1{}, n0 = next[0], n1 = next[1];
    int k = band(g, 0, 0) * 10 + offset;
    for (; k <= lastStart; ++k) {
        const float bin = static_cast<float>(k);
        const I4 a0 = s0 <= bin, a1 = s1 <= bin;
        y0 += a0 ? p.y[k] : zero;
        y1 += a1 ? p.y[k] : zero;
        if (kWithXZ) {
            x0 += a0 ? p.x[k] : zero;
            x1 += a1 ? p.x[k] : zero;
            z0 += a0 ? p.z[k] : zero;
            z1 += a1 ? p.z[k] : zero;
        }
        const I4 h0 = (y0 >= n0) & a0, h1 = (y1 >= n1) & a1;
        if (any(h0 | h1)) {
            if (any(h0)) n0 = watch.record(k, 0, h0, y0, x0, z0, n0);
            if (any(h1)) n1 = watch.record(k, 1, h1, y1, x1, z1, n1);
        }
    }
    for (; k < kBins && watch.pending > 0; ++k) {
        y0 += p.y[k];
        y1 += p.y[k];
        if (kWithXZ) {
            x0 += p.x[k];
            x1 += p.x[k];
            z0 += p.z[k];
            z1 += p.z[k];
        }
        const I4 h0 = y0 >= n0, h1 = y1 >= n1;
        if (any(h0 | h1)) {
            if (any(h0)) n0 = watch.record(k, 0, h0, y0, x0, z0, n0);
            if (any(h1)) n1 = watch.record(k, 1, h1, y1, x1, z1, n1);
        }
    }
}

}  // namespace

void binProducts(const FineSpectrum& fine, const ObserverTables& tables, BinProducts& out) {
    float sx = 0, sz = 0;
    for (int k = 0; k < kBins; ++k) {
        const float x = tables.XBar[k] * fine[k];
        const float z = tables.ZBar[k] * fine[k];
        out.x[k] = splat(x);
        out.y[k] = splat(tables.YBar[k] * fine[k]);
        out.z[k] = splat(z);
        sx = x + sx;
        sz = z + sz;
        out.prefixX[k] = sx;
        out.prefixZ[k] = sz;
    }
}

void findCrossings(const BinProducts& p, int offset, const std::array<float, kLevels>& targets,
                   bool withXZ, Crossings& out) {
    for (auto& level : out) level.fill(Crossing{});
    const Order order = byTarget(targets);
    if (order.size == 0) return;
    for (int g = 0; g < kGroups; ++g) {
        if (withXZ) {
            walkGroup<true>(p, g, offset, order, out);
        } else {
            walkGroup<false>(p, g, offset, order, out);
        }
    }
}

namespace {

// The crossing data of all bands, one array per quantity, so that four
// bands at a time load straight into vectors.
struct Gathered {
    alignas(16) float y[kGroups * kGroupSize], x[kGroups * kGroupSize], z[kGroups * kGroupSize];
    alignas(16) float xb[kGroups * kGroupSize], yb[kGroups * kGroupSize], zb[kGroups * kGroupSize];
};

void gather(const std::array<Crossing, kBands>& crossing, const ObserverTables& t, Gathered& g) {
    for (int b = 0; b < kGroups * kGroupSize; ++b) {
        const Crossing c = b < kBands ? crossing[b] : Crossing{};
        const int k = c.k < 0 ? 0 : c.k;
        g.y[b] = c.y;
        g.x[b] = c.x;
        g.z[b] = c.z;
        g.xb[b] = t.XBar[k];
        g.yb[b] = t.YBar[k];
        g.zb[b] = t.ZBar[k];
    }
}

F4 load(const float* from) {
    F4 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

// u*, v* and d of colours with tristimulus x, yr, z, operation by operation
// as the scalar expressions (15 yr + x + 3 z, (4 x / d - un) f, ...).
void finish(F4 x, F4 z, const LevelFrame& f, int first, BandPoints& out) {
    const F4 d = (15.0f * f.yr + x) + 3.0f * z;
    const F4 u = (4.0f * x / d - f.un) * f.f;
    const F4 v = (9.0f * f.yr / d - f.vn) * f.f;
    std::memcpy(out.u + first, &u, sizeof u);
    std::memcpy(out.v + first, &v, sizeof v);
    std::memcpy(out.d + first, &d, sizeof d);
}

}  // namespace

void passPoints(const std::array<Crossing, kBands>& crossing, const ObserverTables& tables,
                const LevelFrame& frame, BandPoints& out) {
    Gathered g;
    gather(crossing, tables, g);
    for (int b = 0; b < kBands; b += kLanes) {
        const F4 w = (load(g.y + b) - frame.yr) / load(g.yb + b);
        finish(load(g.x + b) - w * load(g.xb + b), load(g.z + b) - w * load(g.zb + b), frame, b,
               out);
    }
}

void stopPoints(const std::array<Crossing, kBands>& crossing, const std::array<float, kBands>& x,
                const std::array<float, kBands>& z, const ObserverTables& tables,
                const LevelFrame& frame, BandPoints& out) {
    Gathered g;
    gather(crossing, tables, g);
    for (int b = 0; b < kBands; ++b) {
        g.x[b] = x[b];
        g.z[b] = z[b];
    }
    for (int b = 0; b < kBands; b += kLanes) {
        const F4 y = load(g.y + b), sx = load(g.x + b), sz = load(g.z + b);
        const F4 w = (y - frame.yc) / load(g.yb + b);
        const I4 partial = y != frame.yc;
        finish(partial ? w * load(g.xb + b) + sx : sx, partial ? w * load(g.zb + b) + sz : sz,
               frame, b, out);
    }
}

}  // namespace tinta::core::detail
