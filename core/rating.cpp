#include "core/rating.h"

#include "core/gamut.h"

namespace tinta::core {
namespace {

// Both kinds of input meet here: one search, whatever the colorimetry was
// computed from.
Result<LightRating> rateBins(const FineSpectrum& fine, Result<LightColorimetry> colorimetry,
                             const ObserverTables& tables, const LevelRatio& ratios) {
    if (!colorimetry) return colorimetry.error();
    LightRating rating;
    rating.colorimetry = colorimetry.value();
    GamutLevels levels;
    const Status searched = searchGamut(fine, tables, rating.colorimetry, ratios, levels);
    const Status measured = measureLevels(levels, rating.summary, rating.store);
    if (!measured) return measured.error();
    if (!searched) return searched.error();
    finishSolid(rating.summary);
    return rating;
}

}  // namespace

Result<LightRating> rateLight(const Spectrum& spectrum, const ObserverTables& tables,
                              const LevelRatio& ratios) {
    const FineSpectrum fine = expandSpectrum(spectrum);
    return rateBins(fine, computeColorimetry(spectrum, fine, tables), tables, ratios);
}

Result<LightRating> rateFineLight(const FineSpectrum& fine, const ObserverTables& tables,
                                  const LevelRatio& ratios) {
    return rateBins(fine, computeFineColorimetry(fine, tables), tables, ratios);
}

}  // namespace tinta::core
