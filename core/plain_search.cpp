/*
 * Finds the optimal-colour boundary with plain scalar loops, one band and one level at a time, and
 * builds a light's rating and the projected views on the same footing. For a level, passBands runs
 * before stopBands on one Search, both appending to its level through addPoint; repeats go last.
 * rateLight measures the levels in ascending order into one summary and store, then finishes the
 * solid; projectViews reads such a store.
 */
#include "core/plain_search.h"

#include <cmath>
#include <optional>

namespace tinta::core::plain {
namespace {

constexpr int kLast = kBins - 1;

// Half-to-even by the C library rather than the core's own conversion.
std::optional<int16_t> roundHalfEven(double value) {
    const double r = std::nearbyint(value);
    // Negated so that NaN, which fails both comparisons, gives an empty result too.
    if (!(r >= -32768 && r <= 32767)) return std::nullopt;
    return static_cast<int16_t>(r);
}

struct Search {
    const FineSpectrum& s;
    const ObserverTables& t;
    const LightColorimetry& light;
    float yr;
    float f;
    GamutLevel level;
    std::vector<Step>* trace;

    // Steps whose last flag is false stand for bands that gave no point; without a trace nothing
    // is kept.
    void note(Step step) {
        if (trace) trace->push_back(step);
    }

    // Step 4: the colour (x, yr, z) as a boundary point.
    bool addPoint(float x, float z, Step step) {
        const float d = 15.0f * yr + x + 3.0f * z;
        if (d == 0) return false;
        const auto u = roundHalfEven((4.0f * x / d - light.un) * f);
        const auto v = roundHalfEven((9.0f * yr / d - light.vn) * f);
        // A full list fails here before anything is written past its last slot.
        if (!u || !v || level.count >= kSlots) return false;
        level.u[level.count] = *u;
        level.v[level.count] = *v;
        ++level.count;
        note(step);
        return true;
    }

    // Step 2: the bands that reflect bins start ... k.
    bool passBands() {
        for (int b = 0; b < kBands; ++b) {
            const int start = 10 * b;
            float ysum = 0;
            int k = start;
            while (true) {
                ysum = t.YBar[k] * s[k] + ysum;
                if (ysum >= yr) break;
                if (++k == kBins) return true;  // not reached: no later start is tried
            }
            float x = 0, z = 0;
            for (int m = start; m <= k; ++m) {
                x = t.XBar[m] * s[m] + x;
                z = t.ZBar[m] * s[m] + z;
            }
            if (t.YBar[k] == 0) return false;
            // w is the part of s[k] that overshoots yr. With ysum 10.5, yr 10 and YBar[k] 0.5, w
            // is 1, and taking 1 x 0.5 off brings Y back to 10.
            const float w = (ysum - yr) / t.YBar[k];
            x = x - w * t.XBar[k];
            z = z - w * t.ZBar[k];
            if (!addPoint(x, z, {false, start, k, ysum == yr, true})) return false;
        }
        return true;
    }

    // Step 3: the bands that reflect everything outside start ... k.
    bool stopBands(float yc) {
        for (int b = 0; b < kBands; ++b) {
            const int start = 10 * b + 2;
            float ysum = 0;
            int k = start;
            while (true) {
                ysum = t.YBar[k] * s[k] + ysum;
                if (ysum >= yc) break;
                if (++k == kBins) return true;
            }
            float x = 0, z = 0;
            // A band that needs the last bin ends the stop bands.
            if (k == kLast) {
                // An exact hit on the last bin ends the search without a point; an overshoot still
                // gives one final point below.
                if (ysum == yc) {
                    note({true, start, k, true, false});
                    return true;
                }
                for (int m = 0; m < start; ++m) {
                    x = t.XBar[m] * s[m] + x;
                    z = t.ZBar[m] * s[m] + z;
                }
                if (t.YBar[kLast] == 0) return false;
                // The band blocks more than yc, so the excess share of its last bin is given back
                // to the colour outside it.
                const float w = (ysum - yc) / t.YBar[kLast];
                x = w * t.XBar[kLast] + x;
                z = w * t.ZBar[kLast] + z;
                return addPoint(x, z, {true, start, k, false, true});
            }
            // The first bin alone passes yc: no colour of this band has Y = yr.
            if (ysum != yc && k == start) {
                note({true, start, k, false, false});
                continue;
            }
            // Below the band, then above it, in one running sum.
            for (int m = 0; m < start; ++m) {
                x = t.XBar[m] * s[m] + x;
                z = t.ZBar[m] * s[m] + z;
            }
            for (int m = k + 1; m < kBins; ++m) {
                x = t.XBar[m] * s[m] + x;
                z = t.ZBar[m] * s[m] + z;
            }
            // On an exact hit bin k stays wholly blocked: the sum above started at k + 1, and no
            // division is needed.
            if (ysum != yc) {
                if (t.YBar[k] == 0) return false;
                const float w = (ysum - yc) / t.YBar[k];
                x = w * t.XBar[k] + x;
                z = w * t.ZBar[k] + z;
            }
            if (!addPoint(x, z, {true, start, k, ysum == yc, true})) return false;
        }
        return true;
    }
};

}  // namespace

Result<GamutLevel> searchGamutLevel(int n, const FineSpectrum& fine, const ObserverTables& tables,
                                    const LightColorimetry& light, const LevelRatio& ratios,
                                    std::vector<Step>* trace) {
    // Step 1: the targets.
    const float yr = light.Y * ratios[n - 1];
    Search search{fine, tables, light, yr, static_cast<float>(130 * n), {}, trace};
    if (!search.passBands() || !search.stopBands(light.Y - yr)) return fail("reference failed");
    // Done after both searches, so a first stop point equal to the last pass point goes too.
    removeRepeats(search.level);
    return search.level;
}

Result<LightRating> rateLight(const Spectrum& spectrum, const ObserverTables& tables,
                              const LevelRatio& ratios) {
    const FineSpectrum fine = expandSpectrum(spectrum);
    auto colorimetry = computeColorimetry(spectrum, fine, tables);
    if (!colorimetry) return colorimetry.error();
    LightRating rating;
    rating.colorimetry = colorimetry.value();
    for (int n = 1; n <= kLevels; ++n) {
        // Qualified because argument-dependent lookup would also find the search of the same name
        // in tinta::core.
        const auto level = plain::searchGamutLevel(n, fine, tables, rating.colorimetry, ratios);
        if (!level) return level.error();
        const Status measured = measureLevel(n, level.value(), rating.summary, rating.store);
        if (!measured) return measured.error();
    }
    finishSolid(rating.summary);
    return rating;
}

Status projectViews(const GamutStore& store, float displayScale, ViewSet& views) {
    const double k = displayScale;
    for (int j = 0; j < kViews; ++j) {
        // Odd multiples of about 15 degrees, in radians: 15, 45, 75 and so on.
        const double theta = (2 * (j + 1) - 1) * 0.2618;
        const float c = static_cast<float>(std::cos(theta));
        const float s = static_cast<float>(std::sin(theta));
        views.UAxisX[j] = roundHalfEven(c * 80.0).value();
        // Halves the rounded axis, not the cosine: in the first view 77.27 becomes 77, and 38.5
        // then goes to the even 38.
        views.VAxisY[j] = roundHalfEven(views.UAxisX[j] * 0.5).value();
        views.VAxisX[j] = static_cast<int16_t>(-roundHalfEven(s * 80.0).value());
        views.UAxisY[j] = static_cast<int16_t>(-roundHalfEven(views.VAxisX[j] * 0.5).value());
        for (int level = 0; level < kLevels; ++level) {
            const int count = store.count[level];
            for (int p = 0; p < count; ++p) {
                const double u = store.GamutU[level][p];
                const double v = store.GamutV[level][p];
                const auto x = roundHalfEven((u * k) * c - (v * k) * s);
                const auto h = roundHalfEven((u * k) * s + (v * k) * c);
                if (!x || !h) return fail("reference failed");
                // h is already rounded, and both roundings count: at the first level 5.4 becomes
                // 5, then 26.5 goes to 26, where a single rounding of 26.7 would give 27.
                const auto y = roundHalfEven(*h * 0.5 + 24 * (level + 1));
                if (!y) return fail("reference failed");
                views.ViewX[j][level][p] = *x;
                views.ViewY[j][level][p] = *y;
            }
            // The slot after the last point holds (0, 0) as end marker, slot 0 for an empty level.
            views.ViewX[j][level][count] = 0;
            views.ViewY[j][level][count] = 0;
            views.count[j][level] = static_cast<int16_t>(count);
        }
    }
    return success();
}

}  // namespace tinta::core::plain
