#include "core/rating.h"

#include "core/gamut.h"

namespace tinta::core {

Result<LightRating> rateLight(const Spectrum& spectrum, const ObserverTables& tables,
                              const LevelRatio& ratios) {
    const FineSpectrum fine = expandSpectrum(spectrum);
    auto colorimetry = computeColorimetry(spectrum, fine, tables);
    if (!colorimetry) return colorimetry.error();
    LightRating rating;
    rating.colorimetry = colorimetry.value();
    for (int n = 1; n <= kLevels; ++n) {
        const auto level = searchGamutLevel(n, fine, tables, rating.colorimetry, ratios);
        if (!level) return level.error();
        const Status measured = measureLevel(n, level.value(), rating.summary, rating.store);
        if (!measured) return measured.error();
    }
    finishSolid(rating.summary);
    return rating;
}

}  // namespace tinta::core
