#include "core/colorimetry.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/numbers.h"

namespace tinta::core {
namespace {

// Every step below either fills its fields of the record or says why it
// cannot; the first step that fails ends the computation.
using StepError = Problem;

std::string nm(int band) { return std::to_string(380 + 10 * band) + " nm"; }

// The messages are built out of line, so that the checks below stay a
// compare and a branch at each of their many uses.
[[gnu::cold, gnu::noinline]] Error overflow(const char* what) {
    return fail(std::string("the light's ") + what +
                " overflows single precision: the spectrum's values are too large; "
                "scale them down");
}

StepError overflowed(float value, const char* what) {
    if (std::isfinite(value)) [[likely]] {
        return std::nullopt;
    }
    return overflow(what);
}

StepError checkSpectrum(const Spectrum& spectrum) {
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

StepError checkBins(const FineSpectrum& fine) {
    bool allZero = true;
    for (int k = 0; k < kBins; ++k) {
        if (!std::isfinite(fine[k])) {
            return fail("the light's value at " + std::to_string(380 + k) +
                        " nm is not a finite number");
        }
        allZero = allZero && fine[k] == 0;
    }
    if (allZero) return fail("the light has no power: every value is 0");
    return std::nullopt;
}

// A sum below single precision's normal range has lost its digits (a
// subnormal keeps fewer than 24 bits), so everything built on it would be
// rated wrong.
[[gnu::cold, gnu::noinline]] Error underflow(const char* what) {
    return fail(std::string("the light has too little power: its ") + what +
                " falls below single precision's normal range (about 1.2e-38); "
                "scale its values up");
}

StepError underflowed(float value, const char* what) {
    if (value == 0 || std::fabs(value) >= std::numeric_limits<float>::min()) [[likely]] {
        return std::nullopt;
    }
    return underflow(what);
}

StepError setTotalPower(float p, LightColorimetry& c) {
    if (auto error = overflowed(p, "total power")) return error;
    if (auto error = underflowed(p, "total power")) return error;
    if (p == 0) return fail("the light's values add up to a total power of 0");
    c.totalPower = p;
    return std::nullopt;
}

// The power of the 390 bins of a step-expanded record: each band holds its
// value over 10 bins.
float bandPower(const Spectrum& spectrum) {
    float p = 0;
    for (int i = 0; i < kBands; ++i) p = 10.0f * spectrum[i] + p;
    return p;
}

// The power of a spectrum measured at every nanometre: its plain sum.
float binPower(const FineSpectrum& fine) {
    float p = 0;
    for (int k = 0; k < kBins; ++k) p = fine[k] + p;
    return p;
}

// CIE 15 tristimulus values: the sums tristimulusTerms made.
StepError tristimulusValues(const TristimulusTerms& terms, LightColorimetry& c) {
    const float x = terms.X, y = terms.Y, z = terms.Z;
    c.X = x;
    c.Y = y;
    c.Z = z;
    if (auto error = overflowed(x, "X")) return error;
    if (auto error = overflowed(y, "Y")) return error;
    if (auto error = overflowed(z, "Z")) return error;
    if (auto error = underflowed(x, "X")) return error;
    if (auto error = underflowed(y, "Y")) return error;
    return underflowed(z, "Z");
}

// CIE 15 chromaticity coordinates: x = X / (X + Y + Z), y = Y / (X + Y + Z).
StepError chromaticity(LightColorimetry& c) {
    const float t = c.X + c.Y + c.Z;
    if (auto error = overflowed(t, "X + Y + Z")) return error;
    if (auto error = underflowed(t, "X + Y + Z")) return error;
    if (t == 0) return fail("the light's X + Y + Z is 0, so it has no chromaticity");
    c.x = c.X / t;
    c.y = c.Y / t;
    return std::nullopt;
}

// CIE 1976 UCS (CIE 15): the light's own u' = 4X / D and v' = 9Y / D with
// D = X + 15Y + 3Z, which the gamut search takes as the reference white
// u'n, v'n.  The efficacy of radiation, 683 lm/W times Y over the radiant
// power, comes with it.
StepError whitePoint(LightColorimetry& c) {
    const float d = 15.0f * c.Y + c.X + 3.0f * c.Z;
    if (auto error = overflowed(d, "X + 15 Y + 3 Z")) return error;
    if (auto error = underflowed(d, "X + 15 Y + 3 Z")) return error;
    if (d == 0) return fail("the light's X + 15 Y + 3 Z is 0, so it has no white point u', v'");
    c.un = 4.0f * c.X / d;
    c.vn = 9.0f * c.Y / d;
    c.efficacy = 683.0f * c.Y / c.totalPower;
    if (auto error = overflowed(c.un, "u'")) return error;
    if (auto error = overflowed(c.vn, "v'")) return error;
    return overflowed(c.efficacy, "efficacy");
}

// Display colour channel: floorToInt(c * 255 / M).  The product is exact in
// double, so the largest channel becomes exactly 255.  With 0.01 <= c <= M the
// quotient lies in 0 ... 255 and the conversion cannot fail.
int16_t channel(float c, float m) {
    return floorToInt(static_cast<double>(c) * 255.0 / m).value_or(0);
}

// The swatch colour.  The matrix is the inverse of the CIE 1931 RGB to XYZ
// matrix (the CIE 1931 primaries at 700, 546.1 and 435.8 nm), whose
// rows to four decimals read 0.4185 -0.1587 -0.0828 / -0.0912 0.2524 0.0157 /
// 0.0009 -0.0025 0.1786.  The Y term of the blue row is +0.0026 here, not
// -0.0025: that is deliberate, it is the coefficient every swatch of this
// program has been painted with, so a light keeps the colour its earlier
// reports showed.  It makes the swatch slightly bluer (for equal energy B
// grows by about 3 %); no rated number depends on it.  The coefficients are
// double, each channel is stored as single, channels below 0.01 are raised
// to 0.01, and the largest becomes 255.
StepError displayColour(LightColorimetry& c) {
    const double x = c.X, y = c.Y, z = c.Z;
    float r = static_cast<float>(0.4184 * x - 0.1587 * y - 0.0828 * z);
    float g = static_cast<float>(0.2524 * y + 0.0157 * z - 0.0912 * x);
    float b = static_cast<float>(0.0009 * x + 0.0026 * y + 0.1786 * z);
    for (const float channelValue : {r, g, b}) {
        if (auto error = overflowed(channelValue, "display colour")) return error;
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
    return std::nullopt;
}

Result<LightColorimetry> colorimetryOfBins(const TristimulusTerms& terms, float totalPower) {
    LightColorimetry c;
    if (auto error = setTotalPower(totalPower, c)) return *error;
    if (auto error = tristimulusValues(terms, c)) return *error;
    if (auto error = chromaticity(c)) return *error;
    if (auto error = whitePoint(c)) return *error;
    if (auto error = displayColour(c)) return *error;
    return c;
}

// The terms of a light whose bin k in band b holds power(b, k).
template <class Power>
void termsOf(Power power, const ObserverTables& tables, TristimulusTerms& out) {
    // The three chains of additions set the pace, each addition waiting for
    // the one before; the products wait for nothing.  So each band's products
    // are made just ahead of the additions that take them, where they run
    // beside the chains instead of before them.  The sums take each term in
    // index order, ten bins (one band) at a time so that the inner loop
    // unrolls whole.
    const float* __restrict XBar = tables.XBar.data();
    const float* __restrict YBar = tables.YBar.data();
    const float* __restrict ZBar = tables.ZBar.data();
    float* __restrict tx = out.x;
    float* __restrict ty = out.y;
    float* __restrict tz = out.z;
    // The products of band b's bins.
    const auto products = [&](int b) {
#pragma GCC ivdep
        for (int k = 10 * b; k < 10 * b + 10; ++k) {
            const float s = power(b, k);
            tx[k] = XBar[k] * s;
            ty[k] = YBar[k] * s;
            tz[k] = ZBar[k] * s;
        }
    };
    float x = 0, y = 0, z = 0;
    const auto add = [&](int k) {
        x = tx[k] + x;
        y = ty[k] + y;
        z = tz[k] + z;
    };
    products(0);
    add(0);
    add(1);
    out.belowX[0] = x;
    out.belowZ[0] = z;
    for (int b = 1; b < kBands; ++b) {
        products(b);
        for (int k = 10 * b - 8; k < 10 * b + 2; ++k) add(k);
        out.belowX[b] = x;
        out.belowZ[b] = z;
    }
    for (int k = 10 * kBands - 8; k < kBins; ++k) add(k);
    out.X = x;
    out.Y = y;
    out.Z = z;
}

}  // namespace

void tristimulusTerms(const FineSpectrum& fine, const ObserverTables& tables,
                      TristimulusTerms& out) {
    termsOf([&fine](int, int k) { return fine[k]; }, tables, out);
}

void tristimulusTerms(const Spectrum& spectrum, const ObserverTables& tables,
                      TristimulusTerms& out) {
    termsOf([&spectrum](int b, int) { return spectrum[b]; }, tables, out);
}

Result<LightColorimetry> computeColorimetry(const Spectrum& spectrum,
                                            const TristimulusTerms& terms) {
    if (auto error = checkSpectrum(spectrum)) return *error;
    return colorimetryOfBins(terms, bandPower(spectrum));
}

Result<LightColorimetry> computeFineColorimetry(const FineSpectrum& fine,
                                                const TristimulusTerms& terms) {
    if (auto error = checkBins(fine)) return *error;
    return colorimetryOfBins(terms, binPower(fine));
}

Result<LightColorimetry> computeColorimetry(const Spectrum& spectrum, const FineSpectrum& fine,
                                            const ObserverTables& tables) {
    TristimulusTerms terms;
    tristimulusTerms(fine, tables, terms);
    return computeColorimetry(spectrum, terms);
}

Result<LightColorimetry> computeFineColorimetry(const FineSpectrum& fine,
                                                const ObserverTables& tables) {
    TristimulusTerms terms;
    tristimulusTerms(fine, tables, terms);
    return computeFineColorimetry(fine, terms);
}

}  // namespace tinta::core
