// tests/rate/report/report_command_test.cpp: "tinta-rate report" against what
// "tinta-rate --format json --metrics" prints, its file names, its catalogue
// and its failures.
#include "rate/report/report_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <sstream>

#include "../../report/poppler.h"
#include "../folder_test.h"
#include "../json_reader.h"
#include "rate/runner.h"

namespace tinta::rate {
namespace {

namespace fs = std::filesystem;
using jsontest::JsonValue;
using report::test_support::havePoppler;
using report::test_support::pdfInfo;
using report::test_support::pdfText;
using testing::ContainsRegex;
using testing::HasSubstr;

// Runs the report command inside the test process and checks its status, its two output streams
// and the files it leaves in the test's folder. The figures on a page are checked against a JSON
// run of runRate on the same light, rounded here as the page rounds them, so no expected figure is
// written down by hand. Tests that read a PDF back need poppler and are skipped without it; the
// others look only at messages and folder contents.
struct Ran {
    int status = 0;
    std::string out, err;
};

// Calls runReport directly instead of starting a program, so a limit or signal setting that a test
// makes for its own process also holds for the command.
Ran report(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Ran ran;
    ran.status = runReport(args, out, err, false);
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

// Gives the first member with that key, or null when there is none. The pointer leads into object,
// so the parsed JSON must outlive it; callers that dereference it at once count on the key being
// present.
const JsonValue* member(const JsonValue& object, std::string_view key) {
    for (const auto& [name, value] : object.members) {
        if (name == key) return &value;
    }
    return nullptr;
}

// A JSON number rounded to decimals as the page shows it (halves away from
// zero), with "-" only for a value that stays below zero.
std::string rounded(const JsonValue& number, int decimals) {
    double value = 0;
    std::from_chars(number.text.data(), number.text.data() + number.text.size(), value);
    const double scale = std::pow(10.0, decimals);
    // Rounding before formatting matters for halves: 2.5 at 0 decimals becomes 3 here, while
    // to_chars alone would round to even and print 2.
    const double r = std::round(value * scale) / scale;
    char buffer[64];
    // A value such as -0.4 at 0 decimals rounds to negative zero, which would print as "-0"; as it
    // compares equal to 0, it is replaced by plain 0.0.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, r == 0 ? 0.0 : r,
                                   std::chars_format::fixed, decimals);
    // to_chars writes no terminating zero, so the string is built from the range it reports.
    return std::string(buffer, end.ptr);
}

class ReportCommand : public FolderTest {};

TEST_F(ReportCommand, ThePageShowsTheFiguresTheJsonOutputGives) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    const std::string lights[] = {TINTA_LIGHTS_DIR "/CIE-F2.spd",
                                  TINTA_LIGHTS_DIR "/meters/meter-led.xls",
                                  TINTA_LIGHTS_DIR "/meters/warm-led-5nm.csv"};
    for (const std::string& light : lights) {
        SCOPED_TRACE(light);
        // The light is rated first, with metrics, so that the keys compared below are in the
        // output.
        std::ostringstream json, jsonErr;
        ASSERT_EQ(runRate({"--format", "json", "--metrics", light}, json, jsonErr, false),
                  kAllRated);
        const auto parsed = jsontest::readJson(json.str());
        ASSERT_TRUE(parsed && parsed->items.size() == 1);
        const JsonValue& rated = parsed->items[0];

        const Ran ran = report({"--into", m_root.string(), light});
        ASSERT_EQ(ran.status, kAllRated) << ran.err;
        const std::string name = member(rated, "name")->text;
        // Each page is announced on a line of its own as name, arrow, path. The names of these
        // lights need no change to serve as file names, so the path is built from the name
        // directly.
        EXPECT_EQ(ran.out, name + " \u2192 " + (m_root / (name + ".pdf")).string() + "\n");
        const auto text = pdfText(m_root / (name + ".pdf"));
        ASSERT_TRUE(text);
        EXPECT_THAT(*text, HasSubstr(name));
        EXPECT_THAT(*text, ContainsRegex("CCT +" + rounded(*member(rated, "cct"), 0) + " K"));
        EXPECT_THAT(*text, ContainsRegex("Capacity +" + rounded(*member(rated, "capacity"), 2)));
        for (const char* key : {"ra", "rf", "rg"}) {
            // The pattern asks for white space or an end of the text on both sides, so an 83 is
            // not found inside 183 or 83.5.
            EXPECT_THAT(*text,
                        ContainsRegex("(^|\\s)" + rounded(*member(rated, key), 0) + "(\\s|$)"))
                << key;
        }
        // The list counts from 0, so item 8 is the ninth value.
        const std::string r9 = rounded(member(rated, "r")->items[8], 0);
        EXPECT_THAT(*text, ContainsRegex("(^|\\s)" + r9 + "(\\s|$)"));
        // The key is present even for a light without a 1-nm capacity, but then holds null, and
        // the page is not checked for that line.
        if (const JsonValue* fine = member(rated, "capacity_1nm");
            fine->kind == JsonValue::Kind::Number) {
            EXPECT_THAT(*text, ContainsRegex("Capacity at 1 nm +" + rounded(*fine, 2)));
        }
    }
}

TEST_F(ReportCommand, NamesAreMadeSafeAndNothingIsReplaced) {
    std::string rows;
    for (const char* name : {"a/b", "a/b", "dark", "c"}) {
        rows += name;
        // A row is a name and 39 values. All zeros make "dark" a light without power, which has to
        // fail while its neighbours succeed.
        for (int i = 0; i < 39; ++i)
            rows += std::string(",") + (std::string(name) == "dark" ? "0" : "50");
        rows += "\n";
    }
    const fs::path table = write("lamps.csv", rows);
    const fs::path into = m_root / "pages";
    fs::create_directories(into);
    // This file takes the name that "a/b" would get once its slash is replaced, so the two lights
    // must move on to a_b+.png and a_b++.png.
    write("pages/a_b.png", "precious");

    // Even with three jobs, the pages are expected to be announced in the order of the rows, and
    // the "+" names to be given out in that order.
    const Ran ran =
        report({"--into", into.string(), "--format", "png", "--jobs", "3", table.string()});
    EXPECT_EQ(ran.status, kSomeFailed);
    EXPECT_EQ(ran.out, "a/b \u2192 " + (into / "a_b+.png").string() + "\na/b \u2192 " +
                           (into / "a_b++.png").string() + "\nc \u2192 " +
                           (into / "c.png").string() + "\n");
    EXPECT_THAT(ran.err, HasSubstr("lamps.csv:3"));
    // One line in all: the failed row is reported once, and the renamed files cause no note.
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1);
    std::ifstream kept(into / "a_b.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(into)) names.push_back(entry.path().filename());
    // A directory is listed in no particular order. Sorted, "+" comes before ".", which puts
    // a_b++.png first. The full list also shows that neither a page for "dark" nor a temporary
    // file remains.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a_b++.png", "a_b+.png", "a_b.png", "c.png"}));
}

TEST_F(ReportCommand, OneCatalogueHoldsAPagePerLightOnThePaperAsked) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    fs::create_directories(m_root / "lights");
    for (const char* light : {"CIE-A", "CIE-D65", "CIE-E"}) {
        fs::copy_file(fs::path(TINTA_LIGHTS_DIR) / (std::string(light) + ".spd"),
                      m_root / "lights" / (std::string(light) + ".spd"));
    }
    // A folder of measured files is read as tinta-rate reads it.
    fs::copy_file(fs::path(TINTA_LIGHTS_DIR) / "meters" / "meter-led.xls",
                  m_root / "lights" / "meter-led.xls");
    const fs::path catalogue = m_root / "out" / "catalogue.pdf";
    // What a killed run left: its temporary file, an hour old.
    fs::create_directories(m_root / "out");
    write("out/.tinta-k1lled", "%PDF-1.5 half a catalogue");
    // The time is set back after the file is written, because writing stamps it with the present.
    fs::last_write_time(m_root / "out" / ".tinta-k1lled",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // A light without power between two that have it gets no page.
    std::string rows;
    for (const char* name : {"bright", "dark", "dim"}) {
        rows += name;
        for (int i = 0; i < 39; ++i) rows += std::string(name) == "dark" ? ",0" : ",20";
        rows += '\n';
    }
    const fs::path table = write("rows.csv", rows);
    // Seven pages are due: four from the folder, one from the CSV meter file, and "bright" and
    // "dim" from the table.
    Ran ran =
        report({"--one", catalogue.string(), "--paper", "letter", (m_root / "lights").string(),
                TINTA_LIGHTS_DIR "/meters/warm-led-5nm.csv", table.string()});
    // The dark row makes the status kSomeFailed, yet the catalogue is still written with the other
    // lights.
    EXPECT_EQ(ran.status, kSomeFailed) << ran.err;
    EXPECT_EQ(ran.out, "7 pages \u2192 " + catalogue.string() + "\n");
    EXPECT_THAT(ran.err, HasSubstr("removed 1 temporary file that an interrupted run left"));
    EXPECT_THAT(ran.err, HasSubstr("rows.csv:2"));
    EXPECT_FALSE(fs::exists(m_root / "out" / ".tinta-k1lled"));
    auto info = pdfInfo(catalogue);
    ASSERT_TRUE(info);
    EXPECT_THAT(*info, ContainsRegex("Pages: +7\n"));
    // Letter paper is 8.5 by 11 inches, at 72 points to the inch 612 by 792.
    EXPECT_THAT(*info, HasSubstr("612 x 792 pts"));

    // A second run leaves the first catalogue and takes the next free name.
    ran = report({"--one", catalogue.string(), TINTA_LIGHTS_DIR "/CIE-F2.spd"});
    ASSERT_EQ(ran.status, kAllRated) << ran.err;
    const fs::path second = m_root / "out" / "catalogue+.pdf";
    EXPECT_EQ(ran.out, "1 page \u2192 " + second.string() + "\n");
    info = pdfInfo(second);
    ASSERT_TRUE(info);
    EXPECT_THAT(*info, ContainsRegex("Pages: +1\n"));
    // No --paper is given in this run, so this also pins A4 as the default.
    EXPECT_THAT(*info, HasSubstr("(A4)"));
    // The first catalogue is read again, to show that the second run left its seven pages alone.
    EXPECT_THAT(*pdfInfo(catalogue), ContainsRegex("Pages: +7\n"));
}

TEST_F(ReportCommand, ACatalogueWithoutAPageIsNotWritten) {
    const Ran ran =
        report({"--one", (m_root / "none.pdf").string(), (m_root / "missing.spd").string()});
    // The unreadable light decides the status; a catalogue left out for want of pages does not
    // count as kOutputFailed.
    EXPECT_EQ(ran.status, kSomeFailed);
    EXPECT_THAT(ran.err, HasSubstr("missing.spd"));
    EXPECT_THAT(ran.err, HasSubstr("none.pdf is not written"));
    // The test puts nothing into the folder itself, so a count of 0 rules out an empty PDF as well
    // as a leftover temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()), 0);
}

// A catalogue that runs out of room (a file size limit standing in for a
// full disk) is refused in the words of its file, and nothing is left.
TEST_F(ReportCommand, ACatalogueThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    const fs::path light = fs::path(TINTA_LIGHTS_DIR) / "CIE-A.spd";
    fs::create_directories(m_root / "out");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    small.rlim_cur = 4096;
    // By default this signal ends the process. Once it is ignored, the write past 4096 bytes fails
    // with an error instead, and its system text is the "File too large" expected below.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a signal
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Ran ran = report({"--one", (m_root / "out" / "all.pdf").string(), "--jobs", "1",
                            light.string(), light.string()});
    // Both settings hold for the whole process, so they are put back before any check, whatever
    // the run returned; otherwise later tests would write under the limit too.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(ran.status, kOutputFailed);
    EXPECT_THAT(ran.err, HasSubstr("Cannot write the file " +
                                   (m_root / "out" / "all.pdf").string() + ": File too large"));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "out"), fs::directory_iterator()), 0);
}

// A relative light taken at an illuminance, as rating takes it: the page
// shows the illuminance asked for and the EDIs.
TEST_F(ReportCommand, TakesTheQuantityOptionsOfRating) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    const Ran ran =
        report({"--into", m_root.string(), "--illuminance", "500", TINTA_LIGHTS_DIR "/CIE-A.spd"});
    ASSERT_EQ(ran.status, kAllRated) << ran.err;
    const auto text = pdfText(m_root / "CIE-A.pdf");
    ASSERT_TRUE(text);
    EXPECT_THAT(*text, HasSubstr("500 lx"));
    EXPECT_THAT(*text, HasSubstr("EDI"));
}

TEST_F(ReportCommand, UsageErrors) {
    // Covers a call without lights, unknown values and options, a count of 0, and options that
    // contradict each other. "out/" ends in a slash and so names no file for the catalogue.
    const std::vector<std::string> cases[] = {
        {},
        {"--format", "jpeg", "x.spd"},
        {"--paper", "a5", "x.spd"},
        {"--one", "all.pdf", "--format", "svg", "x.spd"},
        {"--one", "out/", "x.spd"},
        {"--one", "all.pdf", "--into", "out", "x.spd"},
        {"--jobs", "0", "x.spd"},
        {"--colour", "x.spd"},
        {"--illuminance", "500", "--unit", "mW/m2/nm", "x.spd"},
        {"--quantity", "flux", "--unit", "W/m2/nm", "x.spd"},
    };
    for (const auto& args : cases) {
        const Ran ran = report(args);
        // x.spd is never created here, so a status of kUsageError and not kSomeFailed shows that
        // the arguments are judged before a light's failure can count.
        EXPECT_EQ(ran.status, kUsageError) << testing::PrintToString(args);
        EXPECT_THAT(ran.err, HasSubstr("tinta-rate report --help"));
    }
    EXPECT_EQ(report({"--help"}).status, kAllRated);
}

}  // namespace
}  // namespace tinta::rate
