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
    const Status searched = searchGamut(
        fine, tables, rating.colorimetry, ratios, [&rating](int n, const GamutLevel& level) {
            return measureLevel(n, level, rating.summary, rating.store);
        });
    if (!searched) return searched.error();
    finishSolid(rating.summary);
    return rating;
}

}  // namespace tinta::core
