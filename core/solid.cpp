#include "core/solid.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/band_sums.h"
#include "core/solid_wide.h"

namespace tinta::core {
namespace {

// One edge of the polygon area, from point 1 to point 2: the trapezoid
// (u2 - u1) * 0.5 * (v2 + v1 + 1000), the difference and the sums in 16-bit
// arithmetic, the products in double.  The constant 1000 cancels around a
// closed polygon.
struct Edge {
    int du, vv, sum;
    [[nodiscard]] bool fits() const {
        const auto in = [](int x) { return x >= INT16_MIN && x <= INT16_MAX; };
        return in(du) && in(vv) && in(sum);
    }
    // Twice the term: du * 0.5 * sum in double, rounded to float, is half
    // of du * sum in float.  du and sum hold at most 17 bits, so both are
    // exact floats, and the float product is that exact product rounded
    // once; halving it is exact.  So it is computed in float, which
    // vectorises without conversions to double, and the halving is left to
    // the area (see halfOfSum).
    [[nodiscard]] float twice() const { return static_cast<float>(du) * static_cast<float>(sum); }
};

// A level's points: u[p], v[p] for p = 0 ... count - 1.
struct Points {
    const int16_t *u, *v;
    int count;
};

Edge edge(const Points& level, int p, int q) {
    const int vv = level.v[q] + level.v[p];
    return {level.u[q] - level.u[p], vv, vv + 1000};
}

using S8 = int16_t __attribute__((vector_size(16)));
using U8 = uint16_t __attribute__((vector_size(16)));
using F8 = float __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));

U8 eight(const int16_t* a, int p) {
    U8 s;
    std::memcpy(&s, a + p, sizeof s);
    return s;
}

// The first edge of a level where a 16-bit value overflows.
int firstTooLong(const Points& level) {
    int p = 0;
    while (edge(level, p, p + 1 < level.count ? p + 1 : 0).fits()) ++p;
    return p;
}

// edgeTerms on 128-bit vectors, for a level of at least one point.
int edgeTermsNarrow(const Points& level, float* term) {
    const int count = level.count;
    // The edges to the next point, eight at a time in 16-bit lanes, then the
    // rest and the one that closes the polygon as Edge computes them.  The
    // lanes wrap around (unsigned), and a sign test finds where that differs
    // from the exact difference and sums: b - a overflows where a and b have
    // different signs and the result's differs from b's, b + a where both
    // differ from the result's.  The sum then holds vv + 1000 where
    // vv <= 31767.
    S8 out = {};  // lanes where a value left the 16-bit range
    int p = 0;
    for (; p + 8 < count; p += 8) {
        const U8 a = eight(level.u, p), b = eight(level.u, p + 1);
        const U8 c = eight(level.v, p), d = eight(level.v, p + 1);
        const U8 du = b - a, vv = d + c, sum = vv + 1000;
        out |= reinterpret_cast<S8>((b ^ a) & (b ^ du)) < 0;
        out |= reinterpret_cast<S8>((c ^ vv) & (d ^ vv)) < 0;
        out |= reinterpret_cast<S8>(vv) > 31767;
        const F8 t =
            __builtin_convertvector(__builtin_convertvector(reinterpret_cast<S8>(du), I8), F8) *
            __builtin_convertvector(__builtin_convertvector(reinterpret_cast<S8>(sum), I8), F8);
        std::memcpy(term + p, &t, sizeof t);
    }
    uint64_t halves[2];
    std::memcpy(halves, &out, sizeof halves);
    bool fits = (halves[0] | halves[1]) == 0;
    for (; p + 1 < count; ++p) {
        const Edge e = edge(level, p, p + 1);
        fits &= e.fits();
        term[p] = e.twice();
    }
    const Edge closing = edge(level, count - 1, 0);
    fits &= closing.fits();
    term[count - 1] = closing.twice();
    return fits ? -1 : firstTooLong(level);
}

// The doubled area term of every edge of a level, the last edge closing the
// polygon.  Returns the first edge where a 16-bit value would overflow, or -1.
// wide: on 256-bit vectors, where hasEightLanes().
inline int edgeTerms(const Points& level, float* term, bool wide) {
    if (level.count == 0) return -1;
#if defined(TINTA_EIGHT_LANES)
    if (wide && level.count > 8) {
        return detail::edgeTermsWide(level.u, level.v, level.count, term) ? -1
                                                                          : firstTooLong(level);
    }
#else
    (void)wide;
#endif
    return edgeTermsNarrow(level, term);
}

// The area from the doubled terms summed in order: halving each term and
// each partial sum is exact (they are multiples of 0.5 far inside the float
// range), so halving the sum of the doubled terms gives the same bits as
// summing the terms.
float halfOfSum(float twiceArea) { return twiceArea * 0.5f; }

// Level n's area into the summary and the volume.  A boundary traced in its
// usual turn encloses a positive area; one that comes out negative has
// folded over, its points nearly on one line (a light of one wavelength
// renders every object colour at one chromaticity): such a gamut has no
// area, so it counts as 0 and the level is marked collapsed.
void addLevelArea(int n, float twiceArea, SolidSummary& summary) {
    float area = halfOfSum(twiceArea);
    if (area < 0) [[unlikely]] {
        area = 0;
        summary.collapsed = static_cast<uint16_t>(summary.collapsed | (1u << (n - 1)));
    }
    summary.area[n - 1] = area;
    summary.volume = summary.volume + area;
}

std::string point(int16_t u, int16_t v) {
    return "(" + std::to_string(u) + ", " + std::to_string(v) + ")";
}

std::string levelName(int n) {
    return "level " + std::to_string(n) + " (L* = " + std::to_string(10 * n) + ")";
}

// Level n's points and their end marker; the slots after it keep what they held.
void storeLevel(int n, const GamutLevel& level, int count, GamutStore& store) {
    auto& u = store.GamutU[n - 1];
    auto& v = store.GamutV[n - 1];
    std::memcpy(u.data(), level.u.data(), count * sizeof u[0]);
    std::memcpy(v.data(), level.v.data(), count * sizeof v[0]);
    u[count] = 0;
    v[count] = 0;
    store.count[n - 1] = static_cast<int16_t>(count);
}

// The levels measured together: level n + 1 has count[n] points in u[n] and
// v[n] (kSlots each), the levels after the ones found none.  Every entry is
// set, so that nothing is cleared first.
struct Levels {
    const int16_t *u[kLevels], *v[kLevels];
    int16_t count[kLevels];
};

// The doubled areas of the levels, summed side by side into area[n - 1]: the
// terms of all levels first, then one term of each level in turn.  False
// where an edge overflows.
bool doubledAreas(const Levels& levels, int longest, float* area) {
#if defined(TINTA_EIGHT_LANES)
    if (detail::hasEightLanes() && longest <= detail::kLongestWideSum) {
        return detail::areasWide(levels.u, levels.v, levels.count, area);
    }
#endif
    // Terms past a level's count are +0, which leaves its area as it is: an
    // area starts at +0 and so is never -0.
    float term[kLevels][kSlots];
    const bool wide = detail::hasEightLanes();
    for (int n = 0; n < kLevels; ++n) {
        const int count = levels.count[n];
        if (edgeTerms({levels.u[n], levels.v[n], count}, term[n], wide) >= 0) [[unlikely]] {
            return false;
        }
        for (int p = count; p < longest; ++p) term[n][p] = 0;
        area[n] = 0;
    }
    for (int p = 0; p < longest; ++p) {
        for (int n = 0; n < kLevels; ++n) area[n] = term[n][p] + area[n];
    }
    return true;
}

// The areas of levels 1 ... found into summary.area[n - 1] and then into the
// volume.  False, with the summary as it was, where a count is out of range
// or an edge overflows.
bool sumAreas(int found, const Levels& levels, SolidSummary& summary) {
    int longest = 0;
    for (int n = 0; n < kLevels; ++n) {
        const int count = levels.count[n];
        if (count < 0 || count >= kSlots) [[unlikely]] {
            return false;
        }
        longest = count > longest ? count : longest;
    }
    float area[kLevels];
    if (!doubledAreas(levels, longest, area)) [[unlikely]] {
        return false;
    }
    for (int n = 0; n < found; ++n) addLevelArea(n + 1, area[n], summary);
    return true;
}

}  // namespace

Status detail::measureLevelOn(bool wide, int n, const GamutLevel& level, SolidSummary& summary,
                              GamutStore& store) {
    if (n < 1 || n > kLevels) return fail("there is no lightness level " + std::to_string(n));
    const int count = level.count;
    if (count < 0 || count >= kSlots) {
        return fail(levelName(n) + " has " + std::to_string(count) + " boundary points; at most " +
                    std::to_string(kSlots - 1) + " fit");
    }
    float term[kSlots];
    if (const int p = edgeTerms({level.u.data(), level.v.data(), count}, term, wide); p >= 0) {
        const int q = p + 1 < count ? p + 1 : 0;
        return fail(levelName(n) + ": the edge from " + point(level.u[p], level.v[p]) + " to " +
                    point(level.u[q], level.v[q]) +
                    " is too long for the program's 16-bit arithmetic");
    }
    float twiceArea = 0;
    for (int p = 0; p < count; ++p) twiceArea = term[p] + twiceArea;
    addLevelArea(n, twiceArea, summary);

    storeLevel(n, level, count, store);
    return success();
}

Status measureLevel(int n, const GamutLevel& level, SolidSummary& summary, GamutStore& store) {
    return detail::measureLevelOn(detail::hasEightLanes(), n, level, summary, store);
}

Status measureLevels(const GamutLevels& levels, SolidSummary& summary, GamutStore& store) {
    Levels points;
    for (int n = 0; n < kLevels; ++n) {
        const GamutLevel& level = levels.level[n];
        points.u[n] = level.u.data();
        points.v[n] = level.v.data();
        points.count[n] = n < levels.found ? level.count : int16_t{0};
    }
    if (!sumAreas(levels.found, points, summary)) [[unlikely]] {
        // A level that fails: measure each level in turn, which stops with its error.
        for (int n = 1; n <= levels.found; ++n) {
            const Status measured = measureLevel(n, levels.level[n - 1], summary, store);
            if (!measured) return measured;
        }
        return success();
    }
    for (int n = 1; n <= levels.found; ++n) {
        storeLevel(n, levels.level[n - 1], levels.level[n - 1].count, store);
    }
    return success();
}

Status measureStoredLevels(int found, SolidSummary& summary, GamutStore& store) {
    Levels points;
    for (int n = 0; n < kLevels; ++n) {
        points.u[n] = store.GamutU[n].data();
        points.v[n] = store.GamutV[n].data();
        points.count[n] = n < found ? store.count[n] : int16_t{0};
    }
    if (!sumAreas(found, points, summary)) [[unlikely]] {
        for (int n = 1; n <= found; ++n) {
            GamutLevel level;
            level.u = store.GamutU[n - 1];
            level.v = store.GamutV[n - 1];
            level.count = store.count[n - 1];
            const Status measured = measureLevel(n, level, summary, store);
            if (!measured) return measured;
        }
        return success();
    }
    for (int n = 0; n < found; ++n) {
        store.GamutU[n][store.count[n]] = 0;
        store.GamutV[n][store.count[n]] = 0;
    }
    return success();
}

void finishSolid(SolidSummary& summary) {
    summary.capacity = static_cast<float>(static_cast<double>(summary.volume) / kEquiEnergyVolume);
}

}  // namespace tinta::core
