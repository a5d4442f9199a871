// tests/rate/measured_input_test.cpp: measured spectra through tinta-rate's
// gathering, rating and import.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "core/rating.h"
#include "core/resample.h"
#include "files/measured/companion.h"
#include "files/measured/measured_file.h"
#include "files/measured/spectral_blocks.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "folder_test.h"
#include "rate/batch.h"
#include "rate/gather.h"
#include "rate/import.h"
#include "rate/runner.h"

namespace tinta::rate {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// Sends measured spectra, written as small files into the fixture's folder, through gathering,
// rating and import, and compares the results with the core's own. gatherLights turns a file into
// one or more LightInput entries, with measured set for a spectrum given by wavelength. Those
// entries are then rated by rateEntry, or the same files are passed by path to runImport and
// runRate. Expected capacities are computed from the same spectrum by the core, so they are
// compared exactly.
class MeasuredFiles : public FolderTest {};

// A 5-nm spectrum of a made-up lamp with a line at 545 nm.
std::string lampText() {
    std::string text = "nm,power\n";
    // Gives 95 rows from 360 to 830 nm. The integer division makes a staircase, 3 below 400 nm, 4
    // below 500 and so on, and the line at 545 nm stands out from it with 40.
    for (int nm = 360; nm <= 830; nm += 5) {
        text += std::to_string(nm) + "," + (nm == 545 ? "40" : std::to_string(nm / 100)) + "\n";
    }
    return text;
}

core::Result<core::ObserverTables> tables() { return files::suppliedObserverTables(); }

TEST_F(MeasuredFiles, AreRatedByTheirBandMeansWithTheCapacityAtOneNanometre) {
    std::vector<LightInput> lights;
    gatherLights(write("lamp.csv", lampText()), lights);
    std::string row = "a";
    for (int i = 0; i < core::kBands; ++i) row += ",100";
    gatherLights(write("rows.csv", row + "\n"), lights);
    ASSERT_GE(lights.size(), 2u);
    const LightInput& lamp = lights[0];
    ASSERT_FALSE(lamp.problem) << core::messageOf(lamp.problem);
    ASSERT_TRUE(lamp.measured);
    EXPECT_EQ(lamp.name, "lamp");
    EXPECT_EQ(lamp.measured->stepNm, 5);
    EXPECT_EQ(lamp.measured->firstNm, 360);
    EXPECT_EQ(lamp.measured->lastNm, 830);
    EXPECT_TRUE(lamp.measured->warnings.empty());
    // 540 ... 549 nm: 5, then 5 + 35 (nm - 540) / 5 up to 545 and back.
    EXPECT_FLOAT_EQ(lamp.spectrum[16], (5 + 12 + 19 + 26 + 33 + 40 + 33 + 26 + 19 + 12) / 10.0f);
    EXPECT_FALSE(lights[1].measured);  // a table with a light per row is read as before

    auto observer = tables();
    ASSERT_TRUE(observer.ok());
    const Outcome outcome = rateEntry(lamp, {}, observer.value(), core::loadLevelRatios());
    ASSERT_TRUE(outcome.rated) << core::messageOf(outcome.problem);
    const RatedLight& rated = *outcome.rated;
    const auto bands = core::rateLight(lamp.spectrum, observer.value(), core::loadLevelRatios());
    const auto fine = core::rateFineLight(core::oneNmBins(lamp.measured->oneNm), observer.value(),
                                          core::loadLevelRatios());
    ASSERT_TRUE(bands.ok() && fine.ok());
    EXPECT_EQ(rated.summary.capacity, bands.value().summary.capacity);
    ASSERT_TRUE(rated.capacity1nm);
    EXPECT_EQ(*rated.capacity1nm, fine.value().summary.capacity);
}

// The content decides, not the extension: rows of lights in a .txt file, 39
// values in a .csv file.
TEST_F(MeasuredFiles, TheOldLayoutsAreKnownByTheirContentAndARecordIsReadOnce) {
    std::string row = "warm", record;
    for (int i = 0; i < core::kBands; ++i) {
        row += ",100";
        record += std::to_string(i + 1) + "\r\n";
    }
    std::vector<LightInput> lights;
    gatherLights(write("rows.txt", row + "\n" + row + "\n"), lights);
    gatherLights(write("record.csv", record), lights);
    ASSERT_EQ(lights.size(), 3u);
    for (const LightInput& light : lights) {
        SCOPED_TRACE(light.origin());
        EXPECT_FALSE(light.problem) << core::messageOf(light.problem);
        EXPECT_FALSE(light.measured);
    }
    EXPECT_EQ(lights[1].origin(), (m_root / "rows.txt").string() + ":2");
    EXPECT_EQ(lights[2].name, "record");
    EXPECT_EQ(lights[2].file, m_root / "record.csv");
    // The record is read as its layout is judged, through the same open
    // file: what the worker rates is what was judged, though the file has
    // gone since.
    EXPECT_EQ(lights[2].spectrum[0], 1.0f);
    EXPECT_EQ(lights[2].spectrum[38], 39.0f);
    fs::remove(m_root / "record.csv");
    auto observer = tables();
    ASSERT_TRUE(observer.ok());
    const Outcome outcome = rateEntry(lights[2], {}, observer.value(), core::loadLevelRatios());
    EXPECT_TRUE(outcome.rated) << core::messageOf(outcome.problem);
}

TEST_F(MeasuredFiles, AnEndlessOrForeignInputIsRefusedUnread) {
    for (const fs::path& path : {fs::path("/dev/zero"), write("fifo.txt", "")}) {
        SCOPED_TRACE(path.string());
        if (path.filename() == "fifo.txt") {
            fs::remove(path);
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        std::vector<LightInput> lights;
        gatherLights(path, lights);
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_THAT(core::messageOf(lights[0].problem), HasSubstr("not a regular file"));
    }
    {  // in a folder, each gets a line of its own, and the others are rated
        const fs::path folder = m_root / "folder";
        fs::create_directories(folder);
        std::ofstream(folder / "lamp.csv") << lampText();
        ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
        fs::create_symlink(folder / "gone.csv", folder / "link.csv");
        std::vector<LightInput> lights;
        gatherLights(folder, lights);
        ASSERT_EQ(lights.size(), 3u);
        EXPECT_FALSE(lights[0].problem) << core::messageOf(lights[0].problem);
        EXPECT_THAT(core::messageOf(lights[1].problem),
                    HasSubstr("link.csv: it is a link to something that is not there"));
        EXPECT_THAT(core::messageOf(lights[2].problem), HasSubstr("pipe (FIFO), not a regular"));
    }
    std::string big(std::size_t(33) << 20, ' ');
    big.replace(0, 6, "380,1\n");
    std::vector<LightInput> lights;
    gatherLights(write("big.txt", big), lights);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_THAT(core::messageOf(lights[0].problem), HasSubstr("big.txt"));
}

struct ImportRun {
    int status;
    std::string out, err;
};

// Runs the import in-process and collects its two outputs. Passing the test's own folder as home
// keeps the stored files out of the user's.
ImportRun import(const std::vector<std::string>& args, const fs::path& home) {
    std::ostringstream out, err;
    const int status = runImport(args, out, err, home);
    return {status, out.str(), err.str()};
}

TEST_F(MeasuredFiles, ImportStoresTheValuesScaledToAHundred) {
    const fs::path table = write("two.txt", "nm;warm/1;cool\n380;0,1;1e-7\n780;1,5;3\n");
    const fs::path lamp = write("lamp.csv", lampText());
    const ImportRun first = import({table.string(), lamp.string()}, m_root);
    ASSERT_EQ(first.status, kAllRated) << first.err;
    const fs::path data = m_root / "zzzzz";
    EXPECT_EQ(first.out, "warm/1 \u2192 " + (data / "warm_1.spd").string() + "\ncool \u2192 " +
                             (data / "cool.spd").string() + "\nlamp \u2192 " +
                             (data / "lamp.spd").string() + "\n");
    std::vector<LightInput> lights;
    gatherLights(table, lights);
    // The values scaled so that the largest is 100, each within a rounding.
    const auto stored = files::loadSpectrumFile(data / "cool.spd");
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    const core::Spectrum& read = lights[1].spectrum;
    const float largest = *std::max_element(read.begin(), read.end());
    EXPECT_EQ(*std::max_element(stored.value().begin(), stored.value().end()), 100.0f);
    for (int i = 0; i < core::kBands; ++i) {
        EXPECT_FLOAT_EQ(stored.value()[i], read[i] / largest * 100) << i;
    }

    const fs::path into = m_root / "elsewhere";
    EXPECT_EQ(import({"--into", into.string(), lamp.string()}, m_root).status, kAllRated);
    const ImportRun again = import({"--into=" + into.string(), lamp.string()}, m_root);
    EXPECT_EQ(again.out, "lamp \u2192 " + (into / "lamp+.spd").string() + "\n");
    EXPECT_TRUE(fs::exists(into / "lamp.spd"));

    // A light of 39 values does not take the name of a measurement that is
    // there alone (left by hand, or by a run cut short), which would pair it
    // with a spectrum not its own.
    const fs::path spd = m_root / "plain.spd";
    std::string values;
    for (int i = 0; i < core::kBands; ++i) values += "50\r\n";
    std::ofstream(spd, std::ios::binary | std::ios::trunc) << values;
    std::ofstream(into / "plain.spdx") << "a measurement of some other light";
    const ImportRun plain = import({"--into", into.string(), spd.string()}, m_root);
    EXPECT_EQ(plain.out, "plain \u2192 " + (into / "plain+.spd").string() + "\n");
    EXPECT_FALSE(fs::exists(into / "plain.spd"));
    EXPECT_FALSE(fs::exists(into / "plain+.spdx"));
}

TEST_F(MeasuredFiles, ImportSaysWhatFailedAndGoesOn) {
    const ImportRun bad = import(
        {write("bad.csv", "380,1\n370,2\n").string(), write("ok.csv", "380,1\n").string()}, m_root);
    EXPECT_EQ(bad.status, kSomeFailed);
    EXPECT_THAT(bad.err, HasSubstr("bad.csv:2: the wavelength falls"));
    EXPECT_THAT(bad.err, HasSubstr("ok: note: measured from 380 nm to 380 nm"));
    EXPECT_THAT(bad.out, HasSubstr("ok \u2192 "));
    // An option without its value and a call without any input are both usage errors.
    EXPECT_EQ(import({"--into"}, m_root).status, kUsageError);
    EXPECT_EQ(import({}, m_root).status, kUsageError);
}

// A folder of meter exports imports as it rates: every file told by its
// content, one line for a file that is no spectrum, nothing for hidden files
// and Tinta's own.
TEST_F(MeasuredFiles, ImportTakesAFolderOfMeterExports) {
    const fs::path exports = m_root / "exports";
    fs::create_directories(exports);
    write(exports / "a.xls", "Model\tX\n380nm\t1\n381nm\t2\n780nm\t1\n");
    write(exports / "b.csv", lampText());
    write(exports / "c.spdx",
          "<IESTM2714><SpectralDistribution><SpectralData wavelength=\"380\">1</SpectralData>"
          "<SpectralData wavelength=\"780\">1</SpectralData></SpectralDistribution></IESTM2714>");
    write(exports / "notes.txt", "Measured by Ann, at noon\nin the lab, on Monday\n");
    write(exports / ".hidden.csv", lampText());
    write(exports / "b_Luv.txt", "1 2\n");
    const ImportRun run = import({"--into", (m_root / "into").string(), exports.string()}, m_root);
    EXPECT_EQ(run.status, kSomeFailed);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    for (const char* name : {"a \u2192 ", "b \u2192 ", "c \u2192 "}) {
        EXPECT_THAT(run.out, HasSubstr(name));
    }
    EXPECT_THAT(run.err, HasSubstr("notes.txt"));
    EXPECT_EQ(run.err.find("hidden"), run.err.npos);
    EXPECT_EQ(run.err.find("b_Luv"), run.err.npos);
    std::ostringstream out, err;
    EXPECT_EQ(runRate({"--format", "csv", exports.string()}, out, err, false), kSomeFailed);
    const std::string rated = out.str();
    EXPECT_EQ(std::count(rated.begin(), rated.end(), '\n'), 4) << rated;
}

// Two imports of the same names into one folder at once: every light is kept
// under a name of its own, and each "name → file" line names its own file.
TEST_F(MeasuredFiles, ImportsAtTheSameTimeKeepEveryLight) {
    constexpr int kLights = 300;  // also well past the few "+" signs
    std::string rows[2];
    for (int run = 0; run < 2; ++run) {
        for (int light = 0; light < kLights; ++light) {
            rows[run] += "lamp";
            for (int i = 0; i < core::kBands; ++i) {
                // The largest value is 1000 in every light, so that the first
                // (the light's number) is stored as a tenth of itself.
                rows[run] += "," + std::to_string(i == 0 ? run * kLights + light + 1 : 1000);
            }
            rows[run] += "\n";
        }
    }
    const fs::path tables[] = {write("a.csv", rows[0]), write("b.csv", rows[1])};
    const fs::path into = m_root / "into";
    ImportRun runs[2];
    {
        std::jthread other([&] {
            runs[1] = import({"--into", into.string(), tables[1].string()}, m_root);
        });
        runs[0] = import({"--into", into.string(), tables[0].string()}, m_root);
    }
    std::set<std::string> files;
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(runs[run].status, kAllRated) << runs[run].err;
        std::istringstream lines(runs[run].out);
        int light = 0;
        for (std::string line; std::getline(lines, line); ++light) {
            const std::string file = line.substr(line.find(into.string()));
            files.insert(file);
            const auto stored = files::loadSpectrumFile(file);
            ASSERT_TRUE(stored.ok()) << stored.error().message;
            EXPECT_FLOAT_EQ(stored.value()[0], float(run * kLights + light + 1) / 10) << file;
        }
        EXPECT_EQ(light, kLights);
    }
    EXPECT_EQ(files.size(), std::size_t(2 * kLights));
    EXPECT_EQ(std::distance(fs::directory_iterator(into), fs::directory_iterator()), 2 * kLights);
}

ImportRun rateCsv(const std::vector<std::string>& paths) {
    std::vector<std::string> args{"--metrics", "--format", "csv"};
    args.insert(args.end(), paths.begin(), paths.end());
    std::ostringstream out, err;
    const int status = runRate(args, out, err, false);
    return {status, out.str(), err.str()};
}

// A meter's export imported, its companion read back: the same spectrum, and
// the imported light rated as the export is, at 1 nm, to every printed digit.
TEST_F(MeasuredFiles, AnImportedLightKeepsItsMeasurement) {
    const fs::path meter = fs::path(TINTA_LIGHTS_DIR) / "meters" / "meter-led.xls";
    const fs::path into = m_root / "into";
    ASSERT_EQ(import({"--into", into.string(), meter.string()}, m_root).status, kAllRated);
    const auto original = files::loadMeasuredFile(meter);
    const auto companion = files::loadMeasuredFile(into / "meter-led.spdx");
    ASSERT_TRUE(original.ok() && companion.ok());
    ASSERT_EQ(companion.value().format, files::MeasuredFormat::Tm2714);
    ASSERT_EQ(companion.value().spectra.size(), 1u);
    const files::MeasuredSpectrum& read = companion.value().spectra[0];
    const files::MeasuredSpectrum& measured = original.value().spectra[0];
    EXPECT_EQ(read.wavelengthNm, measured.wavelengthNm);
    EXPECT_EQ(read.values, measured.values);
    EXPECT_EQ(read.quantity, measured.quantity);
    EXPECT_EQ(read.statedIlluminanceLx, measured.statedIlluminanceLx);
    ASSERT_FALSE(measured.reported.empty());
    for (const auto& reading : measured.reported) {
        EXPECT_THAT(read.reported, testing::Contains(reading));
    }
    EXPECT_EQ(files::resampleMeasured(read).oneNm, files::resampleMeasured(measured).oneNm);
    // The folder holds the light once: its .spd with the companion it brings.
    const ImportRun folder = rateCsv({into.string()});
    ASSERT_EQ(folder.status, kAllRated) << folder.err;
    EXPECT_EQ(std::count(folder.out.begin(), folder.out.end(), '\n'), 2) << folder.out;

    const ImportRun both = rateCsv({meter.string(), (into / "meter-led.spd").string()});
    ASSERT_EQ(both.status, kAllRated) << both.err;
    std::istringstream lines(both.out);
    std::string head, fromMeter, fromImport;
    std::getline(lines, head);
    std::getline(lines, fromMeter);
    std::getline(lines, fromImport);
    EXPECT_THAT(head, HasSubstr("capacity_1nm"));
    EXPECT_NE(fromMeter, "");
    EXPECT_EQ(fromImport, fromMeter);

    // A stored light whose values no longer match its companion is rated as a
    // light without one, with a note that says why.
    std::string edited = "50\r\n";
    for (int i = 1; i < core::kBands; ++i) edited += "1\r\n";
    std::ofstream(into / "meter-led.spd", std::ios::binary | std::ios::trunc) << edited;
    const ImportRun mismatched = rateCsv({(into / "meter-led.spd").string()});
    EXPECT_EQ(mismatched.status, kAllRated) << mismatched.err;
    EXPECT_THAT(mismatched.err, HasSubstr("does not match meter-led.spd"));
    EXPECT_THAT(mismatched.out, Not(HasSubstr("0.80357826")));
}

// Names that XML must escape, and bytes that are not UTF-8, read back.
TEST_F(MeasuredFiles, ACompanionIsWellFormedWhateverTheName) {
    const fs::path table = write("odd.csv", "nm,a&b <c>,\"q\xff\"\n380,1,2\n780,2,1\n");
    const fs::path into = m_root / "into";
    const ImportRun run = import({"--into", into.string(), table.string()}, m_root);
    ASSERT_EQ(run.status, kAllRated) << run.err;
    for (const char* stem : {"a&b <c>", "q\xff"}) {
        SCOPED_TRACE(stem);
        const auto companion = files::loadMeasuredFile(into / (std::string(stem) + ".spdx"));
        ASSERT_TRUE(companion.ok()) << companion.error().message;
        ASSERT_EQ(companion.value().spectra.size(), 1u);
        EXPECT_EQ(companion.value().spectra[0].wavelengthNm, (std::vector<double>{380, 780}));
    }
    const auto escaped = files::loadMeasuredFile(into / "a&b <c>.spdx");
    EXPECT_EQ(escaped.value().spectra[0].description, "a&b <c>");
}

TEST_F(MeasuredFiles, ImportRefusesAnUnusableFolderAtOnceAndClearsOldTemporaries) {
    const fs::path lamp = write("lamp.csv", lampText());
    write("file", "");
    const ImportRun blocked = import({"--into", (m_root / "file").string(), lamp.string()}, m_root);
    EXPECT_EQ(blocked.status, kUsageError);
    EXPECT_THAT(blocked.err, HasSubstr("a file of that name is in the way"));
    EXPECT_EQ(blocked.out, "");

    const fs::path into = m_root / "into";
    fs::create_directories(into);
    std::ofstream(into / ".tinta-k1ll3d") << "left by a killed run";
    fs::last_write_time(into / ".tinta-k1ll3d",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    const ImportRun cleared = import({"--into", into.string(), lamp.string()}, m_root);
    EXPECT_EQ(cleared.status, kAllRated) << cleared.err;
    EXPECT_THAT(cleared.err, HasSubstr("removed 1 temporary file"));
    EXPECT_FALSE(fs::exists(into / ".tinta-k1ll3d"));
    if (::geteuid() == 0) return;  // root may write anywhere
    fs::permissions(into, fs::perms::owner_read | fs::perms::owner_exec);
    const ImportRun readOnly = import({"--into", into.string(), lamp.string()}, m_root);
    fs::permissions(into, fs::perms::owner_all);
    EXPECT_EQ(readOnly.status, kUsageError);
    EXPECT_THAT(readOnly.err, HasSubstr("Permission denied"));
}

TEST_F(MeasuredFiles, JsonNamesTheFileStepAndRange) {
    const fs::path lamp =
        write("lamp.xls", "Model\tX\n380nm\t1000\n381nm\t1000\n383nm\t1000\n780nm\t1000\n");
    std::ostringstream out, err;
    ASSERT_EQ(runRate({"--format", "json", lamp.string()}, out, err, false), kAllRated)
        << err.str();
    EXPECT_THAT(out.str(), HasSubstr("\"capacity_1nm\":1.0000255,\"file\":\"" + lamp.string() +
                                     "\",\"step_nm\":1,\"range_nm\":[380,780]}"));
    std::ostringstream text, textErr;
    ASSERT_EQ(runRate({lamp.string()}, text, textErr, false), kAllRated);
    EXPECT_THAT(text.str(), HasSubstr("1.00          1.00\n"));

    // Warnings name the light of a table; the other lights are rated.
    const fs::path table = write("t.csv", "nm;a;b\n380;-0,5;1\n780;1;x\n");
    std::ostringstream tableOut, tableErr;
    EXPECT_EQ(runRate({table.string()}, tableOut, tableErr, false), kSomeFailed);
    EXPECT_EQ(tableErr.str(), table.string() + ": a: note: 1 negative value set to 0\n" +
                                  table.string() + ":3: the value of b is not a number: \"x\"\n");
    EXPECT_THAT(tableOut.str(), HasSubstr("\na "));
}

// A folder of every layout Tinta reads, with files that are not spectra and
// files it passes over without a word, in a random mix: its ratings, its
// messages and its gamut files are the same on one worker and on eight,
// where the files, the chunks of a long table and the pieces of a wide one
// are read and rated on the workers.  Lights share names across files, so
// the gamut file names are given out in order.
TEST_F(MeasuredFiles, AFolderOfMixedLayoutsRatesTheSameOnAnyNumberOfJobs) {
    const fs::path folder = m_root / "mixed";
    fs::create_directories(folder / "sub");
    std::uint32_t seed = 21;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;  // Numerical Recipes LCG
        return seed >> 8;
    };
    const auto power = [&](int nm) { return std::to_string(1 + (nm * 7 + int(next() % 50)) % 90); };
    // What each file holds: its lights, or none when it is no spectrum file.
    std::map<fs::path, std::size_t> holds;
    std::set<fs::path> notSpectra;
    for (int f = 0; f < 60; ++f) {
        const std::string stem = "f" + std::to_string(f % 45);  // some stems twice
        std::string text;
        switch (next() % 8) {
            case 0: {  // two columns at 5 nm
                for (int nm = 380; nm <= 780; nm += 5)
                    text += std::to_string(nm) + "," + power(nm) + "\n";
                holds[write(folder / (stem + ".csv"), text)] = 1;
                break;
            }
            case 1: {  // TM-27-14
                text = "<?xml version=\"1.0\"?>\n<IESTM2714><SpectralDistribution>\n";
                for (int nm = 380; nm <= 780; nm += 2) {
                    text += "<SpectralData wavelength=\"" + std::to_string(nm) + "\">" + power(nm) +
                            "</SpectralData>\n";
                }
                // (not named as a stored light's companion, NAME.spdx beside NAME.spd,
                // which comes with its .spd)
                holds[write(folder / (stem + "-tm27.spdx"),
                            text + "</SpectralDistribution></IESTM2714>\n")] = 1;
                break;
            }
            case 2: {  // a spectral table wider than one piece
                const int count = 60 + int(next() % 40);
                text = "nm";
                for (int c = 0; c < count; ++c) text += ";l" + std::to_string(c % 70);
                for (int nm = 380; nm <= 780; nm += 10) {
                    text += "\n" + std::to_string(nm);
                    for (int c = 0; c < count; ++c) text += ";" + power(nm + c);
                }
                holds[write(folder / (stem + ".txt"), text + "\n")] = std::size_t(count);
                break;
            }
            case 3: {  // a table of lights in rows, long enough for many chunks
                const int rows = 200 + int(next() % 2000);
                for (int r = 0; r < rows; ++r) {
                    text += "r" + std::to_string(r % 300);
                    for (int i = 0; i < core::kBands; ++i) text += "," + power(i);
                    text += "\n";
                }
                holds[write(folder / (stem + ".rows"), text)] = std::size_t(rows);
                break;
            }
            case 4: {  // a 39-value record
                for (int i = 0; i < core::kBands; ++i) text += power(i) + "\r\n";
                holds[write(folder / (stem + ".spd"), text)] = 1;
                break;
            }
            case 5:  // prose
                notSpectra.insert(
                    write(folder / (stem + ".md"), "# Notes\nMeasured on Monday, in the lab.\n"));
                break;
            case 6:  // binary
                notSpectra.insert(
                    write(folder / (stem + ".bin"), std::string("\x89PNG\0\0\x01", 7)));
                break;
            default:  // passed over without a word
                write(folder / ("." + stem + ".csv"), "380,1\n780,1\n");
                write(folder / (stem + "_Luv.txt"), "1 2\n3 4\n");
                write(folder / (stem + ".bmp"), "BM");
                write(folder / "sub" / (stem + ".csv"), "380,1\n780,1\n");
                break;
        }
    }
    {  // a spectral table past files::kWholeTableBytes, read in blocks of columns
        const int count = 3000;
        std::string text = "nm";
        for (int c = 0; c < count; ++c) text += ",w" + std::to_string(c);
        for (int nm = 380; nm <= 780; nm += 10) {
            text += "\n" + std::to_string(nm);
            for (int c = 0; c < count; ++c) text += "," + power(nm + c) + ".015625";
        }
        holds[write(folder / "wide.csv", text + "\n")] = std::size_t(count);
        ASSERT_GT(text.size(), files::kWholeTableBytes);
    }
    struct Run {
        int status;
        std::string out, err;
        std::vector<std::pair<std::string, std::string>> luv;
    };
    const auto rate = [&](const char* jobs) {
        const fs::path luv = m_root / (std::string("luv") + jobs);
        std::ostringstream out, err;
        Run run{runRate({"--format", "csv", "--jobs", jobs, "--luv", luv.string(), folder.string()},
                        out, err, false),
                out.str(),
                err.str(),
                {}};
        for (const auto& entry : fs::directory_iterator(luv)) {
            std::ifstream in(entry.path(), std::ios::binary);
            run.luv.emplace_back(entry.path().filename().string(),
                                 std::string(std::istreambuf_iterator<char>(in), {}));
        }
        std::sort(run.luv.begin(), run.luv.end());
        return run;
    };
    const Run one = rate("1");
    const Run eight = rate("8");
    std::size_t lights = 0;
    for (const auto& [path, count] : holds) lights += count;
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), std::ptrdiff_t(lights + 1));
    // One line for each file that is no spectrum, naming it.
    for (const fs::path& path : notSpectra) {
        const std::string name = path.string() + ":";
        const std::size_t at = one.err.find(name);
        EXPECT_NE(at, one.err.npos) << name;
        EXPECT_EQ(one.err.find(name, at + 1), one.err.npos) << name;
    }
    for (const std::string skipped : {"_Luv.txt:", ".bmp", "/sub/", "/.f"}) {
        EXPECT_EQ(one.err.find(skipped), one.err.npos) << skipped;
    }
    EXPECT_EQ(one.status, notSpectra.empty() ? kAllRated : kSomeFailed);
    EXPECT_FALSE(one.luv.empty());
    EXPECT_EQ(eight.status, one.status);
    EXPECT_TRUE(eight.out == one.out);
    EXPECT_EQ(eight.err, one.err);
    EXPECT_TRUE(eight.luv == one.luv);
}

}  // namespace
}  // namespace tinta::rate
