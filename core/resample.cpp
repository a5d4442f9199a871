#include "core/resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tinta::core {

OneNmSpectrum resampleTo1nm(std::span<const double> wavelengthNm, std::span<const float> values) {
    OneNmSpectrum oneNm{};
    const std::size_t count = std::min(wavelengthNm.size(), values.size());
    if (count == 0) return oneNm;
    std::size_t j = 0;  // the last sample at or below the wavelength
    for (int k = 0; k < kOneNmCount; ++k) {
        const double nm = kOneNmFirstNm + k;
        if (nm < wavelengthNm[0] || nm > wavelengthNm[count - 1]) continue;
        while (j + 1 < count && wavelengthNm[j + 1] <= nm) ++j;
        if (wavelengthNm[j] == nm || j + 1 == count) {
            oneNm[k] = values[j];
            continue;
        }
        // Computed in double and rounded once, to the stored single.
        const double w0 = wavelengthNm[j], w1 = wavelengthNm[j + 1];
        const double v0 = values[j], v1 = values[j + 1];
        const double t = (nm - w0) / (w1 - w0);
        oneNm[k] = static_cast<float>(v0 + t * (v1 - v0));
    }
    return oneNm;
}

bool coversVisibleRange(std::span<const double> wavelengthNm) {
    return !wavelengthNm.empty() && wavelengthNm.front() <= kOneNmFirstNm &&
           wavelengthNm.back() >= kOneNmLastNm;
}

Spectrum bandMeans(const OneNmSpectrum& oneNm) {
    Spectrum spectrum{};
    for (int i = 0; i < kBands; ++i) {
        float sum = 0;
        for (int c = 0; c < 10; ++c) sum = sum + oneNm[10 * i + c];
        if (!std::isfinite(sum)) [[unlikely]] {
            // Values near the top of single precision whose sum is not: their
            // mean still is, and the rating says what is too large.
            double wide = 0;
            for (int c = 0; c < 10; ++c) wide = wide + double(oneNm[10 * i + c]);
            spectrum[i] = static_cast<float>(wide / 10.0);
            continue;
        }
        spectrum[i] = sum / 10.0f;
    }
    return spectrum;
}

FineSpectrum oneNmBins(const OneNmSpectrum& oneNm) {
    FineSpectrum fine{};
    for (int k = 0; k < kBins; ++k) fine[k] = oneNm[k];
    return fine;
}

}  // namespace tinta::core
