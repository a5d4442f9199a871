// tests/rate/quantity_test.cpp: what a light's values measure, its
// photometry, and the meter's own readings, through tinta-rate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "folder_test.h"
#include "json_reader.h"
#include "rate/runner.h"

namespace tinta::rate {
namespace {

namespace fs = std::filesystem;
using jsontest::JsonValue;
using testing::HasSubstr;

const fs::path kLights = TINTA_LIGHTS_DIR;
const fs::path kMeters = kLights / "meters";

struct Rated {
    int status = -1;
    std::string out, err;
    std::vector<JsonValue> lights;  // the json rows
};

Rated rate(std::vector<std::string> args) {
    args.insert(args.begin(), {"--metrics", "--format", "json"});
    std::ostringstream out, err;
    Rated run;
    run.status = runRate(args, out, err, false);
    run.out = out.str();
    run.err = err.str();
    if (const auto parsed = jsontest::readJson(run.out)) run.lights = parsed->items;
    return run;
}

const JsonValue* member(const JsonValue& light, const std::string& key) {
    for (const auto& [name, value] : light.members) {
        if (name == key) return &value;
    }
    return nullptr;
}

std::optional<double> number(const JsonValue& light, const std::string& key) {
    const JsonValue* value = member(light, key);
    if (!value || value->kind != JsonValue::Kind::Number) return std::nullopt;
    return std::stod(value->text);
}

std::string text(const JsonValue& light, const std::string& key) {
    const JsonValue* value = member(light, key);
    return value && value->kind == JsonValue::Kind::String ? value->text : "null";
}

class Quantities : public FolderTest {
protected:
    // A two-column file under header: a smooth lamp, its values times k.
    fs::path lamp(const std::string& name, const std::string& header, double k) const {
        std::string body = "nm," + header + "\n";
        for (int nm = 380; nm <= 780; nm += 5) {
            const double value = k * (0.2 + std::exp(-std::pow((nm - 560) / 60.0, 2)));
            body += std::to_string(nm) + "," + std::to_string(value) + "\n";
        }
        return write(name, body);
    }
};

// The meter-style exports in tests/lights/meters are CIE A at 500 lx, their LUX
// line computed apart from this program (numpy, the CIE 1931 table,
// Km = 683.002): the spectrum, in mW·m⁻²·nm⁻¹, gives the meter's reading.
// The same export with its spectrum written in W (off by 1000) is rated,
// with a note naming both illuminances.
TEST_F(Quantities, AMetersExportGivesTheIlluminanceItStates) {
    const Rated run = rate({(kMeters / "meter-A-500lx.xls").string()});
    ASSERT_EQ(run.status, kAllRated) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.lights.size(), 1u);
    const JsonValue& light = run.lights[0];
    const JsonValue* reported = member(light, "reported");
    ASSERT_TRUE(reported && reported->kind == JsonValue::Kind::Object);
    const JsonValue* lux = member(*reported, "LUX");
    ASSERT_TRUE(lux);
    EXPECT_EQ(lux->text, "500.0");
    EXPECT_EQ(text(*reported, "Model Name"), "MK350N");
    EXPECT_NEAR(*number(light, "illuminance"), std::stod(lux->text), 0.0005 * 500);
    EXPECT_EQ(text(light, "quantity"), "irradiance");
    EXPECT_EQ(text(light, "unit"), "W/m2/nm");
    EXPECT_FALSE(number(light, "luminance"));
    EXPECT_FALSE(number(light, "luminous_flux"));
    EXPECT_TRUE(number(light, "ppfd"));

    const Rated off = rate({(kMeters / "meter-A-unit-off.xls").string()});
    ASSERT_EQ(off.status, kAllRated) << off.err;
    ASSERT_EQ(off.lights.size(), 1u);
    EXPECT_THAT(off.err, HasSubstr("meter-A-unit-off: note: the file states an illuminance of "
                                   "500 lx, its spectrum gives 0.5 lx"));
    EXPECT_NEAR(*number(off.lights[0], "illuminance"), 0.5, 0.0005 * 0.5);
}

// Every key that is null for a relative light and has a value for an
// absolute one scales with the light: by 1000 between mW and W, by k when
// the values are k times larger.  A light told to be relative has none.
TEST_F(Quantities, EveryAbsoluteKeyScalesWithTheLight) {
    struct Case {
        std::string header, milli;
        std::string quantity, photometric;
    };
    const Case cases[] = {
        {"Irradiance (W/m2/nm)", "Irradiance (mW/m2/nm)", "irradiance", "illuminance"},
        {"Radiance (W/sr/m2/nm)", "Radiance (mW/sr/m2/nm)", "radiance", "luminance"},
        {"flux (W/nm)", "flux (mW/nm)", "flux", "luminous_flux"},
    };
    constexpr double kK = 2.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        const Rated run =
            rate({lamp("a.csv", c.header, 1).string(), lamp("b.csv", c.header, kK).string(),
                  lamp("c.csv", c.milli, 1).string(), lamp("d.csv", "power", 1).string()});
        ASSERT_EQ(run.status, kAllRated) << run.err;
        ASSERT_EQ(run.lights.size(), 4u);
        const JsonValue &one = run.lights[0], &scaled = run.lights[1], &milli = run.lights[2],
                        &relative = run.lights[3];
        EXPECT_EQ(text(one, "quantity"), c.quantity);
        EXPECT_EQ(text(relative, "quantity"), "relative");
        EXPECT_EQ(text(relative, "unit"), "null");
        EXPECT_TRUE(number(one, c.photometric));
        int absolute = 0;
        for (const auto& [key, value] : one.members) {
            if (value.kind != JsonValue::Kind::Number || number(relative, key)) continue;
            SCOPED_TRACE(key);
            ++absolute;
            const double v = std::stod(value.text);
            // Single-precision values, rounded once more by the scaling.
            EXPECT_NEAR(*number(scaled, key), kK * v, 1e-5 * kK * std::abs(v));
            EXPECT_NEAR(*number(milli, key), 1e-3 * v, 1e-5 * 1e-3 * std::abs(v));
        }
        EXPECT_GE(absolute, 1);
    }
}

// --quantity, --unit and --illuminance take the lights whose files do not
// say; a file that gives its quantity keeps it.
TEST_F(Quantities, TheOptionsTakeTheLightsWhoseFilesDoNotSay) {
    const std::string a = (kLights / "CIE-A.spd").string();
    const Rated lux = rate({"--illuminance", "500", a});
    ASSERT_EQ(lux.status, kAllRated) << lux.err;
    EXPECT_EQ(text(lux.lights.at(0), "quantity"), "irradiance");
    EXPECT_NEAR(*number(lux.lights.at(0), "illuminance"), 500, 500 * 1e-6);

    // However dim, an absolute light shows the display colour of its
    // relative self, as the window shows it once imported (its values
    // scaled so that the largest is 100).
    const Rated plain = rate({a});
    const Rated dim = rate({"--illuminance", "0.5", a});
    ASSERT_EQ(dim.status, kAllRated) << dim.err;
    for (const char* channel : {"red", "green", "blue"}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(number(dim.lights.at(0), channel), number(plain.lights.at(0), channel));
    }
    EXPECT_EQ(number(dim.lights.at(0), "capacity"), number(plain.lights.at(0), "capacity"));

    const fs::path relative = lamp("lamp.csv", "power", 1);
    const Rated watts = rate({"--unit", "W/m2/nm", relative.string()});
    const Rated milliwatts =
        rate({"--quantity", "irradiance", "--unit=mW/m²/nm", relative.string()});
    const Rated radiance = rate({"--quantity", "radiance", relative.string()});
    const Rated meter = rate({"--quantity", "flux", (kMeters / "meter-A-500lx.xls").string()});
    for (const Rated* run : {&watts, &milliwatts, &radiance, &meter}) {
        ASSERT_EQ(run->status, kAllRated) << run->err;
        ASSERT_EQ(run->lights.size(), 1u);
    }
    const double e = *number(watts.lights[0], "illuminance");
    EXPECT_NEAR(*number(milliwatts.lights[0], "illuminance"), 1e-3 * e, 1e-8 * e);
    EXPECT_EQ(text(radiance.lights[0], "unit"), "W/sr/m2/nm");
    EXPECT_FALSE(number(radiance.lights[0], "illuminance"));
    EXPECT_NEAR(*number(radiance.lights[0], "luminance"), e, 1e-6 * e);
    EXPECT_EQ(text(meter.lights[0], "quantity"), "irradiance");
    EXPECT_THAT(meter.err, HasSubstr("meter-A-500lx: note: its file gives it as irradiance, which "
                                     "--quantity, --unit and --illuminance leave as it is"));
}

// Near the top of single precision a key may overflow while the
// illuminance itself fits: that key is empty, and the output still reads as
// JSON (which has no infinity).
TEST_F(Quantities, AKeyBeyondSinglePrecisionIsEmptyNotInfinite) {
    const Rated huge = rate({"--illuminance", "3e38", (kLights / "CIE-E.spd").string()});
    ASSERT_EQ(huge.status, kAllRated) << huge.err;
    ASSERT_EQ(huge.lights.size(), 1u) << huge.out;
    EXPECT_NEAR(*number(huge.lights[0], "illuminance"), 3e38, 3e32);
    EXPECT_FALSE(number(huge.lights[0], "melanopic_irradiance"));
    EXPECT_TRUE(number(huge.lights[0], "melanopic_der"));
}

TEST_F(Quantities, AUnitThatDoesNotFitTheQuantityIsAUsageError) {
    const std::string light = (kLights / "CIE-E.spd").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--quantity", "irradiance", "--unit", "W/nm"},
         "--unit \"W/nm\" is a unit of flux, not of irradiance"},
        {{"--quantity", "flux", "--unit", "mW/m2/nm"}, "is a unit of irradiance, not of flux"},
        {{"--quantity", "relative", "--unit", "W/m2/nm"},
         "--unit \"W/m2/nm\" is a unit of irradiance, and relative values have none"},
        {{"--quantity", "power"}, "--quantity takes irradiance, radiance, flux or relative"},
        {{"--unit", "MW/m2/nm"}, "--unit takes a unit such as"},
        {{"--unit", "lx"}, "--unit takes a unit such as"},
        {{"--illuminance", "0"}, "--illuminance takes an illuminance in lx above 0"},
        {{"--illuminance", "-5"}, "above 0"},
        {{"--illuminance", "500lx"}, "--illuminance takes an illuminance in lx, not \"500lx\""},
        {{"--illuminance", "500", "--unit", "W/m2/nm"}, "it cannot go with --unit"},
        {{"--illuminance", "500", "--quantity", "radiance"},
         "it cannot go with --quantity radiance"},
        {{"--unit="}, "--unit needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.push_back(light);
        const Rated run = rate(args);
        EXPECT_EQ(run.status, kUsageError);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    EXPECT_EQ(rate({"--quantity", "Irradiance", "--illuminance", "1e3", light}).status, kAllRated);
}

}  // namespace
}  // namespace tinta::rate
