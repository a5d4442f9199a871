#include "core/gamut.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "core/numbers.h"

namespace tinta::core {
namespace {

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

struct Level {
    int n;
    const FineSpectrum& s;
    const ObserverTables& t;
    const LightColorimetry& light;
    float yr;
    float f;
    GamutLevel out;
};

std::optional<Error> coordinate(float value, const char* name, const Where& where, int16_t& to) {
    if (const auto r = roundHalfEven(value)) {
        to = *r;
        return std::nullopt;
    }
    if (std::isnan(value)) {
        return fail(where.describe() + ": " + name +
                    " cannot be computed; the light's values are too large or too odd");
    }
    return fail(where.describe() + ": " + name + " = " + text(value) +
                " is outside the range the program can hold (-32768 ... 32767)");
}

std::optional<Error> addPoint(Level& level, float x, float z, const Where& where) {
    const float d = 15.0f * level.yr + x + 3.0f * z;
    if (d == 0) return fail(where.describe() + ": the colour's X + 15 Y + 3 Z is 0");
    const float u = (4.0f * x / d - level.light.un) * level.f;
    const float v = (9.0f * level.yr / d - level.light.vn) * level.f;
    GamutLevel& out = level.out;
    if (out.count >= kSlots) return fail(where.describe() + ": too many boundary points");
    if (auto e = coordinate(u, "u*", where, out.u[out.count])) return e;
    if (auto e = coordinate(v, "v*", where, out.v[out.count])) return e;
    ++out.count;
    return std::nullopt;
}

std::optional<Error> zeroYBar(const Where& where, int k) {
    return fail(where.describe() + ": YBar is 0 at " + std::to_string(380 + k) +
                " nm, where the band ends; the observer table ystimuli.txt must be positive");
}

std::optional<Error> passBands(Level& level) {
    const FineSpectrum& s = level.s;
    const ObserverTables& t = level.t;
    for (int b = 0; b < kBands; ++b) {
        const int start = 10 * b;
        const Where where{level.n, false, start};
        float ysum = 0;
        int k = start;
        for (; k < kBins; ++k) {
            ysum = t.YBar[k] * s[k] + ysum;
            if (ysum >= level.yr) break;
        }
        if (k == kBins) return std::nullopt;
        float x = 0, z = 0;
        for (int m = start; m <= k; ++m) {
            x = t.XBar[m] * s[m] + x;
            z = t.ZBar[m] * s[m] + z;
        }
        if (t.YBar[k] == 0) return zeroYBar(where, k);
        const float w = (ysum - level.yr) / t.YBar[k];
        x = x - w * t.XBar[k];
        z = z - w * t.ZBar[k];
        if (auto e = addPoint(level, x, z, where)) return e;
    }
    return std::nullopt;
}

std::optional<Error> stopBands(Level& level, float yc) {
    const FineSpectrum& s = level.s;
    const ObserverTables& t = level.t;
    constexpr int kLast = kBins - 1;
    for (int b = 0; b < kBands; ++b) {
        const int start = 10 * b + 2;
        const Where where{level.n, true, start};
        float ysum = 0;
        int k = start;
        for (; k < kBins; ++k) {
            ysum = t.YBar[k] * s[k] + ysum;
            if (ysum >= yc) break;
        }
        if (k == kBins) return std::nullopt;
        if (k == start && k != kLast && ysum != yc) continue;
        float x = 0, z = 0;
        for (int m = 0; m < start; ++m) {
            x = t.XBar[m] * s[m] + x;
            z = t.ZBar[m] * s[m] + z;
        }
        if (k == kLast) {
            if (ysum == yc) return std::nullopt;
        } else {
            for (int m = k + 1; m < kBins; ++m) {
                x = t.XBar[m] * s[m] + x;
                z = t.ZBar[m] * s[m] + z;
            }
        }
        if (ysum != yc) {
            if (t.YBar[k] == 0) return zeroYBar(where, k);
            const float w = (ysum - yc) / t.YBar[k];
            x = w * t.XBar[k] + x;
            z = w * t.ZBar[k] + z;
        }
        if (auto e = addPoint(level, x, z, where)) return e;
        if (k == kLast) return std::nullopt;
    }
    return std::nullopt;
}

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

}  // namespace

Result<GamutLevel> searchGamutLevel(int n, const FineSpectrum& fine, const ObserverTables& tables,
                                    const LightColorimetry& light, const LevelRatio& ratios) {
    if (n < 1 || n > kLevels) return fail("there is no lightness level " + std::to_string(n));
    Level level{n, fine, tables, light, light.Y * ratios[n - 1], static_cast<float>(130 * n), {}};
    const float yc = light.Y - level.yr;
    if (auto e = passBands(level)) return *e;
    if (auto e = stopBands(level, yc)) return *e;
    removeRepeats(level.out);
    return level.out;
}

}  // namespace tinta::core
