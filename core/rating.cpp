#include "core/rating.h"

#include "core/band_sums.h"
#include "core/gamut.h"

namespace tinta::core {
namespace {

// Both kinds of input meet here: one search, whatever the colorimetry was
// computed from.
// The products XBar[k] * S[k] ... are made once: the colorimetry sums them and
// the search walks them.
Result<LightRating> rateBins(const detail::BinProducts& products,
                             Result<LightColorimetry> colorimetry, const LevelRatio& ratios) {
    // The rating is made where the caller receives it (a single return of
    // one object): it is some 3 KB, nearly all of it the store.
    Result<LightRating> out(std::in_place);
    if (!colorimetry) {
        out = colorimetry.error();
        return out;
    }
    LightRating& rating = out.value();
    rating.colorimetry = colorimetry.value();
    // The search writes its points into the store, where they are measured.
    int found = 0;
    const Status searched =
        detail::searchGamutIntoStore(products, rating.colorimetry, ratios, rating.store, found);
    const Status measured = measureStoredLevels(found, rating.summary, rating.store);
    if (!measured) {
        out = measured.error();
    } else if (!searched) {
        out = searched.error();
    } else {
        finishSolid(rating.summary);
    }
    return out;
}

}  // namespace

Result<LightRating> rateLight(const Spectrum& spectrum, const ObserverTables& tables,
                              const LevelRatio& ratios) {
    // The products straight from the 39 values, without their step expansion.
    detail::BinProducts products;
    detail::binProducts(spectrum, tables, products);
    return rateBins(products, computeColorimetry(spectrum, products), ratios);
}

Result<LightRating> rateFineLight(const FineSpectrum& fine, const ObserverTables& tables,
                                  const LevelRatio& ratios) {
    detail::BinProducts products;
    detail::binProducts(fine, tables, products);
    return rateBins(products, computeFineColorimetry(fine, products), ratios);
}

}  // namespace tinta::core
