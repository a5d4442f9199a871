// mix/rating.cpp
#include "mix/rating.h"

#include "core/rating.h"

namespace tinta::mix {

// Rates one spectrum in up to three independent parts, chosen by the bits of needs, and gathers
// them in one MixRating. The first part that fails ends the call with its error, and values
// already worked out are dropped with it.
core::Result<MixRating> rateMix(const core::OneNmSpectrum& oneNm, unsigned needs,
                                const core::ObserverTables& tables,
                                const core::LevelRatio& ratios) {
    core::Result<MixRating> result(std::in_place);
    MixRating& rating = result.value();
    if (needs & kNeedRating) {
        auto rated = core::rateLight(core::bandMeans(oneNm), tables, ratios);
        if (!rated.ok()) return rated.error();
        rating.colorimetry = rated.value().colorimetry;
        rating.summary = rated.value().summary;
    }
    if (needs & kNeedFine) {
        auto fine = core::rateFineLight(core::oneNmBins(oneNm), tables, ratios);
        if (!fine.ok()) return fine.error();
        rating.capacity1nm = fine.value().summary.capacity;
    }
    // CCT and Duv have no switch in the choice: asking for them alone still runs computeMetrics,
    // with the three optional groups off.
    if (needs & (kNeedCctDuv | kNeedCie13_3 | kNeedCie224 | kNeedMelanopic)) {
        const metrics::MetricChoice choice{.cie13_3 = (needs & kNeedCie13_3) != 0,
                                           .cie224 = (needs & kNeedCie224) != 0,
                                           .melanopic = (needs & kNeedMelanopic) != 0};
        rating.quality = metrics::computeMetrics(oneNm, choice);
    }
    return result;
}

}  // namespace tinta::mix
