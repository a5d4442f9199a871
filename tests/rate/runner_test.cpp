// tests/rate/runner_test.cpp: tinta-rate run in-process on string streams.
#include "rate/runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "core/rating.h"
#include "files/gamut_export.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "folder_test.h"
#include "json_reader.h"
#include "metrics/quality_metrics.h"

namespace tinta::rate {
namespace {

namespace fs = std::filesystem;
using jsontest::JsonValue;
using testing::HasSubstr;

// The tests read and copy from this folder; whatever they write goes under m_root or a temporary
// folder.
const fs::path kLights = TINTA_LIGHTS_DIR;

// A status of -1 marks an outcome that no run has filled in yet, as with the array that two
// threads assign to further down.
struct RunOutcome {
    int status = -1;
    std::string out, err;
};

// args, then the test lights' spectrum files in the file list's order (their
// folder holds a README too, which a folder's rating would report).
std::vector<std::string> withTestLights(std::vector<std::string> args) {
    // coreRatings walks the same list, so the light at position i of a run's output is the one at
    // position i of the expected ratings. Changing the order in one place alone would break the
    // comparisons.
    for (const std::string& fileName : files::listSpectrumFiles(kLights)) {
        args.push_back((kLights / fileName).string());
    }
    return args;
}

RunOutcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    RunOutcome result;
    result.status = runRate(args, out, err, false);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// The line ends are dropped and a final newline adds no empty entry: "a\nb\n" gives two lines. An
// empty text gives none, which lets the tests count error messages by the size of the result.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Splits at each comma and knows nothing of quotes. An empty last field is lost, since getline
// finds nothing after the final comma: "a,b," gives two fields and "a,b,," gives three. The
// callers' field counts and their use of back() depend on this.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// Parses straight to float, so that the callers can compare for equality instead of within a
// tolerance. The whole text must be used up: an empty field, a leading space or a trailing letter
// fails the test.
float toFloat(const std::string& text) {
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// The numbers of one light in output order: x, y, un, vn, efficacy, red,
// green, blue, the nine areas, volume, capacity.
std::vector<float> numbersOf(const core::LightRating& rating) {
    // Gives 8 + 9 + 2 = 19 numbers. In a csv row the name comes first, so number n here is field n
    // + 1 there: the areas are fields 9 to 17, volume 18 and capacity 19.
    const core::LightColorimetry& c = rating.colorimetry;
    std::vector<float> numbers = {c.x,        c.y,          c.un,           c.vn,
                                  c.efficacy, float(c.red), float(c.green), float(c.blue)};
    numbers.insert(numbers.end(), rating.summary.area.begin(), rating.summary.area.end());
    numbers.push_back(rating.summary.volume);
    numbers.push_back(rating.summary.capacity);
    return numbers;
}

// What the core itself gives for each test light, in the file list's order.
std::vector<std::pair<std::string, core::LightRating>> coreRatings() {
    // The checks in this function are EXPECT, not ASSERT, because googletest allows ASSERT only in
    // functions that return void.
    const auto tables = files::suppliedObserverTables();
    EXPECT_TRUE(tables.ok());
    std::vector<std::pair<std::string, core::LightRating>> ratings;
    for (const std::string& fileName : files::listSpectrumFiles(kLights)) {
        const auto spectrum = files::loadSpectrumFile(kLights / fileName);
        EXPECT_TRUE(spectrum.ok()) << fileName;
        auto rating = core::rateLight(spectrum.value(), tables.value(), core::loadLevelRatios());
        EXPECT_TRUE(rating.ok()) << fileName;
        // Cuts the four characters of ".spd", as the program names a light after its file:
        // "CIE-E.spd" becomes "CIE-E". A listed file with an extension of another length would get
        // a wrong name here.
        ratings.emplace_back(fileName.substr(0, fileName.size() - 4), rating.value());
    }
    return ratings;
}

// Tests that need files of their own use this fixture for m_root and write(). It has its own suite
// name because googletest does not let TEST and TEST_F share one.
class RateRunnerFiles : public FolderTest {};

// The name goes in as it is, without quoting, so a name that holds a comma must bring its own
// quotes or the row gets one value too many.
std::string equiEnergyRow(const std::string& name) {
    std::string row = name;
    for (int i = 0; i < core::kBands; ++i) row += ",100";
    return row + "\n";
}

TEST(RateRunner, JsonHoldsWhatTheCoreComputes) {
    const RunOutcome result = run(withTestLights({"--format", "json"}));
    ASSERT_EQ(result.status, kAllRated) << result.err;
    EXPECT_EQ(result.err, "");
    const auto json = jsontest::readJson(result.out);
    ASSERT_TRUE(json.has_value()) << result.out;
    const auto expected = coreRatings();
    ASSERT_EQ(json->items.size(), expected.size());
    // The keys are compared as a sequence, so their order counts as well as their presence. The
    // last four must not hold numbers: the loop below would collect them and the list would
    // outgrow the 19 of numbersOf.
    const std::vector<std::string> keys = {
        "name", "x",     "y",      "un",       "vn",           "efficacy", "red",     "green",
        "blue", "areas", "volume", "capacity", "capacity_1nm", "file",     "step_nm", "range_nm"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const JsonValue& light = json->items[i];
        std::vector<std::string> seenKeys;
        std::vector<float> numbers;
        // One pass collects keys and numbers together. An array adds its elements at the place
        // where its key stands and is not itself a Number, so the nine areas fall into line
        // without a special case.
        for (const auto& [key, value] : light.members) {
            seenKeys.push_back(key);
            if (key == "name") {
                EXPECT_EQ(value.text, expected[i].first);
            }
            for (const JsonValue& area : value.items) numbers.push_back(toFloat(area.text));
            if (value.kind == JsonValue::Kind::Number) numbers.push_back(toFloat(value.text));
        }
        EXPECT_EQ(seenKeys, keys);
        // areas stand between blue and volume, as in numbersOf
        EXPECT_EQ(numbers, numbersOf(expected[i].second));
    }
}

TEST(RateRunner, CsvHoldsWhatTheCoreComputes) {
    // Two jobs here against the plain loop in coreRatings: the rows must still come out in the
    // order of the arguments.
    const RunOutcome result = run(withTestLights({"--format", "csv", "--jobs", "2"}));
    ASSERT_EQ(result.status, kAllRated) << result.err;
    const std::vector<std::string> rows = lines(result.out);
    const auto expected = coreRatings();
    ASSERT_EQ(rows.size(), expected.size() + 1);
    EXPECT_EQ(rows[0],
              "name,x,y,un,vn,efficacy,red,green,blue,area10,area20,area30,area40,area50,area60,"
              "area70,area80,area90,volume,capacity,capacity_1nm");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        const std::vector<std::string> fields = split(rows[i + 1]);
        // capacity_1nm is empty for a 39-value light: the line ends in ",".
        ASSERT_EQ(fields.size(), 20u);
        EXPECT_TRUE(rows[i + 1].ends_with(","));
        EXPECT_EQ(fields[0], expected[i].first);
        std::vector<float> numbers;
        // Starts at 1 to skip the name. The blank capacity_1nm never reaches toFloat, which would
        // fail on it, because split has dropped it.
        for (std::size_t f = 1; f < fields.size(); ++f) numbers.push_back(toFloat(fields[f]));
        EXPECT_EQ(numbers, numbersOf(expected[i].second));
    }
}

TEST(RateRunner, TextShowsTheEquiEnergyLightAsTheReportDoes) {
    // Without --format the output is the text table.
    const RunOutcome result = run({(kLights / "CIE-E.spd").string()});
    ASSERT_EQ(result.status, kAllRated) << result.err;
    const std::vector<std::string> rows = lines(result.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_THAT(rows[0], testing::StartsWith("name "));
    std::istringstream cells(rows[1]);
    // Reading by whitespace runs ignores the padding between columns, and a blank cell leaves no
    // trace: 20 cells for 21 headings.
    std::vector<std::string> row{std::istream_iterator<std::string>(cells), {}};
    ASSERT_EQ(row.size(), 20u) << rows[1];
    // Equal energy: x = y = 1/3, and the capacity is scaled to 1.00 for it.
    EXPECT_EQ(row[0], "CIE-E");
    EXPECT_EQ(row[1], "0.333");
    EXPECT_EQ(row[2], "0.333");
    EXPECT_EQ(row[19], "1.00");
    // Right-aligned under the heading; the blank capacity_1nm is not written.
    EXPECT_EQ(rows[0].size(), rows[1].size() + std::string_view("  capacity_1nm").size());
}

TEST_F(RateRunnerFiles, AnyThreadCountKeepsTheInputOrder) {
    // Enough rows for the table to be read, and the output written, in
    // several pieces on two threads; blank lines and a broken row test the
    // line numbers across the pieces.
    constexpr int kRows = 2100;
    std::string table = "name,first\r\n";
    for (int i = 0; i < kRows; ++i) {
        table += "light" + std::to_string(i);
        // light2000 gets 38 values and is the one row that must fail.
        const int bands = i == 2000 ? core::kBands - 1 : core::kBands;
        for (int band = 0; band < bands; ++band) {
            // The values run from 50 to 146, so each light has power in each band. They depend on
            // i + 3 modulo 97, so light0 and light97 have the same spectrum; it is the names that
            // prove the order below.
            table += "," + std::to_string(50 + (band * (i + 3)) % 97);
        }
        table += i % 500 == 7 ? "\r\n\r\n" : "\r\n";
    }
    const fs::path csv = write("many.csv", table);
    for (const std::string format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        const RunOutcome one = run({"--format", format, "--jobs", "1", csv.string()});
        const RunOutcome two = run({"--format", format, "--jobs", "2", csv.string()});
        EXPECT_EQ(one.status, kSomeFailed);
        EXPECT_EQ(one.err,
                  csv.string() + ":2006: light2000: has 38 values after the name, not 39\n");
        EXPECT_EQ(two.err, one.err);
        // Compared inside EXPECT_TRUE so that a failure does not print two outputs of some two
        // thousand lights each.
        EXPECT_TRUE(two.out == one.out);
    }
    const std::vector<std::string> rows =
        lines(run({"--format", "csv", "--jobs", "2", csv.string()}).out);
    // One heading and 2099 rated lights make 2100 lines again. Light i is row i + 1 up to
    // light1999 in row 2000; the failed light leaves no gap, so from there on light i is row i.
    ASSERT_EQ(rows.size(), std::size_t(kRows));  // the heading, and one light failed
    EXPECT_THAT(rows[1], testing::StartsWith("light0,"));
    EXPECT_THAT(rows[2000], testing::StartsWith("light1999,"));
    EXPECT_THAT(rows[2001], testing::StartsWith("light2001,"));
    EXPECT_THAT(rows.back(), testing::StartsWith("light2099,"));
}

TEST_F(RateRunnerFiles, TablesComeFromTheFolderGiven) {
    const RunOutcome builtIn = run(withTestLights({"--format", "csv"}));
    const RunOutcome shipped =
        run(withTestLights({"--format", "csv", "--tables", TINTA_DATA_DIR}));
    EXPECT_EQ(shipped.status, kAllRated) << shipped.err;
    // The whole output must match, to the last digit: the tables in the data folder and the
    // built-in ones have to hold the same values.
    EXPECT_EQ(shipped.out, builtIn.out);

    // x-bar replaced by y-bar: every chromaticity moves.
    for (const char* table : {"ystimuli.txt", "zstimuli.txt"}) {
        fs::copy_file(fs::path(TINTA_DATA_DIR) / table, m_root / table);
    }
    // The y table is stored under the x table's name, so the folder is complete and readable and
    // differs from the shipped one in its numbers alone.
    fs::copy_file(fs::path(TINTA_DATA_DIR) / "ystimuli.txt", m_root / "xstimuli.txt");
    const RunOutcome changed =
        run({"--format", "csv", "--tables", m_root.string(), (kLights / "CIE-E.spd").string()});
    EXPECT_EQ(changed.status, kAllRated) << changed.err;
    // The changed run rated one light, in row 1. The built-in run rated the whole list, where
    // CIE-E is the third light, hence row 3; a light listed before it would shift that index.
    EXPECT_NE(split(lines(changed.out)[1])[1], split(lines(builtIn.out)[3])[1]);  // x of CIE-E
}

TEST_F(RateRunnerFiles, ABrokenLightIsReportedAndTheOthersRated) {
    const fs::path folder = m_root / "lights";
    fs::create_directories(folder);
    fs::copy_file(kLights / "CIE-A.spd", folder / "CIE-A.spd");
    // The broken file goes between two good ones, so that the test shows the folder's rating going
    // on after a failure.
    write("lights/broken.spd", "1\r\n2\r\n");
    fs::copy_file(kLights / "CIE-E.spd", folder / "CIE-E.spd");
    // This row has the right 39 values, so it passes the count that stops "odd" and fails later,
    // when the light is rated.
    std::string dark = "dark";
    for (int i = 0; i < core::kBands; ++i) dark += ",0";
    const fs::path csv =
        write("t.csv", "name,a\n" + equiEnergyRow("even") + "odd,1,2\n" + dark + "\n");

    const RunOutcome result =
        run({"--format", "csv", folder.string(), csv.string(), (m_root / "none.spd").string()});
    EXPECT_EQ(result.status, kSomeFailed);
    const std::vector<std::string> errors = lines(result.err);
    ASSERT_EQ(errors.size(), 4u) << result.err;
    EXPECT_THAT(errors[0], HasSubstr((folder / "broken.spd").string()));
    EXPECT_THAT(errors[0], HasSubstr("2 of 39"));
    EXPECT_EQ(errors[1], csv.string() + ":3: odd: has 2 values after the name, not 39");
    EXPECT_THAT(errors[2], testing::StartsWith(csv.string() + ":4: dark: cannot be rated: "));
    EXPECT_EQ(errors[3], (m_root / "none.spd").string() + ": no such file or folder");

    const std::vector<std::string> rows = lines(result.out);
    ASSERT_EQ(rows.size(), 4u) << result.out;
    EXPECT_THAT(rows[1], testing::StartsWith("CIE-A,"));
    EXPECT_THAT(rows[2], testing::StartsWith("CIE-E,"));
    EXPECT_THAT(rows[3], testing::StartsWith("even,"));
    // The last field is the capacity, not the blank capacity_1nm, because split drops an empty
    // last field.
    EXPECT_EQ(split(rows[2]).back(), split(rows[3]).back());  // the same light twice
}

TEST_F(RateRunnerFiles, NoNameWritesOutsideTheLuvFolder) {
    const fs::path out = m_root / "luv";
    // Each name is harmless as text but awkward as a file name: it climbs out of the folder, is
    // absolute, names a folder, is empty, or holds characters with a meaning of their own. The
    // quoted one must be read as a single csv field, or its row would have too many values.
    const std::vector<std::string> names = {"../up",
                                            "../../../../../../../../tmp/tinta-rate-escape",
                                            (m_root / "abs").string(),
                                            "a/../../b",
                                            "..",
                                            ".",
                                            "",
                                            "back\\slash",
                                            "ctl\x01\x1f",
                                            "wild*?",
                                            "\"q,uote\"",
                                            "a/b",
                                            "a_b"};
    std::string table;
    for (const std::string& name : names) table += equiEnergyRow(name);
    const fs::path csv = write("hostile.csv", table);

    const RunOutcome result = run({"--format", "json", "--luv", out.string(), csv.string()});
    EXPECT_EQ(result.status, kAllRated) << result.err;
    // "a/b" and "a_b" share a file name: the first one gets it.
    EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
    EXPECT_THAT(result.err, HasSubstr(":13: a_b: note: "));

    std::vector<std::string> inRoot;
    // Walks the whole of m_root, not just luv, to catch a file that landed beside the folder or in
    // a subfolder of it.
    for (const auto& entry : fs::recursive_directory_iterator(m_root)) {
        inRoot.push_back(fs::relative(entry.path(), m_root).string());
    }
    std::vector<std::string> expected = {"hostile.csv", "luv"};
    // The expected list takes in whatever lies directly in luv. Comparing it with the full walk
    // proves that nothing lies elsewhere under m_root; the count below then proves that the files
    // are there at all.
    for (const auto& entry : fs::directory_iterator(out)) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        expected.push_back(fs::relative(entry.path(), m_root).string());
    }
    EXPECT_THAT(inRoot, testing::UnorderedElementsAreArray(expected));
    // Two entries for the table and the folder, and 13 names less the one that found its file name
    // taken: 2 + 13 - 1 = 14.
    EXPECT_EQ(expected.size(), 2 + names.size() - 1);
    // This name would lead out of m_root, where the walk above cannot see it, so its target is
    // looked up directly.
    EXPECT_FALSE(fs::exists("/tmp/tinta-rate-escape_Luv.txt"));

    // The file is the window's gamut file for the light.
    const auto rating =
        core::rateLight(files::loadSpectrumFile(kLights / "CIE-E.spd").value(),
                        files::suppliedObserverTables().value(), core::loadLevelRatios());
    ASSERT_TRUE(rating.ok());
    // The light named "../up": its slash has become an underscore. Its row holds equal energy, so
    // the text must match the gamut computed from CIE-E.spd. Binary mode compares the bytes as
    // they were written.
    std::ifstream in(out / ".._up_Luv.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, files::gamutText(rating.value().store));

    // A second run finds every file and leaves it, as the window's Save does.
    const RunOutcome again = run({"--format", "json", "--luv", out.string(), csv.string()});
    EXPECT_EQ(again.status, kAllRated);
    EXPECT_THAT(again.err, HasSubstr("note: 12 of the gamut files were in "));
}

// --metrics adds the metrics of metrics::computeMetricsOfBands to every
// format: json keys (null where undefined), csv columns (empty there), and
// in the text table cct, duv, ra, r9, rf and rg.  An undefined metric is a
// note on stderr, not a failure.
TEST(RateRunner, MetricsAreAddedToEveryFormat) {
    // A folder of this run's own: another run of the tests may be at work.
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("rate_metrics_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path table = folder / "lights.csv";
    const core::Spectrum illuminantA = files::loadSpectrumFile(kLights / "CIE-A.spd").value();
    {
        // The enclosing block closes the stream, which puts the table on disk before a run reads
        // it.
        std::ofstream out(table, std::ios::binary);
        out << "deep red";  // a light at 760 nm only: no CCT
        // Band 38 is the last one: 380 + 10 * 38 = 760 nm.
        for (int i = 0; i < 39; ++i) out << (i == 38 ? ",100" : ",0");
        out << "\nCIE-A";
        // The stream writes six significant digits, while the expected metrics come from the
        // values in memory. The exact comparisons below therefore rest on a light whose values
        // survive the trip through text.
        for (float v : illuminantA) out << ',' << v;
        out << '\n';
    }
    const auto expected = metrics::computeMetricsOfBands(illuminantA);

    const RunOutcome json = run({"--metrics", "--format", "json", table.string()});
    ASSERT_EQ(json.status, kAllRated) << json.err;
    EXPECT_THAT(
        lines(json.err),
        testing::ElementsAre(HasSubstr("deep red: note: no correlated colour temperature")));
    const auto parsed = jsontest::readJson(json.out);
    ASSERT_TRUE(parsed.has_value()) << json.out;
    ASSERT_EQ(parsed->items.size(), 2u);
    // Returns nullptr if the key is absent, which is not the same as a key that holds null; the
    // checks below tell the two apart. The pointer leads into the parsed document and is good as
    // long as that lives.
    const auto member = [](const JsonValue& light, const std::string& key) -> const JsonValue* {
        for (const auto& [name, value] : light.members)
            if (name == key) return &value;
        return nullptr;
    };
    // An undefined metric must keep its key and hold null, so that a reader finds the same keys
    // for each light. The array metrics are a single null, not an array of nulls.
    for (const char* key :
         {"cct", "duv", "ra", "r", "rf", "rg", "rf_h", "rcs_h", "rhs_h", "rf_skin", "rf_ces"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(member(parsed->items[0], key));
        EXPECT_EQ(member(parsed->items[0], key)->kind, JsonValue::Kind::Null);
    }
    const JsonValue& a = parsed->items[1];
    // The cast brings the computed value to the precision that toFloat reads, so equality can be
    // asked for.
    EXPECT_EQ(toFloat(member(a, "cct")->text), static_cast<float>(*expected.cct));
    EXPECT_EQ(toFloat(member(a, "ra")->text), static_cast<float>(*expected.ra));
    ASSERT_EQ(member(a, "r")->items.size(), 14u);
    // Index 8 is the ninth sample, R9. Further down it is the last element that gets compared,
    // which would show an array that is shifted or cut short.
    EXPECT_EQ(toFloat(member(a, "r")->items[8].text), static_cast<float>((*expected.r)[8]));
    EXPECT_EQ(member(a, "rf_h")->items.size(), 16u);
    EXPECT_EQ(member(a, "rcs_h")->items.size(), 16u);
    ASSERT_EQ(member(a, "rhs_h")->items.size(), 16u);
    // The index binds before the outer star: the array is unwrapped first, then its sixteenth
    // element. The elements of rhsH and rfH are wrapped one by one, unlike those of r and rfCes.
    EXPECT_EQ(toFloat(member(a, "rhs_h")->items[15].text),
              static_cast<float>(*(*expected.rhsH)[15]));
    ASSERT_EQ(member(a, "rf_ces")->items.size(), 99u);
    EXPECT_EQ(toFloat(member(a, "rf_ces")->items[98].text),
              static_cast<float>((*expected.rfCes)[98]));
    EXPECT_EQ(toFloat(member(a, "rf_skin")->text), static_cast<float>(*expected.rfSkin));
    // Annex E, an object of the three levels; CIE A is its own reference.
    const JsonValue* annexE = member(a, "annex_e");
    ASSERT_TRUE(annexE);
    ASSERT_EQ(annexE->members.size(), 3u);
    EXPECT_EQ(annexE->members[0].first, "preference");
    EXPECT_EQ(annexE->members[0].second.text, "P1");
    EXPECT_EQ(annexE->members[1].first, "vividness");
    EXPECT_EQ(annexE->members[2].first, "fidelity");
    EXPECT_EQ(annexE->members[2].second.text, "F1");
    EXPECT_EQ(member(parsed->items[0], "annex_e")->members[0].second.kind, JsonValue::Kind::Null);
    // The alpha-opic ratios of a relative light; its irradiance and EDI null.
    EXPECT_EQ(toFloat(member(a, "melanopic_der")->text),
              static_cast<float>(expected.alphaOpic->der[4]));
    EXPECT_EQ(toFloat(member(a, "s_cone_elr")->text),
              static_cast<float>(expected.alphaOpic->elr[0]));
    EXPECT_EQ(member(a, "melanopic_edi")->kind, JsonValue::Kind::Null);
    EXPECT_EQ(member(a, "l_cone_irradiance")->kind, JsonValue::Kind::Null);
    EXPECT_FALSE(member(a, "r9"));  // only in the text table

    const RunOutcome csv = run({"--metrics", "--format", "csv", table.string()});
    ASSERT_EQ(csv.status, kAllRated) << csv.err;
    const std::vector<std::string> rows = lines(csv.out);
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string> header = split(rows[0]);
    // The row of a light without metrics ends in an empty field that split would lose. The added
    // "end" keeps it, so the row has one field more than the header and the positions still match.
    const std::vector<std::string> red = split(rows[1] + ",end");
    ASSERT_EQ(red.size(), header.size() + 1);
    // Finds a cell by its heading, so the checks do not depend on column numbers. The lambda
    // returns a copy of the cell; it has to, as some calls pass a temporary row from split.
    const auto at = [&](const std::vector<std::string>& row, const std::string& column) {
        const auto found = std::find(header.begin(), header.end(), column);
        EXPECT_NE(found, header.end()) << column;
        return row[std::size_t(found - header.begin())];
    };
    EXPECT_EQ(header.back(), "ppfd");
    EXPECT_EQ(at(red, "cct"), "");
    EXPECT_EQ(at(red, "r14"), "");
    EXPECT_EQ(at(red, "rcs_h16"), "");
    EXPECT_EQ(at(red, "rhs_h16"), "");
    const auto hueShifts = std::find(header.begin(), header.end(), "rhs_h1");
    // Guards the step back in the next check: there must be a column before rhs_h1. If the heading
    // were missing, the step back from the end would land on ppfd and that check would fail.
    ASSERT_NE(hueShifts, header.begin());
    EXPECT_EQ(*(hueShifts - 1), "rcs_h16");  // the hue shifts follow the chroma shifts
    // The alpha-opic ratios do not hang on a colour temperature: the deep red light has them
    // although its cct is empty.
    EXPECT_NE(at(red, "melanopic_der"), "");
    EXPECT_EQ(toFloat(at(split(rows[2]), "rf_h16")), static_cast<float>(*(*expected.rfH)[15]));
    EXPECT_EQ(at(split(rows[2]), "annex_e_fidelity"), "F1");
    EXPECT_EQ(at(red, "annex_e_fidelity"), "");
    EXPECT_NE(at(split(rows[2]), "rf_ces99"), "");

    const RunOutcome text = run({"--metrics", table.string()});
    ASSERT_EQ(text.status, kAllRated) << text.err;
    EXPECT_THAT(lines(text.out)[0],
                testing::EndsWith("cct K      duv      ra      r9     rf     rg  preference  "
                                  "vividness   fidelity    melanopic_edi  photometric"));
    // A relative light has no mel-EDI.
    EXPECT_THAT(lines(text.out)[2],
                testing::EndsWith("2856   0.0000   100.0   100.0  100.0  100.0  P1          "
                                  "V3          F1"));
    fs::remove_all(folder);
}

// The CIE S 026 irradiance and EDI come with an absolute light only, in the
// SI unit its file converts to: the same light in W or in mW per m2 and nm
// gives the same EDI, twice the light twice the EDI, and the light without
// a unit null, with the same ratios.
TEST(RateRunner, AlphaOpicEdiNeedsAnAbsoluteLight) {
    const fs::path folder = fs::path(::testing::TempDir()) / "rate_alpha_opic";
    fs::create_directories(folder);
    const core::Spectrum d65 = files::loadSpectrumFile(kLights / "CIE-D65.spd").value();
    // Describes one input file; the unit is given to the program by the heading of its second
    // column and by nothing else.
    struct File {
        const char* name;
        const char* header;
        double factor;  // of the values in W/(m2 nm), 1/100 of the file's
    };
    const File files[] = {{"watts", "Irradiance (W/m2/nm)", 1},
                          {"milliwatts", "Irradiance (mW/m2/nm)", 1},
                          {"twice", "Irradiance (W/m2/nm)", 2},
                          {"relative", "power", 1}};
    std::vector<std::string> args = {"--metrics", "--format", "json"};
    for (const File& file : files) {
        const fs::path path = folder / (std::string(file.name) + ".csv");
        std::ofstream out(path, std::ios::binary);
        out << "nm," << file.header << "\n";
        // The same light needs numbers a thousand times larger in mW. Where the D65 table says
        // 100, the watts file says 1, the milliwatts file 1000, the twice file 2 and the relative
        // file 1.
        const double unit = std::string(file.name) == "milliwatts" ? 1000 : 1;
        // These files hold one light each, running down the rows from 380 to 760 nm, not one light
        // per row as in the other tables. The stream closes at the end of each pass of the outer
        // loop, before the run reads the files.
        for (int i = 0; i < core::kBands; ++i)
            out << 380 + 10 * i << ',' << d65[i] / 100.0 * file.factor * unit << "\n";
        args.push_back(path.string());
    }
    const RunOutcome json = run(args);
    ASSERT_EQ(json.status, kAllRated) << json.err;
    const auto parsed = jsontest::readJson(json.out);
    ASSERT_TRUE(parsed.has_value()) << json.out;
    ASSERT_EQ(parsed->items.size(), 4u);
    // Gives an empty result both for a missing key and for null. The lights are numbered as the
    // files were passed: 0 watts, 1 milliwatts, 2 twice, 3 relative.
    const auto number = [](const JsonValue& light, const std::string& key) -> std::optional<float> {
        for (const auto& [name, value] : light.members)
            if (name == key && value.kind != JsonValue::Kind::Null) return toFloat(value.text);
        return std::nullopt;
    };
    for (const char* alpha : {"s_cone", "m_cone", "l_cone", "rhodopic", "melanopic"}) {
        SCOPED_TRACE(alpha);
        const std::string edi = std::string(alpha) + "_edi", der = std::string(alpha) + "_der";
        const std::optional<float> watts = number(parsed->items[0], edi);
        ASSERT_TRUE(watts);
        // D65 at 1/100 of its table's values, 1 W/(m2 nm) at 560 nm, is
        // 72173 lx, and D65 has every alpha-opic EDI its illuminance (its
        // 10-nm points linear to 1 nm are its 1-nm table to 1e-4; seen: the
        // five within 0.3 lx).  The files hold six digits, hence 2e-6.
        EXPECT_NEAR(*watts, 72173, 7);
        EXPECT_NEAR(*number(parsed->items[1], edi), *watts, 2e-6 * *watts);
        // The tolerance is doubled along with the value, so it is the same 2e-6 in relative terms
        // as in the line above.
        EXPECT_NEAR(*number(parsed->items[2], edi), 2 * *watts, 4e-6 * *watts);
        EXPECT_FALSE(number(parsed->items[3], edi));
        EXPECT_FALSE(number(parsed->items[3], std::string(alpha) + "_irradiance"));
        // The relative file holds the same numbers as the watts file, so the ratios may differ by
        // float rounding at most.
        EXPECT_FLOAT_EQ(*number(parsed->items[3], der), *number(parsed->items[0], der));
    }
    fs::remove_all(folder);
}

TEST(RateRunner, UsageErrorsGiveStatusTwo) {
    const std::string light = (kLights / "CIE-E.spd").string();
    // In order: nothing to rate, an option without its value, an unknown format, an empty value
    // after the equals sign, two unknown options, a job count of zero, a number with a letter
    // after it, and a folder that does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--format"},
        {"--format", "xml", light},
        {"--format=", light},
        {"--bogus", light},
        {"-x", light},
        {"--jobs", "0", light},
        {"--jobs", "2x", light},
        {"--tables", "/no/such/folder", light},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const RunOutcome result = run(args);
        EXPECT_EQ(result.status, kUsageError);
        // After a usage error nothing may stand on the output, not even a heading, so a program
        // reading it cannot take it for an empty result.
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, testing::StartsWith("tinta-rate: "));
    }
    // Asking for help is not an error: the usage text goes to the output and the status is that of
    // a successful run.
    const RunOutcome help = run({"--help"});
    EXPECT_EQ(help.status, kAllRated);
    EXPECT_THAT(help.out, testing::StartsWith("Usage: tinta-rate "));
}

// A stream that takes the first limit bytes and then fails, as a full disk
// or a closed pipe does.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::size_t limit) : m_limit(limit) {}
    std::size_t taken = 0;

protected:
    // The buffer has no put area, so single characters arrive here and longer pieces in xsputn.
    // Returning eof makes the ostream set its badbit, which is how the program can notice the
    // failure.
    int overflow(int c) override {
        if (taken >= m_limit) return traits_type::eof();
        ++taken;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        // A piece is taken whole or not at all. With a limit of 100 and 90 bytes taken, a piece of
        // 20 returns 0 and taken stays at 90; a smaller piece could still fit later. The short
        // count makes the ostream fail.
        if (taken + std::size_t(n) > m_limit) return 0;
        taken += std::size_t(n);
        return n;
    }

private:
    std::size_t m_limit;
};

TEST_F(RateRunnerFiles, ExitStatusesSayWhatHappened) {
    const std::string light = (kLights / "CIE-E.spd").string();
    // A regular file standing where --luv needs a folder, used below both as the folder itself and
    // as its parent.
    write("file", "");
    const fs::path tables = m_root / "tables";
    fs::create_directories(tables / "xstimuli.txt");  // a folder where a table belongs
    for (const char* name : {"ystimuli.txt", "zstimuli.txt"}) {
        fs::copy_file(fs::path(TINTA_DATA_DIR) / name, tables / name);
    }
    struct Case {
        std::vector<std::string> args;
        std::size_t outLimit;
        int status;
        std::string err;
    };
    // A limit of 0 fails at the first byte; 100 and 300 fail once output has begun. The rows with
    // 1 << 20 have room to spare, so there the status can come from the arguments alone.
    const Case cases[] = {
        {{"--help"}, 0, kOutputFailed, "tinta-rate: the help cannot be written"},
        {{light}, 100, kOutputFailed, "tinta-rate: the results cannot be written"},
        {{"--format", "json", kLights.string()}, 300, kOutputFailed, "cannot be written"},
        {{"--luv", (m_root / "file" / "sub").string(), light},
         1 << 20,
         kUsageError,
         "cannot write the gamut files into " + (m_root / "file" / "sub").string()},
        {{"--luv", (m_root / "file").string(), light},
         1 << 20,
         kUsageError,
         "cannot write the gamut files into " + (m_root / "file").string()},
        {{"--tables", tables.string(), light},
         1 << 20,
         kUsageError,
         "tinta-rate: Cannot read the observer table " + (tables / "xstimuli.txt").string() +
             ": it is a folder"},
        {{"--bogus=1", light}, 1 << 20, kUsageError, "unknown option \"--bogus=1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        FailingBuffer buffer(c.outLimit);
        std::ostream out(&buffer);
        std::ostringstream err;
        // Calls runRate directly, since run() would supply a string stream that takes any amount.
        EXPECT_EQ(runRate(c.args, out, err, false), c.status);
        EXPECT_THAT(err.str(), HasSubstr(c.err));
        // "basic_filebuf" appears in the C++ library's own exception text when a folder is read as
        // a file. The user must get the program's message instead.
        EXPECT_THAT(err.str(), testing::Not(HasSubstr("basic_filebuf")));
    }
}

TEST_F(RateRunnerFiles, WhatIsNotARegularFileOrATableIsReportedNotWaitedFor) {
    const fs::path fifoSpd = m_root / "fifo.spd";
    const fs::path fifoCsv = m_root / "fifo.csv";
    ASSERT_EQ(::mkfifo(fifoSpd.c_str(), 0600), 0);  // no writer: a read would block for ever
    ASSERT_EQ(::mkfifo(fifoCsv.c_str(), 0600), 0);
    // The name looks like a table and the link itself is no device, so the program has to look at
    // what the link points to.
    fs::create_symlink("/dev/zero", m_root / "zero.csv");
    const fs::path sparse = write("sparse.csv", "");
    // Growing the file this way writes no data, so on file systems with sparse files it takes up
    // almost no disk space.
    fs::resize_file(sparse, std::uintmax_t{2} << 30);  // 2 GiB of zero bytes
    // The second row gets no newline and grows past 3 MiB, well over the 1 MiB a line may have.
    // The first row is complete, so it must still be rated.
    std::string endless = equiEnergyRow("first") + "second";
    while (endless.size() < (std::size_t{3} << 20)) endless += ",100";
    const fs::path longLine = write("long.csv", endless);
    std::string wavelengths = "name";
    // A name and 39 numbers from 380 to 760 have the very shape of a light's row, so the program
    // must recognise them as wavelengths and not rate them.
    for (int i = 0; i < core::kBands; ++i) wavelengths += "," + std::to_string(380 + 10 * i);
    const fs::path empty = write("empty.csv", "\r\n  \r\n");
    // The UTF-8 byte order mark comes first, so the wavelength line has to be recognised with the
    // mark in front of it.
    const fs::path headerOnly = write("header.csv", "\xEF\xBB\xBF" + wavelengths + "\r\n\r\n");
    const fs::path headed = write("headed.csv", wavelengths + "\n" + equiEnergyRow("lamp"));

    struct Case {
        fs::path path;
        std::string err;
    };
    const Case cases[] = {
        {fifoSpd, "Cannot read the spectrum file " + fifoSpd.string() + ": it is a pipe"},
        {fifoCsv, fifoCsv.string() + ": it is a pipe"},
        {"/dev/zero", "it is a device"},
        {m_root / "zero.csv", "it is a device"},
        {sparse, "it is not text"},
        {longLine, "line 2 is longer than 1 MiB; the rest of the table is not read"},
        {empty, empty.string() + ": "},
        {headerOnly, headerOnly.string() + ": the table holds no lights"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // A good table follows each bad input, to show that the program gets past the bad one and
        // still rates what comes next.
        const RunOutcome result = run({"--format", "csv", c.path.string(), headed.string()});
        EXPECT_EQ(result.status, kSomeFailed);
        EXPECT_THAT(result.err, HasSubstr(c.err));
        EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
        // The wavelength line is the header, and the table's light is rated.
        // The rows before a line that is too long are rated.
        const std::vector<std::string> rows = lines(result.out);
        // The long table gives the heading, "first" and "lamp"; in the other cases just the
        // heading and "lamp" remain.
        ASSERT_EQ(rows.size(), c.path == longLine ? 3u : 2u) << result.out;
        EXPECT_THAT(rows.back(), testing::StartsWith("lamp,"));
    }
}

TEST_F(RateRunnerFiles, AConstantLightIsRatedAsEqualEnergyOrRefusedNeverRatedWrong) {
    std::string table;
    // The range goes from the edge of what a float can hold above zero, about 1.4e-45, to values
    // whose square would overflow a float. The shape of the spectrum is the same throughout, so a
    // light that is rated must come out as equal energy.
    for (int power = -45; power <= 30; ++power) {
        std::string row = "c1e" + std::to_string(power);
        for (int i = 0; i < core::kBands; ++i) row += ",1e" + std::to_string(power);
        table += row + "\n";
    }
    const RunOutcome result = run({"--format", "csv", write("constant.csv", table).string()});
    std::set<std::string> rated;
    for (const std::string& row : lines(result.out)) {
        const std::vector<std::string> fields = split(row);
        if (fields[0] == "name") continue;
        rated.insert(fields[0]);
        // Field 19 is the capacity. Half a unit of the second decimal is allowed, so the text
        // table would show 1.00.
        EXPECT_NEAR(toFloat(fields[19]), 1.0f, 0.005f) << fields[0];  // shown as 1.00
    }
    std::set<std::string> refused;
    for (const std::string& line : lines(result.err)) {
        // A message reads "path:line: name: reason", so the name lies between the first and the
        // second ": ". This needs a path without a colon followed by a space.
        const std::string name = line.substr(
            line.find(": ") + 2, line.find(": ", line.find(": ") + 2) - line.find(": ") - 2);
        refused.insert(name);
        EXPECT_THAT(line, testing::AnyOf(HasSubstr("too little power"), HasSubstr("has no power")))
            << line;
    }
    // From -45 to 30 there are 76 rows. Each must show up as rated or as refused; none may vanish
    // without a word.
    EXPECT_EQ(rated.size() + refused.size(), 76u);
    // Just the clear cases are pinned down. Where between 1e-40 and 1e-30 the refusals stop is
    // left open.
    for (const char* tiny : {"c1e-45", "c1e-44", "c1e-40"})
        EXPECT_TRUE(refused.contains(tiny)) << tiny;
    for (const char* fine : {"c1e-30", "c1e0", "c1e30"}) EXPECT_TRUE(rated.contains(fine)) << fine;
}

// Negative values are no power, in a .spd file as in a table's row: set to 0
// with a note, and a light left without power is refused.
TEST_F(RateRunnerFiles, NegativeValuesCountAsZero) {
    std::string minusOnes, spike = "spike", zeroed = "zeroed";
    for (int i = 0; i < core::kBands; ++i) {
        minusOnes += "-1\n";
        // The two rows differ in band 20 alone, -1e6 against 0. If the negative value entered the
        // sums it would swamp the 38 ones, so equal results show that it was set to 0 first.
        spike += i == 20 ? ",-1e6" : ",1";
        zeroed += i == 20 ? ",0" : ",1";
    }
    const fs::path spd = write("minus.spd", minusOnes);
    const RunOutcome result = run({"--format", "csv", spd.string(),
                                   write("rows.csv", spike + "\n" + zeroed + "\n").string()});
    EXPECT_EQ(result.status, kSomeFailed);
    EXPECT_THAT(result.err, HasSubstr(spd.string() + ": cannot be rated: the light has no "
                                                     "power: every value is 0 or negative"));
    EXPECT_THAT(result.err, HasSubstr("spike: note: 1 negative value set to 0"));
    const std::vector<std::string> rows = lines(result.out);
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> spiked = split(rows[1]), plain = split(rows[2]);
    // The names differ by design; what remains must match as text, to the last digit.
    spiked.erase(spiked.begin());
    plain.erase(plain.begin());
    EXPECT_EQ(spiked, plain);
}

TEST_F(RateRunnerFiles, AGamutFoldedOntoALineIsZeroWithANote) {
    std::string line = "line555";
    // All the power is in band 17, at 380 + 170 = 550 nm. Such a light is still rated: the fold is
    // a note, and the status stays that of success.
    for (int i = 0; i < core::kBands; ++i) line += i == 17 ? ",100" : ",0";
    const RunOutcome result = run({"--format", "csv", write("line.csv", line + "\n").string()});
    EXPECT_EQ(result.status, kAllRated);
    EXPECT_THAT(result.err, HasSubstr("line555: note: the gamut at L* "));
    EXPECT_THAT(result.err, HasSubstr(" folds onto a line: "));
    const std::vector<std::string> rows = lines(result.out);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::string> fields = split(rows[1]);
    // Fields 9 to 17 are the areas, 18 the volume and 19 the capacity. None may be negative, and a
    // NaN would fail the comparison too.
    for (std::size_t i = 9; i < 20; ++i)
        EXPECT_GE(toFloat(fields[i]), 0) << i;  // areas ... capacity
}

TEST_F(RateRunnerFiles, TwoRunsWritingOneLuvFolderLeaveWholeFiles) {
    std::string table;
    for (int i = 0; i < 200; ++i) {
        std::string row = "light" + std::to_string(i);
        for (int band = 0; band < core::kBands; ++band) {
            // The same formula appears again below, where the spectrum is rebuilt from the file's
            // name; the two must be changed together.
            row += "," + std::to_string(50 + (band * (i + 3)) % 97);
        }
        table += row + "\n";
    }
    const fs::path csv = write("many.csv", table);
    const fs::path luv = m_root / "luv";
    RunOutcome results[2];
    {
        // Each thread writes to its own element of results. A jthread joins when it is destroyed,
        // so both runs are complete at the end of the block, before the results are read.
        std::jthread first([&] {
            results[0] = run({"--luv", luv.string(), "--jobs", "3", csv.string()});
        });
        std::jthread second([&] {
            results[1] = run({"--luv", luv.string(), "--jobs", "3", csv.string()});
        });
    }
    for (const RunOutcome& result : results) EXPECT_EQ(result.status, kAllRated) << result.err;
    // Every file was written by one run, whole: the other found it there.
    std::size_t kept = 0;
    for (const RunOutcome& result : results) {
        const std::size_t at = result.err.find("note: ");
        // The text after "note: " starts with a count, and stoul stops at the space behind it. A
        // run that found no file already there has no such note and adds nothing. Every file one
        // run wrote is one the other kept, so the two counts add up to the 200 lights.
        if (at != std::string::npos) kept += std::stoul(result.err.substr(at + 6));
    }
    EXPECT_EQ(kept, 200u);
    const auto tables = files::suppliedObserverTables();
    // This counter has the name of the namespace, but files:: below still means the namespace,
    // because a name before :: is not looked up among variables.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(luv)) {
        ++files;
        const std::string name = entry.path().filename().string();
        // Skips the five letters of "light"; stoi then stops at the underscore, so
        // "light123_Luv.txt" gives 123.
        const int index = std::stoi(name.substr(5));
        core::Spectrum spectrum{};
        for (int band = 0; band < core::kBands; ++band) {
            spectrum[std::size_t(band)] = float(50 + (band * (index + 3)) % 97);
        }
        const auto rating = core::rateLight(spectrum, tables.value(), core::loadLevelRatios());
        ASSERT_TRUE(rating.ok());
        std::ifstream in(entry.path(), std::ios::binary);
        // Comparing the full text would show a file that was cut short or that both runs had
        // written into.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  files::gamutText(rating.value().store))
            << name;
    }
    // Exactly 200 entries also means that neither run left a temporary file behind in the folder.
    EXPECT_EQ(files, 200u);
}

// Takes the output; when the first rows arrive, appends a row to the table
// tinta-rate is still reading.
class GrowingTable : public std::streambuf {
public:
    explicit GrowingTable(fs::path table) : m_table(std::move(table)) {}
    std::string text;

protected:
    // Single characters are kept but not counted as a piece.
    int overflow(int c) override {
        text += char(c);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // The count passes 2 once, so one row is added. The temporary ofstream closes at the end
        // of this statement, so the row is in the file before the program gets control back and
        // reads on.
        if (++m_pieces == 2) std::ofstream(m_table, std::ios::app) << equiEnergyRow("late");
        text.append(s, std::size_t(n));
        return n;
    }

private:
    fs::path m_table;
    int m_pieces = 0;
};

TEST_F(RateRunnerFiles, ResultsComeOutLongBeforeTheTableEnds) {
    // About 2 MB: several times the pieces (4 of 128 KiB a worker) that may wait,
    // so the first rows come out while most of the table is unread, and a
    // row added then is still rated.
    std::string table;
    // A row is about 167 bytes, which makes some 2 MB for 12000 rows, against 4 * 128 KiB = 512
    // KiB that may wait with one job.
    for (int i = 0; i < 12000; ++i) table += equiEnergyRow("light" + std::to_string(i));
    const fs::path csv = write("long.csv", table);
    GrowingTable buffer(csv);
    std::ostream out(&buffer);
    std::ostringstream err;
    ASSERT_EQ(runRate({"--format", "csv", "--jobs", "1", csv.string()}, out, err, false), kAllRated)
        << err.str();
    const std::vector<std::string> rows = lines(buffer.text);
    // The heading, the 12000 rows written beforehand and the late one. A program that read the
    // whole table before writing would miss the last and give 12001.
    ASSERT_EQ(rows.size(), 12002u);
    EXPECT_THAT(rows.back(), testing::StartsWith("late,"));
}

}  // namespace
}  // namespace tinta::rate
