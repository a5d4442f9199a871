#include "core/gamut.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "core/band_sums.h"
#include "core/numbers.h"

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

// One level under construction.
struct LevelSearch {
    int n;
    const ObserverTables& t;
    detail::LevelFrame frame;
    GamutLevel out;

    // Stores the colour of band b as the next point.
    std::optional<Error> add(const detail::BandPoints& points, int b, const Where& where) {
        const auto u = roundHalfEven(points.u[b]);
        const auto v = roundHalfEven(points.v[b]);
        if (points.d[b] != 0 && u && v && out.count < kSlots) {
            out.u[out.count] = *u;
            out.v[out.count] = *v;
            ++out.count;
            return std::nullopt;
        }
        return explain(points, b, where);
    }

    [[gnu::cold, gnu::noinline]] static Error explain(const detail::BandPoints& points, int b,
                                                      const Where& where) {
        if (points.d[b] == 0) return fail(where.describe() + ": the colour's X + 15 Y + 3 Z is 0");
        if (!roundHalfEven(points.u[b])) return badCoordinate(points.u[b], "u*", where);
        if (!roundHalfEven(points.v[b])) return badCoordinate(points.v[b], "v*", where);
        return fail(where.describe() + ": too many boundary points");
    }

    // Pass bands in order of their start, until one no longer reaches yr.
    std::optional<Error> passBands(const std::array<detail::Crossing, kBands>& crossing) {
        detail::BandPoints points;
        detail::passPoints(crossing, t, frame, points);
        for (int b = 0; b < kBands && crossing[b].k >= 0; ++b) {
            const Where where{n, false, 10 * b};
            if (t.YBar[crossing[b].k] == 0) return zeroYBar(where, crossing[b].k);
            if (auto e = add(points, b, where)) return e;
        }
        return std::nullopt;
    }

    // Stop bands in order of their start, until one no longer reaches yc or
    // runs to the last bin.  A band whose first bin alone passes yc gives no
    // point; one that meets yc exactly needs no partial bin.
    std::optional<Error> stopBands(const std::array<detail::Crossing, kBands>& crossing,
                                   const std::array<float, kBands>& sx,
                                   const std::array<float, kBands>& sz) {
        const float yc = frame.yc;
        detail::BandPoints points;
        detail::stopPoints(crossing, sx, sz, t, frame, points);

        for (int b = 0; b < kBands && crossing[b].k >= 0; ++b) {
            const detail::Crossing& c = crossing[b];
            const Where where{n, true, 10 * b + 2};
            if (c.k == kLast && c.y == yc) return std::nullopt;
            if (c.k == where.start && c.y != yc) continue;
            if (c.y != yc && t.YBar[c.k] == 0) return zeroYBar(where, c.k);
            if (auto e = add(points, b, where)) return e;
            if (c.k == kLast) return std::nullopt;
        }
        return std::nullopt;
    }
};

// Where each stop band of a level needs the sums outside it continued: from
// the bin where it met yc, for the bands the level will use; -1 for the rest
// (bands after the phase ends, and bands whose first bin alone passes yc).
std::array<int16_t, kBands> stopBandEnds(const std::array<detail::Crossing, kBands>& crossing,
                                         float yc) {
    std::array<int16_t, kBands> from;
    from.fill(-1);
    for (int b = 0; b < kBands && crossing[b].k >= 0; ++b) {
        const bool firstBinAlone = crossing[b].k == 10 * b + 2 && crossing[b].y != yc;
        if (!firstBinAlone) from[b] = crossing[b].k;
        if (crossing[b].k == kLast) break;
    }
    return from;
}

// The crossings and outside sums of all nine levels, made together: the
// walks cost the same for one target as for nine.
struct SharedSums {
    detail::Crossings pass, stop;
    detail::BandSums sx, sz;
    std::array<float, kLevels> yr, yc;
};

void makeSums(const FineSpectrum& fine, const ObserverTables& tables, const LightColorimetry& light,
              const LevelRatio& ratios, SharedSums& sums) {
    for (int n = 0; n < kLevels; ++n) {
        sums.yr[n] = light.Y * ratios[n];
        sums.yc[n] = light.Y - sums.yr[n];
    }
    detail::BinProducts p;
    detail::binProducts(fine, tables, p);
    detail::findCrossings(p, 0, sums.yr, true, sums.pass);
    detail::findCrossings(p, 2, sums.yc, false, sums.stop);
    detail::BandEnds from;
    for (int n = 0; n < kLevels; ++n) from[n] = stopBandEnds(sums.stop[n], sums.yc[n]);
    detail::sumOutsideBands(p, from, sums.sx, sums.sz);
}

// Level n's points from the shared sums, repeats removed.
Status finishLevel(int n, const ObserverTables& tables, const LightColorimetry& light,
                   const SharedSums& sums, GamutLevel& out) {
    const detail::LevelFrame frame{sums.yr[n - 1], sums.yc[n - 1], light.un, light.vn,
                                   static_cast<float>(130 * n)};
    LevelSearch level{n, tables, frame, {}};
    if (auto e = level.passBands(sums.pass[n - 1])) return *e;
    if (auto e = level.stopBands(sums.stop[n - 1], sums.sx[n - 1], sums.sz[n - 1])) return *e;
    removeRepeats(level.out);
    out = level.out;
    return success();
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
    SharedSums sums;
    makeSums(fine, tables, light, ratios, sums);
    GamutLevel found;
    const Status finished = finishLevel(n, tables, light, sums, found);
    if (!finished) return finished.error();
    return found;
}

Status searchGamut(const FineSpectrum& fine, const ObserverTables& tables,
                   const LightColorimetry& light, const LevelRatio& ratios, GamutLevels& levels) {
    SharedSums sums;
    makeSums(fine, tables, light, ratios, sums);
    for (levels.found = 0; levels.found < kLevels; ++levels.found) {
        const int n = levels.found + 1;
        const Status finished = finishLevel(n, tables, light, sums, levels.level[n - 1]);
        if (!finished) return finished;
    }
    return success();
}

}  // namespace tinta::core
