/*
 * Checks how text holding measured spectra is recognised, read and resampled. Small inputs are
 * built as strings and go to detectFormat, or to readMeasured, which gives either an error for the
 * whole input or a list of spectra that can each carry a problem and warnings of their own. Many
 * of the tests are tables of cases run through one loop, with a trace that tells which case
 * failed. The layout fixtures at the top are shared by detection, reading and the test with random
 * edits, so a changed value there has to be followed up in several expectations.
 */
#include "files/measured/measured.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tinta::files {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using Reading = std::pair<std::string, std::string>;

// The copies follow each other directly, and a count of 0 gives an empty string.
std::string repeated(std::string_view text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) all += text;
    return all;
}

// Separators stand only between the numbers, so a count of 39 gives 39 fields and 38 separators.
// There is no line end; callers add the one they need.
std::string numbersLine(int count, char separator) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? std::string(1, separator) : "") + "1.5";
    return text;
}

// Small files in each layout, a few lines each.
const std::string kTm2714 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<IESTM2714 xmlns=\"iestm2714\" version=\"1.0\">\n"
    "  <Header><Manufacturer>Acme</Manufacturer><Description>warm LED, 2700 K</Description>"
    "</Header>\n"
    "  <SpectralDistribution>\n"
    "    <SpectralQuantity>relative</SpectralQuantity>\n"
    "    <SpectralData wavelength=\"380\">0.25</SpectralData>\n"
    "    <SpectralData wavelength=\"385\">0.5</SpectralData>\n"
    "  </SpectralDistribution>\n"
    "</IESTM2714>\n";
// The spectrum's keys are wavelengths with nm attached, and they follow the lines of settings and
// readings. Its values 1, 2 and 4 are in milliwatts and are expected back as 0.001, 0.002 and
// 0.004.
const std::string kUprtek =
    "Model Name\tMK350D\r\nSerial Number\tMD00001\r\nCCT\t2712\r\nDuv\t0.0012\r\n"
    "R1\t98.1\r\n380nm\t1\r\n381nm\t2\r\n382nm\t4\r\n";
// Two blocks share one key, first in steps of 5 nm and then in steps of 1 nm. They disagree where
// they overlap, 0.10 against 0.11 at 380 nm and 0.20 against 0.16 at 385 nm, so the values read
// show which block was taken.
const std::string kSekonic =
    "\xEF\xBB\xBF"
    "Date Saved,2024/03/01 10:00\nTcp [K],2704\nDuv,0.0011\nTM-30 Rf,---\n"
    "Spectral Data 380[nm],0.10\nSpectral Data 385[nm],0.20\n"
    "Spectral Data 380[nm],0.11\nSpectral Data 381[nm],0.12\nSpectral Data 382[nm],0.13\n"
    "Spectral Data 383[nm],0.14\nSpectral Data 384[nm],0.15\nSpectral Data 385[nm],0.16\n";

TEST(DetectFormat, TellsTheLayoutsApartByContent) {
    struct Case {
        std::string text;
        MeasuredFormat format;
    };
    // A single line of 39 numbers is a record, but the same numbers after a name are a light. The
    // name may itself be a number, as with 7, or with 3 and then 1. Where the first column holds
    // wavelengths, the count of value columns decides: one gives TwoColumn, two or more give
    // SpectralTable. 380;0,1;0,2 has two, because its commas are decimal marks.
    const Case cases[] = {
        {"9.7951\r\n12.0853\r\n14.708\r\n", MeasuredFormat::Record},
        {numbersLine(39, ',') + "\r\n", MeasuredFormat::Record},
        {"name," + std::string("380,390,400") + "\nlamp,1,2,3\n", MeasuredFormat::LightRows},
        {"lamp," + numbersLine(39, ',') + "\n", MeasuredFormat::LightRows},
        {"warm,1,2\ncool,3,4\n", MeasuredFormat::LightRows},
        {"name,v\n7," + numbersLine(39, ',') + "\n", MeasuredFormat::LightRows},
        {"3," + numbersLine(39, ',') + "\n1," + numbersLine(39, ',') + "\n",
         MeasuredFormat::LightRows},
        {"380,0.1\n390,0.2\n", MeasuredFormat::TwoColumn},
        {"nm,power\n380,0.1\n", MeasuredFormat::TwoColumn},
        {"# from the lab\n380 0.1\n381 0.2\n", MeasuredFormat::TwoColumn},
        {"nm;A;B\n380;0,1;0,2\n", MeasuredFormat::SpectralTable},
        {"380\t1\t2\t3\n390\t1\t2\t3\n", MeasuredFormat::SpectralTable},
        {kTm2714, MeasuredFormat::Tm2714},
        {"\n  <IESTM2714/>", MeasuredFormat::Tm2714},
        {kUprtek, MeasuredFormat::Uprtek},
        {kSekonic, MeasuredFormat::Sekonic},
    };
    for (const Case& c : cases) {
        // The trace is cut to 60 characters because the fixtures and the rows of 39 numbers are
        // long.
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(detectFormat(c.text), c.format);
    }
}

// Text that starts with words is a table of lights only when a row holds a
// name and numbers; prose and tables of words are no spectra, told so by
// detection or by holdsLightRows.  A semicolon or tab in a light's name,
// quoted or not, leaves the separator to the rest of the row.
TEST(DetectFormat, TellsATableOfLightsFromProse) {
    const std::string values = numbersLine(39, ',') + "\n";
    // The flag says whether the text must end up as a table of lights. In "lamp; warm," the 39
    // numbers after the name are separated by commas, so the semicolon belongs to the name. In
    // "lamp;1,5;2" the semicolons separate and 1,5 is one number. The prose and the tables of
    // words hold commas or bars too, so a separator alone proves nothing.
    const std::pair<std::string, bool> cases[] = {
        {"warm,1,2,3\ncool,3,2,1\n", true},
        {"name;380;390\nlamp;1,5;2\n", true},
        {"lamp; warm," + values, true},
        {"lamp\twarm," + values, true},
        {"\"lamp;warm\"," + values, true},
        {"name,380,390\nlamp\t2;b,1,2\n", true},
        {"Measured by Ann, at noon\nin the lab, on Monday\n", false},
        {"| file | light |\n|---|---|\n| A.spd | A, incandescent |\n", false},
        {"title,author\nLight,Ann\n", false},
    };
    for (const auto& [text, rows] : cases) {
        const MeasuredFormat format = detectFormat(text);
        // A false case passes when either check turns the text down, and which of the two does so
        // is left open. holdsLightRows is asked only once detection has said LightRows.
        EXPECT_EQ(format == MeasuredFormat::LightRows && holdsLightRows(text), rows) << text;
    }
}

TEST(ReadMeasured, ReadsEachLayout) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
        std::vector<double> nm;
        std::vector<std::vector<float>> values;
    };
    // A file with one light takes the name passed in, here lamp, even if its column is headed
    // power. With several columns the headers name the lights; without a header they get the
    // passed name and a number, such as "lamp 2". Each inner list of values is one light, that is
    // one column of the text: rows 1,2 and 3,4 are expected as {1, 3} and {2, 4}.
    const Case cases[] = {
        {"two columns, commas", "380,0.1\n381,0.2\n", {"lamp"}, {380, 381}, {{0.1f, 0.2f}}},
        {"header named otherwise", "nm,power\n380,0.1\n", {"lamp"}, {380}, {{0.1f}}},
        {"blanks and a comment",
         "# lab\n 380   1e-1\n\n381  0.2 \n",
         {"lamp"},
         {380, 381},
         {{0.1f, 0.2f}}},
        {"decimal comma",
         "nm;W\r\n380;0,0111\r\n380,5;1,5\r\n",
         {"lamp"},
         {380, 380.5},
         {{0.0111f, 1.5f}}},
        {"a semicolon file with either decimal mark",
         "nm;W\n380;0.0111\n390,5;0,5\n400;2\n",
         {"lamp"},
         {380, 390.5, 400},
         {{0.0111f, 0.5f, 2}}},
        {"a separator at each line's end",
         "nm;a;\n380;1;\n390;2;\n",
         {"lamp"},
         {380, 390},
         {{1, 2}}},
        {"byte-order mark and CR LF", "\xEF\xBB\xBFnm\tp\r\n400\t2\r\n", {"lamp"}, {400}, {{2}}},
        {"uneven steps",
         "380,1\n383,2\n390.5,3\n400,4\n",
         {"lamp"},
         {380, 383, 390.5, 400},
         {{1, 2, 3, 4}}},
        // Read in double: 346.73 is not a float, and a float would move it.
        {"a 0.01-nm grid", "346.73 1\n346.74 2\n", {"lamp"}, {346.73, 346.74}, {{1, 2}}},
        {"spectral table",
         "nm,\"warm, 2700 K\",cool\n380,1,2\n390,3,4\n",
         {"warm, 2700 K", "cool"},
         {380, 390},
         {{1, 3}, {2, 4}}},
        {"quoted fields",
         "nm,\"power\"\n380,\"0.5\"\n\"390\", \"1\" \n",
         {"lamp"},
         {380, 390},
         {{0.5f, 1}}},
        {"CR-only line ends", "nm,power\r380,0.5\r390,1\r", {"lamp"}, {380, 390}, {{0.5f, 1}}},
        {"table without a header",
         "380;1;2\n390;3;4\n",
         {"lamp 1", "lamp 2"},
         {380, 390},
         {{1, 3}, {2, 4}}},
        {"TM-27-14", kTm2714, {"lamp"}, {380, 385}, {{0.25f, 0.5f}}},
        {"UPRtek: mW read as W", kUprtek, {"lamp"}, {380, 381, 382}, {{0.001f, 0.002f, 0.004f}}},
        {"Sekonic: the 1-nm block",
         kSekonic,
         {"lamp"},
         {380, 381, 382, 383, 384, 385},
         {{0.11f, 0.12f, 0.13f, 0.14f, 0.15f, 0.16f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readMeasured(c.text, "dir/lamp.csv", "lamp");
        ASSERT_TRUE(read.ok()) << read.error().message;
        const std::vector<MeasuredSpectrum>& spectra = read.value();
        // The count must stop the test when it is wrong, because the loop below uses the same
        // index for the expected names and values.
        ASSERT_EQ(spectra.size(), c.names.size());
        for (std::size_t i = 0; i < spectra.size(); ++i) {
            EXPECT_EQ(spectra[i].name, c.names[i]);
            EXPECT_THAT(spectra[i].wavelengthNm, ElementsAreArray(c.nm));
            EXPECT_THAT(spectra[i].values, ElementsAreArray(c.values[i]));
            EXPECT_FALSE(spectra[i].problem) << core::messageOf(spectra[i].problem);
        }
    }
}

// A meter's export in any of its languages and with any number of lines of
// settings, and the block a Sekonic file is read from.
TEST(ReadMeasured, FindsTheMetersSpectrum) {
    // Lines "KEY W[nm],value" for W from first to last in steps of step.
    const auto block = [](std::string_view key, double first, double last, double step) {
        // The key is a string_view and need not end in a null, so its length goes to the format as
        // a precision, which must be an int. %g writes 380 and 609.5 without trailing zeros. The
        // longest line made here, 26 characters, fits the buffer; a much longer key would be cut
        // by snprintf and lose its line end.
        std::string text;
        char line[64];
        // The small margin keeps the last wavelength even if repeated adding of the step lands
        // slightly above it.
        for (double nm = first; nm <= last + 1e-9; nm += step) {
            std::snprintf(line, sizeof line, "%.*s %g[nm],1\n", int(key.size()), key.data(), nm);
            text += line;
        }
        return text;
    };
    const std::string settings = [] {
        std::string text;
        for (int i = 0; i < 600; ++i) text += "Setting " + std::to_string(i) + ",on\n";
        return text;
    }();
    struct Case {
        const char* what;
        std::string text;
        MeasuredFormat format;
        double first, last, step;
        std::vector<std::string> warnings;
    };
    // The finest block wins only if it covers the range. The block from 380 to 500 nm spans 120 nm
    // against 400 nm, so the 5-nm block is used and a warning names the one left out. With two
    // full blocks the 1-nm one is taken, and passing over the coarser one gives no warning; only
    // the 0.5-nm block, 9.5 nm wide, is mentioned. The warnings are compared as a full list, so an
    // extra one fails the case too.
    const Case cases[] = {
        {"a 1-nm block cut short",
         block("Spectral Data", 380, 780, 5) + block("Spectral Data", 380, 500, 1),
         MeasuredFormat::Sekonic,
         380,
         780,
         5,
         {"the block in steps of 1 nm from 380 nm to 500 nm covers less than the block in "
          "steps of 5 nm from 380 nm to 780 nm (is it cut short?); it is left out"}},
        {"a short finer block after two full ones",
         block("Spectral Data", 380, 780, 5) + block("Spectral Data", 380, 780, 1) +
             block("Spectral Data", 600, 609.5, 0.5),
         MeasuredFormat::Sekonic,
         380,
         780,
         1,
         {"the block in steps of 0.5 nm from 600 nm to 609.5 nm covers less than the block "
          "in steps of 1 nm from 380 nm to 780 nm (is it cut short?); it is left out"}},
        {"German keys",
         "Datum,2024\n" + block("Spektraldaten", 380, 780, 1),
         MeasuredFormat::Sekonic,
         380,
         780,
         1,
         {}},
        {"600 lines of settings",
         settings + block("Spectral Data", 380, 780, 5),
         MeasuredFormat::Sekonic,
         380,
         780,
         5,
         {}},
        {"UPRtek with NM",
         "Model Name\tMK350D\n380NM\t1\n381NM\t1\n",
         MeasuredFormat::Uprtek,
         380,
         381,
         1,
         {"measured from 380 nm to 381 nm, not all of 380-780 nm; taken as 0 outside"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detectFormat(c.text), c.format);
        const auto read = readMeasured(c.text, "m.csv", "m");
        ASSERT_TRUE(read.ok()) << read.error().message;
        ASSERT_EQ(read.value().size(), 1u);
        const MeasuredSpectrum& spectrum = read.value()[0];
        EXPECT_EQ(spectrum.wavelengthNm.front(), c.first);
        EXPECT_EQ(spectrum.wavelengthNm.back(), c.last);
        // The step identifies the block that was read where two of them share the same first and
        // last wavelength.
        EXPECT_EQ(smallestStepNm(spectrum.wavelengthNm), c.step);
        EXPECT_THAT(spectrum.warnings, ElementsAreArray(c.warnings));
    }
}

TEST(ReadMeasured, KeepsTheTm2714QuantityAndDescriptionWithAnyNamespace) {
    for (const char* root :
         {"IESTM2714", "tm:IESTM2714 xmlns:tm=\"http://www.ies.org/iestm2714\""}) {
        SCOPED_TRACE(root);
        // The closing tag must repeat the element name without the namespace declaration, so the
        // name is cut at the first blank. The plain root has none: find then gives npos and substr
        // keeps the whole string.
        const std::string element = std::string(root).substr(0, std::string(root).find(' '));
        const std::string prefix = element.find(':') != std::string::npos ? "tm:" : "";
        // The prefix goes on every element inside the root, in opening and closing tags alike, or
        // the document would not be well-formed or would mix namespaces. The blanks around 500 in
        // the attribute must be trimmed by the reader.
        const std::string text =
            "<" + std::string(root) + "><" + prefix + "Header><" + prefix +
            "Description>lab lamp</" + prefix + "Description></" + prefix + "Header><" + prefix +
            "SpectralDistribution><" + prefix + "SpectralQuantity>W/nm</" + prefix +
            "SpectralQuantity><" + prefix + "SpectralData wavelength=\" 500 \">3</" + prefix +
            "SpectralData></" + prefix + "SpectralDistribution></" + element + ">";
        const auto read = readMeasured(text, "lamp.spdx", "lamp");
        ASSERT_TRUE(read.ok()) << read.error().message;
        const MeasuredSpectrum& s = read.value().at(0);
        EXPECT_EQ(s.quantity, core::SpectralQuantity::Relative);  // not a quantity TM-27-14 names
        EXPECT_EQ(s.description, "lab lamp");
        EXPECT_THAT(s.wavelengthNm, ElementsAre(500));
        // The readings are expected in the order of the file. W/nm stays in the list as written
        // although it sets no quantity.
        EXPECT_THAT(s.reported, ElementsAre(Reading{"Description", "lab lamp"},
                                            Reading{"SpectralQuantity", "W/nm"}));
    }
}

// Each layout's quantity and unit, the values taken to the SI unit, and the
// readings a file states beside its spectrum, kept as written.
TEST(ReadMeasured, KnowsTheQuantityAndKeepsTheStatedReadings) {
    constexpr auto kRelative = core::SpectralQuantity::Relative;
    constexpr auto kE = core::SpectralQuantity::Irradiance;
    struct Case {
        std::string what, text;
        core::SpectralQuantity quantity;
        float firstValue;
        std::vector<Reading> reported;
        std::optional<double> lux;
    };
    // Milliwatts and microwatts come back as watts, and areas in cm² as m². 1 µW/cm² is 1e-6 W on
    // 1e-4 m², or 0.01 W/m², so 50 becomes 0.5. The tab-separated meter file is in milliwatts, so
    // its 250 becomes 0.25. The illuminance is filled only from a reading that is a number: "over"
    // stays among the reported readings and leaves lux empty.
    const Case cases[] = {
        {"UPRtek",
         "Model Name\tMK350D\nLUX\t512.3\t\nCCT\t 2712 \n380nm\t250\n",
         kE,
         0.25f,
         {{"Model Name", "MK350D"}, {"LUX", "512.3"}, {"CCT", "2712"}},
         512.3},
        {"Sekonic",
         "Date Saved,2024/03/01 10:00\nIlluminance [lx],98.7\nTM-30 Rf,---\n"
         "Spectral Data 380[nm],0.5\n",
         kE,
         0.5f,
         {{"Date Saved", "2024/03/01 10:00"}, {"Illuminance [lx]", "98.7"}, {"TM-30 Rf", "---"}},
         98.7},
        {"a meter's illuminance that is no number",
         "LUX\tover\n380nm\t1\n",
         kE,
         1e-3f,
         {{"LUX", "over"}},
         std::nullopt},
        {"a header in µW/cm²", "nm,E (µW/cm2/nm)\n380,50\n", kE, 0.5f, {}, std::nullopt},
        {"a header in mW/m²", "nm\tIrradiance [mW/m²/nm]\n380\t2\n", kE, 2e-3f, {}, std::nullopt},
        {"a header of a radiance",
         "nm;Radiance (W/sr/m2/nm)\n380;1,5\n",
         core::SpectralQuantity::Radiance,
         1.5f,
         {},
         std::nullopt},
        {"a header of a flux",
         "nm,flux (mW/nm)\n380,4\n",
         core::SpectralQuantity::Flux,
         4e-3f,
         {},
         std::nullopt},
        {"a header without a unit", "nm,power\n380,4\n", kRelative, 4, {}, std::nullopt},
        {"no header", "380 4\n", kRelative, 4, {}, std::nullopt},
        {"TM-27-14 irradiance",
         "<IESTM2714><Header><Manufacturer>Acme</Manufacturer></Header><SpectralDistribution>"
         "<SpectralQuantity>Irradiance</SpectralQuantity>"
         "<SpectralData wavelength=\"380\">0.75</SpectralData>"
         "</SpectralDistribution></IESTM2714>",
         kE,
         0.75f,
         {{"Manufacturer", "Acme"}, {"SpectralQuantity", "Irradiance"}},
         std::nullopt},
        {"TM-27-14 relative",
         kTm2714,
         kRelative,
         0.25f,
         {{"Manufacturer", "Acme"},
          {"Description", "warm LED, 2700 K"},
          {"SpectralQuantity", "relative"}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readMeasured(c.text, "lamp.txt", "lamp");
        ASSERT_TRUE(read.ok()) << read.error().message;
        const MeasuredSpectrum& s = read.value().at(0);
        EXPECT_EQ(s.quantity, c.quantity);
        // The comparison is exact, so the unit's factor has to give the very float written in the
        // case.
        EXPECT_EQ(s.values.at(0), c.firstValue);
        EXPECT_THAT(s.reported, ElementsAreArray(c.reported));
        EXPECT_EQ(s.statedIlluminanceLx, c.lux);
    }
}

TEST(ReadMeasured, SaysWhereTheInputIsWrong) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"380,1\n39O,2\n", "lamp.csv:2: the wavelength is not a number: \"39O\""},
        {"380,1\n390,2\n385,3\n", "lamp.csv:3: the wavelength falls below the one before"},
        {"380,1\n380,2\n", "lamp.csv:2: the wavelength repeats the one before"},
        {"nm,a,b\n380,1,2\n390,3\n", "lamp.csv:3: has 2 fields where the first line has 3"},
        {"nm,power\n", "holds no spectrum"},
        {"0.38,1\n0.78,1\n",
         "lamp.csv: its wavelengths, 0.38 to 0.78, lie outside 100-2000 nm: they look like "
         "micrometres; write them in nm (times 1000)"},
        {"3.8e-7 1\n7.8e-7 1\n",
         "3.8e-07 to 7.8e-07, lie outside 100-2000 nm: they look like metres"},
        {"nm,power\n380,\"0.5\n", "lamp.csv:2: field 2 opens a quote that is not closed"},
        {"<IESTM2714><SpectralDistribution>\n<SpectralData wavelength=\"x\">1</SpectralData>"
         "</SpectralDistribution></IESTM2714>",
         "lamp.csv:2: the wavelength is not a number: \"x\""},
        {"<IESTM2714>\n<Header>", "lamp.csv:2: is not well-formed XML"},
        {"<svg/>", "lamp.csv:1: is XML but not IES TM-27-14: its root element is \"svg\""},
        // Elements without content, or nested, would take many times the
        // file's size as a tree.
        {"<IESTM2714>" + repeated("<a/>", 100) + "</IESTM2714>",
         "lamp.csv: its 101 elements and attributes in 423 bytes are far more than a spectrum "
         "needs"},
        {"<IESTM2714>" + repeated("<a>", 100) + repeated("</a>", 100) + "</IESTM2714>",
         "far more than a spectrum needs"},
        {"380nm\t1\n381nm\tn/a\n", "lamp.csv:2: the value is not a number: \"n/a\""},
        {"Spectral Data 380[nm],1\nSpectral Data 380[nm],2\n",
         "lamp.csv:2: the wavelength repeats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = readMeasured(c.text, "lamp.csv", "lamp");
        // These faults refuse the whole input. A bad value in a meter's file is among them,
        // whereas one in a column file becomes the problem of its light and the read succeeds.
        ASSERT_FALSE(read.ok());
        EXPECT_THAT(read.error().message, HasSubstr(c.message));
    }
}

// Each distribution of a TM-27-14 document is a light of its own: one
// without data, or one of a material's transmittance or reflectance, is left
// out with the reason, and the others are read.
TEST(ReadMeasured, LeavesOutADistributionThatIsNoLight) {
    const auto distribution = [](std::string_view quantity, std::string_view data) {
        return "<SpectralDistribution><SpectralQuantity>" + std::string(quantity) +
               "</SpectralQuantity>" + std::string(data) + "</SpectralDistribution>";
    };
    // The two wavelengths are the ends of 380-780 nm. The same data serves three distributions, so
    // the quantity alone makes the difference between them.
    const std::string data =
        "<SpectralData wavelength=\"380\">1</SpectralData>"
        "<SpectralData wavelength=\"780\">1</SpectralData>";
    const std::string text = "<IESTM2714>" + distribution("irradiance", "") +
                             distribution("relative", data) + distribution("Transmittance", data) +
                             distribution("reflectance", data) + "</IESTM2714>";
    const auto read = readMeasured(text, "t.spdx", "t");
    ASSERT_TRUE(read.ok()) << read.error().message;
    // A distribution that is left out still has its entry, with the reason as its problem, so the
    // list keeps the order and the count of the document.
    ASSERT_EQ(read.value().size(), 4u);
    EXPECT_EQ(core::messageOf(read.value()[0].problem), "it holds no wavelength with a value");
    EXPECT_EQ(core::messageOf(read.value()[1].problem), "");
    // The message repeats the quantity as the file spells it, and the capital in Transmittance
    // does not hide it from the check.
    EXPECT_THAT(core::messageOf(read.value()[2].problem),
                HasSubstr("its SpectralQuantity is \"Transmittance\", which describes a "
                          "material, not a light"));
    EXPECT_THAT(core::messageOf(read.value()[3].problem),
                HasSubstr("\"reflectance\", which describes a material"));
}

// A comma file that writes the decimal comma too is refused rather than
// read as lights of whole numbers; a table of whole counts still reads.
TEST(ReadMeasured, RefusesDecimalCommasBetweenCommas) {
    struct Case {
        std::string text;
        std::size_t lights;  // 0: refused
    };
    // In 380,1,601 the value could be 1.601 or two lights with 1 and 601. Both readings split into
    // three fields, so the digits have to settle it: 12,15 and 14,18 pass as whole counts, while
    // 0,0111 cannot be one. The case 1.5,601 differs from the first one only by its decimal point,
    // and that is enough for the commas to be separators.
    const Case cases[] = {
        {"380,1,601\n390,1,723\n400,2,015\n", 0},  // single digits beside longer ones
        {"380,0,0111\n390,0,5\n", 0},              // a fraction's leading zero
        {"nm,power\n380,0,5\n390,1,5\n", 0},       // more fields than the header
        {"380,0,5\n390,1\n", 0},                   // rows of different fields
        {"nm,a,b\n380,12,15\n390,14,18\n", 2},     // whole counts
        {"380,1,2\n390,3,4\n", 2},
        {"380,1.5,601\n390,1,723\n", 2},  // a decimal point: commas only separate
        {"380;1;601\n390;1;723\n", 2},    // semicolons: commas would be marks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = readMeasured(c.text, "t.csv", "t");
        if (c.lights == 0) {
            ASSERT_FALSE(read.ok());
            EXPECT_THAT(read.error().message,
                        HasSubstr("looks like decimal commas in a file whose fields commas "
                                  "separate"));
            // The error also has to tell the user a way out, which is to use semicolons as the
            // separator.
            EXPECT_THAT(read.error().message, HasSubstr("separate the fields with \";\""));
        } else {
            ASSERT_TRUE(read.ok()) << read.error().message;
            EXPECT_EQ(read.value().size(), c.lights);
        }
    }
}

// A bad value spoils its own column only; the other lights are still read.
TEST(ReadMeasured, ABadValueSpoilsOnlyItsLight) {
    const auto read = readMeasured("nm,a,b\n380,1,2\n390,x\x01y,4\n", "t.csv", "t");
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(core::messageOf(read.value()[0].problem),
              "t.csv:3: the value of a is not a number: \"x?y\"");
    EXPECT_FALSE(read.value()[1].problem);
    // Either decimal mark in a semicolon file, but one at most: no digit grouping.
    const auto grouped = readMeasured("nm;a\n380;1.000,5\n390;1,5\n", "t.csv", "t");
    ASSERT_TRUE(grouped.ok()) << grouped.error().message;
    EXPECT_EQ(core::messageOf(grouped.value()[0].problem),
              "t.csv:2: the value of t is not a number: \"1.000,5\"");
}

TEST(ReadMeasured, WarnsOnceAboutNegativeValuesAndAShortRange) {
    // The wavelengths run from 370 to 790 nm and so cover 380-780 nm, which keeps the range
    // warning out of this half of the test. The two negative values of a share one warning that
    // gives their count. The -0 in b is not counted as negative, so b has no warnings at all.
    const auto read = readMeasured("nm;a;b\n370;-0,01;1\n500;-0,02;1\n790;1;-0\n", "t.csv", "t");
    ASSERT_TRUE(read.ok()) << read.error().message;
    const MeasuredSpectrum& a = read.value()[0];
    EXPECT_THAT(a.values, ElementsAre(0, 0, 1));
    EXPECT_THAT(a.warnings, ElementsAre("2 negative values set to 0"));
    EXPECT_TRUE(read.value()[1].warnings.empty());

    // Both ends fall short here, and one warning covers them. It prints 700.5 with its fraction
    // and 400 without one.
    const auto shortRange = readMeasured("400,1\n700.5,1\n", "t.csv", "t");
    ASSERT_TRUE(shortRange.ok());
    EXPECT_THAT(shortRange.value()[0].warnings,
                ElementsAre("measured from 400 nm to 700.5 nm, not all of 380-780 nm; taken as "
                            "0 outside"));
}

TEST(ResampleMeasured, GivesTheBandMeansStepAndRange) {
    std::string text;
    // The loop includes 780, so the data reaches both ends of the range and no band has to be
    // filled with 0.
    for (int nm = 380; nm <= 780; nm += 5) text += std::to_string(nm) + ",2\n";
    const auto read = readMeasured(text, "t.csv", "t");
    ASSERT_TRUE(read.ok());
    const ResampledSpectrum r = resampleMeasured(read.value()[0]);
    EXPECT_EQ(r.stepNm, 5);
    EXPECT_EQ(r.firstNm, 380);
    EXPECT_EQ(r.lastNm, 780);
    // The input is 2 everywhere, so any correct mean or interpolation gives exactly 2. A weight
    // left out of a mean, or a 0 let in at either end, would show here.
    for (const float v : r.bands) EXPECT_EQ(v, 2);
    for (const float v : r.oneNm) EXPECT_EQ(v, 2);
}

// Every layout's fixture with bytes overwritten, inserted and cut at random:
// each read gives spectra that keep the invariants or an error, never a
// crash (the sanitizer build runs this too).
TEST(ReadMeasured, KeepsItsPromisesOnMangledInput) {
    // The fixtures are short, so a few edits often hit a wavelength, a separator or a tag.
    const std::string fixtures[] = {kTm2714, kUprtek, kSekonic,
                                    "nm;a;b\r\n380;0,1;2\r\n390;1;2\r\n", "380 1\n381 2\n"};
    // The null byte is added as a character because a string built from a literal ends at the
    // first null inside it.
    const std::string alphabet =
        std::string("0123456789.,;\t \r\n-e<>/\"=#nm[]\xEF\xBB\xBF") + '\0';
    // The fixed seed and the plain remainders give the same edits on each run, as the standard
    // fixes the output of mt19937 but not that of its distributions. A failure can therefore be
    // repeated.
    std::mt19937 random(11);
    // The round picks one of 5 fixtures and 1 to 4 edits. As 5 and 4 share no factor, each pairing
    // comes up once in 20 rounds, 200 times in all.
    for (int round = 0; round < 4000; ++round) {
        std::string text = fixtures[std::size_t(round) % std::size(fixtures)];
        for (int edit = 0; edit < 1 + round % 4; ++edit) {
            // The position may equal the size, which insert and erase accept as the end of the
            // text. The + 1 also keeps the remainder defined when earlier edits have emptied the
            // text.
            const std::size_t at = random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0:
                    // Only overwriting needs a character at the position, so at the end of the
                    // text this edit does nothing.
                    if (at < text.size()) text[at] = c;
                    break;
                case 1:
                    text.insert(at, 1, c);
                    break;
                default:
                    // Up to 5 bytes go. erase stops at the end of the text when fewer are left.
                    text.erase(at, 1 + random() % 5);
                    break;
            }
        }
        const auto read = readMeasured(text, "m", "m");
        // An error is a proper answer to mangled text, so only successful reads are checked
        // further.
        if (!read.ok()) continue;
        // Spectra that carry a problem are checked as well, so the invariants hold for them too.
        for (const MeasuredSpectrum& s : read.value()) {
            ASSERT_EQ(s.wavelengthNm.size(), s.values.size()) << text;
            for (std::size_t i = 1; i < s.wavelengthNm.size(); ++i) {
                // The comparison is strict, so a repeated wavelength fails as well as a falling
                // one.
                ASSERT_LT(s.wavelengthNm[i - 1], s.wavelengthNm[i]) << text;
            }
            // A value that is not a number fails this check too, because it compares false with 0.
            for (const float v : s.values) ASSERT_GE(v, 0) << text;
        }
    }
}

}  // namespace
}  // namespace tinta::files
