// core/colorimetry.h
#pragma once
#include <cstdint>

#include "core/records.h"
#include "core/result.h"

namespace tinta::core {

struct LightColorimetry {
    float totalPower = 0;  // the power of the 390 one-nanometre bins
    float X = 0, Y = 0, Z = 0;
    float x = 0, y = 0;                    // CIE 1931 chromaticity
    float un = 0, vn = 0;                  // CIE 1976 u', v' of the light: the white point
    float efficacy = 0;                    // lm/W, 683 * Y / totalPower
    int16_t red = 0, green = 0, blue = 0;  // display colour, largest channel 255
};

// The terms of the CIE 15 tristimulus sums: XBar[k] * S[k], YBar[k] * S[k],
// ZBar[k] * S[k] for the 390 bins, each rounded to single once, and their
// sums, term by term from bin 0.  The gamut search walks the same terms and
// starts its stop bands from the same running sums, so a rating makes them
// once for both.
struct TristimulusTerms {
    alignas(32) float x[kBins], y[kBins], z[kBins];
    float X, Y, Z;                         // over all 390 bins
    float belowX[kBands], belowZ[kBands];  // over bins 0 ... 10 b + 1
};
void tristimulusTerms(const FineSpectrum& fine, const ObserverTables& tables,
                      TristimulusTerms& out);
// The same for the step expansion of a 39-value record, without expanding it.
void tristimulusTerms(const Spectrum& spectrum, const ObserverTables& tables,
                      TristimulusTerms& out);

// The colorimetry of a 39-value record: fine is its step expansion, and the
// total power is 10 times the sum of the 39 values.  Tristimulus values,
// chromaticity, white point with efficacy, display colour, in that order.
// Fails, with a message, for a light without power or with a value that
// overflows single precision; never returns NaN or infinity.
[[nodiscard]] Result<LightColorimetry> computeColorimetry(const Spectrum& spectrum,
                                                          const FineSpectrum& fine,
                                                          const ObserverTables& tables);

// The same for a spectrum measured at every nanometre from 380 to 769 nm
// (no step expansion): the total power is the plain sum of the 390 values.
// Fails as computeColorimetry does.
[[nodiscard]] Result<LightColorimetry> computeFineColorimetry(const FineSpectrum& fine,
                                                              const ObserverTables& tables);

// The same two from the light's terms (tristimulusTerms of its bins), made
// beforehand; the results are those of the forms above to the bit.
[[nodiscard]] Result<LightColorimetry> computeColorimetry(const Spectrum& spectrum,
                                                          const TristimulusTerms& terms);
[[nodiscard]] Result<LightColorimetry> computeFineColorimetry(const FineSpectrum& fine,
                                                              const TristimulusTerms& terms);

}  // namespace tinta::core
