#include "core/colorimetry.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/numbers.h"

namespace tinta::core {
namespace {

std::string nm(int band) { return std::to_string(380 + 10 * band) + " nm"; }

std::optional<Error> overflowed(float value, const char* what) {
    if (std::isfinite(value)) return std::nullopt;
    return fail(std::string("the light's ") + what +
                " overflows single precision: the spectrum's values are too large; "
                "scale them down");
}

std::optional<Error> checkSpectrum(const Spectrum& spectrum) {
    bool allZero = true;
    for (int i = 0; i < kBands; ++i) {
        if (!std::isfinite(spectrum[i])) {
            return fail("the light's value at " + nm(i) + " is not a finite number");
        }
        allZero = allZero && spectrum[i] == 0;
    }
    if (allZero) return fail("the light has no power: every value is 0");
    return std::nullopt;
}

// Display colour channel: floorToInt(c * 255 / M).  The product is exact in
// double, so the largest channel becomes exactly 255.  With 0.01 <= c <= M the
// quotient lies in 0 ... 255 and the conversion cannot fail.
int16_t channel(float c, float m) {
    return floorToInt(static_cast<double>(c) * 255.0 / m).value_or(0);
}

}  // namespace

Result<LightColorimetry> computeColorimetry(const Spectrum& spectrum, const FineSpectrum& fine,
                                            const ObserverTables& tables) {
    if (auto error = checkSpectrum(spectrum)) return *error;
    LightColorimetry c;

    float p = 0;
    for (int i = 0; i < kBands; ++i) p = 10.0f * spectrum[i] + p;
    if (auto error = overflowed(p, "total power")) return *error;
    if (p == 0) return fail("the light's values add up to a total power of 0");
    c.totalPower = p;

    float x = 0, y = 0, z = 0;
    for (int k = 0; k < kBins; ++k) {
        x = tables.XBar[k] * fine[k] + x;
        y = tables.YBar[k] * fine[k] + y;
        z = tables.ZBar[k] * fine[k] + z;
    }
    c.X = x;
    c.Y = y;
    c.Z = z;
    if (auto error = overflowed(x, "X")) return *error;
    if (auto error = overflowed(y, "Y")) return *error;
    if (auto error = overflowed(z, "Z")) return *error;

    const float t = x + y + z;
    if (auto error = overflowed(t, "X + Y + Z")) return *error;
    if (t == 0) return fail("the light's X + Y + Z is 0, so it has no chromaticity");
    c.x = x / t;
    c.y = y / t;

    const float d = 15.0f * y + x + 3.0f * z;
    if (auto error = overflowed(d, "X + 15 Y + 3 Z")) return *error;
    if (d == 0) return fail("the light's X + 15 Y + 3 Z is 0, so it has no white point u', v'");
    c.un = 4.0f * x / d;
    c.vn = 9.0f * y / d;
    c.efficacy = 683.0f * y / p;
    if (auto error = overflowed(c.un, "u'")) return *error;
    if (auto error = overflowed(c.vn, "v'")) return *error;
    if (auto error = overflowed(c.efficacy, "efficacy")) return *error;

    // Linear display colour; coefficients in double, results stored as single.
    float r = static_cast<float>(0.4184 * x - 0.1587 * y - 0.0828 * z);
    float g = static_cast<float>(0.2524 * y + 0.0157 * z - 0.0912 * x);
    float b = static_cast<float>(0.0009 * x + 0.0026 * y + 0.1786 * z);
    for (const float channelValue : {r, g, b}) {
        if (auto error = overflowed(channelValue, "display colour")) return *error;
    }
    constexpr float kFloor = 0.01f;
    if (r < kFloor) r = kFloor;
    if (g < kFloor) g = kFloor;
    if (b < kFloor) b = kFloor;
    float m = r;
    if (g > m) m = g;
    if (b > m) m = b;
    c.red = channel(r, m);
    c.green = channel(g, m);
    c.blue = channel(b, m);
    return c;
}

}  // namespace tinta::core
