#include "metrics/cie224.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cie_lights.h"
#include "metrics/ciecam02.h"
#include "metrics/reference_illuminant.h"

namespace tinta::metrics {
namespace {

// The hue bin of every sample under a light, as CIE 224 sorts them.
std::array<int, kCesCount> binsUnder(const SampleSums& light) {
    const double scale = 100 / light.white10.Y;
    const Cam02White white = cam02White({light.white10.X * scale, 100, light.white10.Z * scale});
    std::array<Cam02Ucs, kCesCount> samples;
    cam02Ucs(light.ces, scale, white, samples);
    std::array<int, kCesCount> bins{};
    for (int j = 0; j < kCesCount; ++j) bins[j] = hueBin(samples[j].a, samples[j].b);
    return bins;
}

// The samples of hue bin 16 replaced, under both lights, by copies of a
// sample of bin 1, so that bin 16 holds none: Rf and every sample's fidelity
// stay defined, and only Rg and bin 16's own values are undefined.  The
// bins 2-15 keep their values to the bit.
TEST(Cie224, AnEmptyHueBinLeavesOnlyRgAndThatBinUndefined) {
    const SampleSums test = sumsOfLight(testlights::fluorescentF2());
    const SampleSums reference = referenceCie224(4225);
    const std::array<int, kCesCount> bins = binsUnder(reference);
    int donor = 0;
    while (bins[donor] != 0) ++donor;
    SampleSums emptiedTest = test, emptiedReference = reference;
    int moved = 0;
    for (int j = 0; j < kCesCount; ++j) {
        if (bins[j] != kHueBins - 1) continue;
        emptiedTest.ces[j] = test.ces[donor];
        emptiedReference.ces[j] = reference.ces[donor];
        ++moved;
    }
    ASSERT_GT(moved, 0);

    const std::optional<ColourFidelity> full = cie224(test, reference);
    const std::optional<ColourFidelity> emptied = cie224(emptiedTest, emptiedReference);
    ASSERT_TRUE(full && emptied);
    EXPECT_TRUE(full->rg.has_value());
    EXPECT_FALSE(emptied->rg.has_value());
    EXPECT_GT(emptied->rf, 0);
    for (int j = 0; j < kCesCount; ++j) {
        const int same = bins[j] == kHueBins - 1 ? donor : j;
        EXPECT_EQ(emptied->rfCes[j], full->rfCes[same]) << "CES " << j + 1;
    }
    EXPECT_FALSE(emptied->rfH[kHueBins - 1] || emptied->rcsH[kHueBins - 1] ||
                 emptied->rhsH[kHueBins - 1]);
    for (int bin = 1; bin < kHueBins - 1; ++bin) {
        SCOPED_TRACE(bin + 1);
        EXPECT_EQ(emptied->rfH[bin], full->rfH[bin]);
        EXPECT_EQ(emptied->rcsH[bin], full->rcsH[bin]);
        EXPECT_EQ(emptied->rhsH[bin], full->rhsH[bin]);
    }
    EXPECT_TRUE(emptied->rfH[0] && emptied->rcsH[0] && emptied->rhsH[0]);
}

// Rf,CESi is the fidelity of each sample's own difference: a light that is
// its own reference gives each sample 10 ln(e^10 + 1) = 100.00045, as Rf.
TEST(Cie224, SampleFidelityOfALightThatIsItsOwnReferenceIs100) {
    const SampleSums reference = referenceCie224(3000);
    const std::optional<ColourFidelity> same = cie224(reference, reference);
    ASSERT_TRUE(same);
    for (int j = 0; j < kCesCount; ++j) EXPECT_NEAR(same->rfCes[j], 100.00045, 5e-6) << j + 1;
}

// Each Rf,CESi undone to its sample's colour difference, dE = (100 - 10
// ln(e^(Rf/10) - 1)) / 6.73: their mean gives Rf again, so every sample's
// value is its own sample's, the last three of the 99 too.
TEST(Cie224, SampleFidelityUndoneGivesRf) {
    const std::optional<ColourFidelity> f2 =
        cie224(sumsOfLight(testlights::fluorescentF2()), referenceCie224(4225));
    ASSERT_TRUE(f2);
    double sum = 0;
    for (const double rf : f2->rfCes) sum += (100 - 10 * std::log(std::expm1(rf / 10))) / 6.73;
    EXPECT_NEAR(fidelityFromDifference(sum / kCesCount), f2->rf, 1e-9);
    EXPECT_LT(*std::min_element(f2->rfCes.begin(), f2->rfCes.end()), f2->rf);
}

}  // namespace
}  // namespace tinta::metrics
