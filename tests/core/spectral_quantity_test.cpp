#include "core/spectral_quantity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tinta::core {
namespace {

constexpr auto kE = SpectralQuantity::Irradiance;
constexpr auto kL = SpectralQuantity::Radiance;
constexpr auto kF = SpectralQuantity::Flux;

// The factors are exact powers of ten as doubles compute them (1e-6 * 1e4
// is 1e-2 to within one rounding), so they are compared to 1e-15 relative.
void expectUnit(const std::optional<SpectralUnit>& unit, std::optional<SpectralUnit> want) {
    ASSERT_EQ(unit.has_value(), want.has_value());
    if (!want) return;
    EXPECT_EQ(unit->quantity, want->quantity);
    EXPECT_NEAR(unit->toSi, want->toSi, want->toSi * 1e-15);
}

TEST(SpectralUnit, ReadsTheUnitsLabSoftwareWrites) {
    struct Case {
        std::string text;
        std::optional<SpectralUnit> unit;
    };
    const Case cases[] = {
        {"W/m2/nm", SpectralUnit{kE, 1}},
        {"mW/m²/nm", SpectralUnit{kE, 1e-3}},
        {"uW/cm2/nm", SpectralUnit{kE, 1e-2}},
        {"\xC2\xB5W/cm^2/nm", SpectralUnit{kE, 1e-2}},  // the micro sign
        {"\xCE\xBCW/m2/nm", SpectralUnit{kE, 1e-6}},    // the Greek mu
        {"W/nm/m2", SpectralUnit{kE, 1}},
        {" mW / cm² / nm ", SpectralUnit{kE, 10}},
        {"W/sr/m2/nm", SpectralUnit{kL, 1}},
        {"mW/m2/sr/nm", SpectralUnit{kL, 1e-3}},
        {"W/nm", SpectralUnit{kF, 1}},
        {"mW/nm", SpectralUnit{kF, 1e-3}},
        // Refused: another prefix, a letter in the wrong case, a part
        // missing or twice, an area other than m² and cm², no unit at all.
        {"MW/m2/nm", std::nullopt},
        {"kW/m2/nm", std::nullopt},
        {"nW/m2/nm", std::nullopt},
        {"w/m2/nm", std::nullopt},
        {"W/M2/nm", std::nullopt},
        {"W/m2", std::nullopt},
        {"W/m2/nm/nm", std::nullopt},
        {"W/m2/m2/nm", std::nullopt},
        {"W/sr/nm", std::nullopt},
        {"W/sr/sr/m2/nm", std::nullopt},
        {"W/mm2/nm", std::nullopt},
        {"W/m3/nm", std::nullopt},
        {"W", std::nullopt},
        {"W/", std::nullopt},
        {"", std::nullopt},
        {"lx", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectUnit(unitNamed(c.text), c.unit);
    }
}

TEST(SpectralUnit, HonoursAHeaderThatNamesTheQuantityAndItsUnit) {
    struct Case {
        std::string header;
        std::optional<SpectralUnit> unit;
    };
    const Case cases[] = {
        {"Irradiance (W/m2/nm)", SpectralUnit{kE, 1}},
        {"irradiance [mW/m²/nm]", SpectralUnit{kE, 1e-3}},
        {"E (µW/cm2/nm)", SpectralUnit{kE, 1e-2}},
        {"Spectral irradiance (W/m2/nm)", SpectralUnit{kE, 1}},
        {"Radiance (W/sr/m2/nm)", SpectralUnit{kL, 1}},
        {"L [mW/sr/m2/nm]", SpectralUnit{kL, 1e-3}},
        {"flux (W/nm)", SpectralUnit{kF, 1}},
        {"Radiant flux (mW/nm)", SpectralUnit{kF, 1e-3}},
        {"\xCE\xA6"
         "e (W/nm)",
         SpectralUnit{kF, 1}},
        {" Irradiance(W/m2/nm) ", SpectralUnit{kE, 1}},
        // Refused: the quantity and its unit disagree, no quantity or no
        // unit, brackets that do not match, a light's name before the unit,
        // a symbol in the wrong case.
        {"Radiance (W/m2/nm)", std::nullopt},
        {"Irradiance (W/nm)", std::nullopt},
        {"flux (W/m2/nm)", std::nullopt},
        {"(W/m2/nm)", std::nullopt},
        {"Irradiance", std::nullopt},
        {"Irradiance ()", std::nullopt},
        {"Irradiance (W/m2/nm]", std::nullopt},
        {"warm white (W/m2/nm)", std::nullopt},
        {"e (W/m2/nm)", std::nullopt},
        {"power", std::nullopt},
        {"relative (a.u.)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        expectUnit(headerUnit(c.header), c.unit);
    }
}

// A header that gives a unit of power the reader cannot take is said, not
// passed over: which part is missing or unknown.
TEST(SpectralQuantity, AHeaderUnitThatIsNotTakenIsSaid) {
    const struct {
        const char* header;
        const char* reason;  // a part of the reason; "" for none
    } cases[] = {
        {"Irradiance [kW/m2/nm]", "names a unit Tinta does not read"},
        {"E (W/m3)", "names a unit Tinta does not read"},
        {"a [\u00b5W/cm\u00b2/nm]", "does not name the quantity"},
        {"Radiance (W/m2/nm)", "does not name the quantity"},
        {"Irradiance (mW/m2/nm)", ""},  // taken
        {"warm white", ""},
        {"lamp (2700 K)", ""},
        {"relative (a.u.)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string reason = unreadUnitReason(c.header);
        if (*c.reason == '\0') {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            EXPECT_NE(reason.find("taken as relative"), std::string::npos) << reason;
        }
    }
}

TEST(SpectralQuantity, NamesAndUnitsReadBack) {
    for (const SpectralQuantity q : {SpectralQuantity::Relative, kE, kL, kF}) {
        SCOPED_TRACE(std::string(quantityName(q)));
        EXPECT_EQ(quantityNamed(quantityName(q)), q);
        if (isAbsolute(q)) expectUnit(unitNamed(siUnit(q)), SpectralUnit{q, 1});
    }
    EXPECT_EQ(quantityNamed("Irradiance"), kE);
    EXPECT_EQ(quantityNamed("W/nm"), std::nullopt);
}

}  // namespace
}  // namespace tinta::core
