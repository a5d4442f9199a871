#include "core/gamut.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/band_sums.h"
#include "core/band_vectors.h"
#include "core/numbers.h"
#include "core/solid.h"

namespace tinta::core {
namespace {

constexpr int kLast = kBins - 1;

std::string text(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

struct Where {
    int n;
    bool stop;
    int start;  // first bin of the band
    [[nodiscard]] std::string describe() const {
        return "level " + std::to_string(n) + " (L* = " + std::to_string(10 * n) + "), " +
               (stop ? "stop" : "pass") + " band from " + std::to_string(380 + start) + " nm";
    }
};

Error zeroYBar(const Where& where, int k) {
    return fail(where.describe() + ": YBar is 0 at " + std::to_string(380 + k) +
                " nm, where the band ends; the observer table ystimuli.txt must be positive");
}

// Why a coordinate could not be stored.
Error badCoordinate(float value, const char* name, const Where& where) {
    if (std::isnan(value)) {
        return fail(where.describe() + ": " + name +
                    " cannot be computed; the light's values are too large or too odd");
    }
    return fail(where.describe() + ": " + name + " = " + text(value) +
                " is outside the range the program can hold (-32768 ... 32767)");
}

// Why band b's colour gives no point.
Error badPoint(const detail::BandPoints& points, int b, const Where& where) {
    if (points.d[b] == 0) return fail(where.describe() + ": the colour's X + 15 Y + 3 Z is 0");
    if (!roundHalfEven(points.uf[b])) return badCoordinate(points.uf[b], "u*", where);
    return badCoordinate(points.vf[b], "v*", where);
}

// The sums of all nine levels, made together: the walks cost the same for one
// target as for nine.
struct SharedSums {
    explicit SharedSums(const detail::BinProducts& products) : p(products) {}
    const detail::BinProducts& p;
    detail::Crossings pass, stop;
    detail::OutsideSums outside;
    float yr[kLevels], yc[kLevels];
};

// Where each stop band of level n needs the sums outside it continued: from
// the bin where it met yc, for the bands the level will use; -1 for a skipped
// band, one whose first bin alone passes yc, which gives no point.  The level
// uses the bands before the first that ends at the last bin, and that one
// unless it meets yc exactly there.  Eight bands at a time in 16-bit lanes
// (the baseline 128-bit registers); the entries after the bands used get
// whatever.
void stopBandEnds(const detail::Crossings& stop, int n, float yc, detail::OutsideSums& outside) {
    using detail::F, detail::I, detail::S;
    const int reached = stop.reached[n];
    int used = reached;
    const auto limit = static_cast<int16_t>(reached);
    // Bands b ... b + 7 and their first bins 10 b + 2 ..., carried along.
    S<8> band = {0, 1, 2, 3, 4, 5, 6, 7}, start = band * 10 + 2;
    for (int b = 0; b < reached; b += 8, band += 8, start += 80) {
        const S<8> k = detail::load<8, S<8>>(stop.k[n] + b);
        // y != yc, the 32-bit masks made 16-bit ones.
        const I<4> low = detail::load<4, F<4>>(stop.y[n] + b) != yc;
        const I<4> high = detail::load<4, F<4>>(stop.y[n] + b + 4) != yc;
#if defined(__SSE2__)
        const S<8> passed = __builtin_ia32_packssdw128(low, high);
#else
        const S<8> passed =
            __builtin_shuffle(reinterpret_cast<S<8>>(low), reinterpret_cast<S<8>>(high),
                              S<8>{0, 2, 4, 6, 8, 10, 12, 14});
#endif
        const S<8> skipped = (k == start) & passed;
        detail::put<8>(outside.from[n] + b, k | skipped);  // -1 where skipped
        uint64_t last[2];  // lanes 0 ... 3 and 4 ... 7, 16 bits each
        detail::put<8>(last, S<8>((band < limit) & (k == kLast)));
        if ((last[0] | last[1]) != 0) {
            const int e = b + (last[0] != 0 ? __builtin_ctzll(last[0]) / 16
                                            : 4 + __builtin_ctzll(last[1]) / 16);
            used = e + (stop.sum(n, e) != yc);
            break;
        }
    }
    outside.used[n] = static_cast<int16_t>(used);
}

void makeSums(const detail::Kernels& kernels, const LightColorimetry& light,
              const LevelRatio& ratios, SharedSums& s) {
    for (int n = 0; n < kLevels; ++n) {
        s.yr[n] = light.Y * ratios[n];
        s.yc[n] = light.Y - s.yr[n];
    }
    kernels.findCrossings(s.p, 0, s.yr, true, s.pass);
    kernels.findCrossings(s.p, 2, s.yc, false, s.stop);
    for (int n = 0; n < kLevels; ++n) stopBandEnds(s.stop, n, s.yc[n], s.outside);
    kernels.sumOutsideBands(s.p, s.outside);
}

// The first error of level n, in the order of the search, once levelPoints
// has found that there is one.
Error explainLevel(const detail::Kernels& kernels, int n, const detail::LevelFrame& frame,
                   const SharedSums& s) {
    detail::BandPoints pass, stop;
    kernels.passPoints(s.pass, n - 1, frame, pass);
    kernels.stopPoints(s.stop, s.outside, n - 1, frame, stop);
    const float* YBar = s.p.YBar;
    for (int b = 0; b < s.pass.reached[n - 1]; ++b) {
        const Where where{n, false, 10 * b};
        if (YBar[s.pass.bin(n - 1, b)] == 0) return zeroYBar(where, s.pass.bin(n - 1, b));
        if (pass.ok[b] == 0) return badPoint(pass, b, where);
    }
    // The stop bands the level uses, as stopBandEnds marked them.
    for (int b = 0; b < s.outside.used[n - 1]; ++b) {
        if (s.outside.from[n - 1][b] < 0) continue;  // skipped
        const Where where{n, true, 10 * b + 2};
        const int k = s.stop.bin(n - 1, b);
        if (s.stop.sum(n - 1, b) != s.yc[n - 1] && YBar[k] == 0) return zeroYBar(where, k);
        if (stop.ok[b] == 0) return badPoint(stop, b, where);
    }
    // Not reached: levelPoints fails only where one of the checks above does.
    return fail("level " + std::to_string(n) + ": a boundary point cannot be computed");
}

// Where the search writes a level: its points' u and v (kSlots each) and
// their count.
struct LevelSlots {
    int16_t *u, *v, *count;
};

// Level n's points from the shared sums: pass bands in order of their start,
// then the stop bands, until one no longer reaches its target or a stop band
// ends the phase.
Status finishLevel(const detail::Kernels& kernels, int n, const LightColorimetry& light,
                   const SharedSums& s, const LevelSlots& out) {
    const detail::LevelFrame frame{s.yr[n - 1], s.yc[n - 1], light.un, light.vn,
                                   static_cast<float>(130 * n)};
    const int count = kernels.levelPoints(s.pass, s.stop, s.outside, n - 1, frame, out.u, out.v);
    if (count < 0) [[unlikely]] {
        return explainLevel(kernels, n, frame, s);
    }
    *out.count = static_cast<int16_t>(count);
    return success();
}

LevelSlots slotsOf(GamutLevel& level) { return {level.u.data(), level.v.data(), &level.count}; }

const detail::Kernels& kernelsFor(int lanes) {
    return lanes == 8 ? detail::kEightLanes : detail::kFourLanes;
}

// The nine levels from the light's products, in order, until one fails;
// found counts those finished, slots(n) says where level n goes.
template <class Slots>
Status searchProducts(const detail::Kernels& kernels, const detail::BinProducts& products,
                      const LightColorimetry& light, const LevelRatio& ratios, int& found,
                      Slots slots) {
    SharedSums sums(products);
    makeSums(kernels, light, ratios, sums);
    for (found = 0; found < kLevels; ++found) {
        const int n = found + 1;
        const Status finished = finishLevel(kernels, n, light, sums, slots(n));
        if (!finished) return finished;
    }
    return success();
}

Status searchLevels(const detail::Kernels& kernels, const detail::BinProducts& products,
                    const LightColorimetry& light, const LevelRatio& ratios, GamutLevels& levels) {
    return searchProducts(kernels, products, light, ratios, levels.found,
                          [&levels](int n) { return slotsOf(levels.level[n - 1]); });
}

}  // namespace

void removeRepeats(GamutLevel& level) {
    int16_t previousU = 0, previousV = 0;
    int16_t kept = 0;
    for (int p = 0; p < level.count; ++p) {
        if (level.u[p] != previousU || level.v[p] != previousV) {
            previousU = level.u[p];
            previousV = level.v[p];
            level.u[kept] = level.u[p];
            level.v[kept] = level.v[p];
            ++kept;
        }
    }
    level.count = kept;
}

Result<GamutLevel> searchGamutLevel(int n, const FineSpectrum& fine, const ObserverTables& tables,
                                    const LightColorimetry& light, const LevelRatio& ratios) {
    if (n < 1 || n > kLevels) return fail("there is no lightness level " + std::to_string(n));
    const detail::Kernels& kernels = kernelsFor(detail::widestLanes());
    detail::BinProducts products;
    detail::binProducts(fine, tables, products);
    SharedSums sums(products);
    makeSums(kernels, light, ratios, sums);
    GamutLevel found;
    const Status finished = finishLevel(kernels, n, light, sums, slotsOf(found));
    if (!finished) return finished.error();
    return found;
}

Status searchGamut(const FineSpectrum& fine, const ObserverTables& tables,
                   const LightColorimetry& light, const LevelRatio& ratios, GamutLevels& levels) {
    return detail::searchGamutWithLanes(detail::widestLanes(), fine, tables, light, ratios, levels);
}

namespace detail {

int widestLanes() { return hasEightLanes() ? 8 : 4; }

Status searchGamutWithLanes(int lanes, const FineSpectrum& fine, const ObserverTables& tables,
                            const LightColorimetry& light, const LevelRatio& ratios,
                            GamutLevels& levels) {
    if (lanes != 4 && !(lanes == 8 && hasEightLanes())) {
        return fail("the search cannot run on " + std::to_string(lanes) + " lanes here");
    }
    BinProducts products;
    binProducts(fine, tables, products);
    return searchLevels(kernelsFor(lanes), products, light, ratios, levels);
}

Status searchGamutIntoStore(const BinProducts& products, const LightColorimetry& light,
                            const LevelRatio& ratios, GamutStore& store, int& found) {
    return searchProducts(
        kernelsFor(widestLanes()), products, light, ratios, found, [&store](int n) -> LevelSlots {
            return {store.GamutU[n - 1].data(), store.GamutV[n - 1].data(), &store.count[n - 1]};
        });
}

}  // namespace detail
}  // namespace tinta::core
