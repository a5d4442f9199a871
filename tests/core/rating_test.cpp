#include "core/rating.h"

#include <gtest/gtest.h>

#include "test_data.h"

namespace tinta::core {
namespace {

TEST(RateLight, EquiEnergyGivesTheReferenceVolume) {
    const auto rating =
        rateLight(testdata::equiEnergy(), testdata::shippedTables(), loadLevelRatios());
    ASSERT_TRUE(rating.ok()) << rating.error().message;
    const SolidSummary& s = rating.value().summary;
    EXPECT_NEAR(s.volume, kEquiEnergyVolume, kEquiEnergyVolume * 0.0005);
}

}  // namespace
}  // namespace tinta::core
