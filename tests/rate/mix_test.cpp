// tests/rate/mix_test.cpp: tinta-rate mix run in-process, its answers
// re-rated by the ordinary rater and held against brute force.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/resample.h"
#include "files/observer_tables.h"
#include "folder_test.h"
#include "json_reader.h"
#include "metrics/cct_ohno.h"
#include "metrics/sample_sums.h"
#include "rate/batch.h"
#include "rate/gather.h"
#include "rate/import.h"
#include "rate/mix_command.h"
#include "rate/parallel.h"
#include "rate/runner.h"

namespace tinta::rate {
namespace {

namespace fs = std::filesystem;
using jsontest::JsonValue;
using testing::HasSubstr;

// The two parent_path() calls climb two levels above TINTA_LIGHTS_DIR before going down to
// examples/leds, so the lights folder has to stay two levels below the folder that holds examples.
// A trailing slash on the macro's path would use up one of the two calls.
const fs::path kLeds = fs::path(TINTA_LIGHTS_DIR).parent_path().parent_path() / "examples/leds";

// Turns bare names into full paths, "red" into examples/leds/red.csv, in the order given. The
// order matters: the weight columns of the output follow it, and bruteForce() solves for whichever
// three channels come first.
std::vector<std::string> leds(std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names) paths.push_back((kLeds / (std::string(name) + ".csv")).string());
    return paths;
}

// What one in-process run gave back. The two streams are kept apart because the tests check that
// results go to out and messages to err.
struct RunOutcome {
    int status = -1;
    std::string out, err;
};

// Appends the channels after the options and runs the command on string streams. args is taken by
// value, so the caller's list is not changed and can be used for another run.
RunOutcome runMixWith(std::vector<std::string> args, const std::vector<std::string>& channels) {
    args.insert(args.end(), channels.begin(), channels.end());
    std::ostringstream out, err;
    RunOutcome result;
    result.status = runMix(args, out, err, false);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// Linear search that gives the first member of that name, or null when there is none. The pointer
// leads into object, so object must outlive it; tests that dereference the result at once rely on
// the key being there.
const JsonValue* member(const JsonValue& object, std::string_view key) {
    for (const auto& [name, value] : object.members)
        if (name == key) return &value;
    return nullptr;
}

// Numbers are held as text by the reader and converted here. A missing key is recorded as a test
// failure and read as 0, so the test carries on to its other checks.
double number(const JsonValue& object, std::string_view key) {
    const JsonValue* value = member(object, key);
    EXPECT_TRUE(value && value->kind == JsonValue::Kind::Number) << key;
    return value ? std::stod(value->text) : 0;
}

// The rows of a JSON answer, which is an array with one object per mix. Text that cannot be parsed
// fails the test and gives an empty list, so callers check the size, or use at(), before they
// index.
std::vector<JsonValue> rows(const std::string& json) {
    const auto parsed = jsontest::readJson(json);
    EXPECT_TRUE(parsed.has_value()) << json;
    return parsed ? parsed->items : std::vector<JsonValue>{};
}

// Built from kLeds, so it must stay below it: objects in one source file are initialised from top
// to bottom. Red, green and blue come first, as bruteForce() needs.
const std::vector<std::string> kFive = leds({"red", "green", "blue", "amber", "warm-white"});

class MixRunTest : public FolderTest {};

TEST_F(MixRunTest, TheMixReratesWithinTheTargetAndTheLimits) {
    // The folder is only named here, not created; the run has to make it for the rating of
    // saved/mix.csv below to succeed.
    const fs::path saved = m_root / "saved";
    const RunOutcome run = runMixWith({"--cct", "3000", "--require", "ra>=90", "--require",
                                       "r9>=50", "--format", "json", "--save", saved.string()},
                                      kFive);
    ASSERT_EQ(run.status, kAllRated) << run.err;
    const auto mixes = rows(run.out);
    ASSERT_EQ(mixes.size(), 1u);
    const JsonValue& mix = mixes[0];
    EXPECT_EQ(member(mix, "name")->text, "mix");
    EXPECT_EQ(member(mix, "feasible")->text, "true");
    EXPECT_EQ(member(mix, "channels")->items.size(), 5u);
    double largest = 0;
    for (const JsonValue& w : member(mix, "weights")->items)
        largest = std::max(largest, std::stod(w.text));
    // Weights are relative to the strongest channel, which is exactly 1. The comparison can be
    // exact because the value is parsed from the printed text, not computed here.
    EXPECT_EQ(largest, 1.0);

    // The saved spectrum, rated by the ordinary rater, meets it all.
    std::ostringstream out, err;
    // An ASSERT, since without a successful rating there is no row for the checks that follow.
    ASSERT_EQ(
        runRate({"--metrics", "--format", "json", (saved / "mix.csv").string()}, out, err, false),
        kAllRated)
        << err.str();
    const auto rerated = rows(out.str());
    ASSERT_EQ(rerated.size(), 1u);
    // The mix need not hit the target exactly: 2997 to 3003 K passes, with a Duv of at most 0.0005
    // either way.
    EXPECT_NEAR(number(rerated[0], "cct"), 3000, 3);
    EXPECT_NEAR(number(rerated[0], "duv"), 0, 0.0005);
    EXPECT_GE(number(rerated[0], "ra"), 90);
    EXPECT_GE(member(rerated[0], "r")->items.size(), 9u);
    // The r array starts at R1, so index 8 is R9, the value that --require r9>=50 limits.
    EXPECT_GE(std::stod(member(rerated[0], "r")->items[8].text), 50);
    // The rater's keys for the mix are those of the mix designer's row.
    for (const char* key : {"capacity", "capacity_1nm", "ra", "rf", "rg", "efficacy", "x", "y"})
        EXPECT_NEAR(number(rerated[0], key), number(mix, key), 1e-4 * std::fabs(number(mix, key)))
            << key;

    // A second run leaves the saved file as it is and saves its own beside
    // it, saying where.
    const auto readText = [](const fs::path& path) {
        // Binary mode keeps line endings as they are, so the two readings of mix.csv compare byte
        // for byte.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Has to be read before the second run, or there would be nothing to compare the file with
    // afterwards.
    const std::string first = readText(saved / "mix.csv");
    // The limits differ from those of the first run, so this mix may differ too and an overwritten
    // mix.csv could show up in the comparison below.
    const RunOutcome again =
        runMixWith({"--cct", "3000", "--require", "ra>=91", "--save", saved.string()}, kFive);
    EXPECT_EQ(again.status, kAllRated) << again.err;
    EXPECT_THAT(again.err, HasSubstr("mix saved as " + (saved / "mix+.csv").string() +
                                     ", mix.csv being there already"));
    EXPECT_EQ(readText(saved / "mix.csv"), first);
    EXPECT_TRUE(fs::exists(saved / "mix+.csv"));
    // A file in the way of the folder is said before the search.
    const RunOutcome blocked =
        runMixWith({"--cct", "3000", "--save", (saved / "mix.csv").string()}, kFive);
    // Here --save names the mix.csv made above, a regular file where a folder is needed. This
    // counts as a usage error, and the empty out shows that no mix was printed.
    EXPECT_EQ(blocked.status, kUsageError);
    EXPECT_THAT(blocked.err, HasSubstr("a file of that name is in the way"));
    EXPECT_TRUE(blocked.out.empty());
}

TEST_F(MixRunTest, ASweepGivesARowPerTargetTheSameOnAnyNumberOfThreads) {
    // FIRST:LAST:STEP with both ends included: (6500 - 2700) / 200 = 19 steps, hence 20 targets.
    const std::vector<std::string> sweep = {"--cct",  "2700:6500:200", "--require",
                                            "ra>=80", "--format",      "csv"};
    std::vector<std::string> one = sweep, many = sweep;
    one.insert(one.end(), {"--jobs", "1"});
    // Twenty targets do not divide evenly among 7 jobs, so the threads cannot all have the same
    // number of them.
    many.insert(many.end(), {"--jobs", "7"});
    const std::vector<std::string> six =
        leds({"red", "green", "blue", "amber", "warm-white", "cool-white"});
    const RunOutcome a = runMixWith(one, six), b = runMixWith(many, six);
    ASSERT_EQ(a.status, kAllRated) << a.err;
    // The whole text is compared, so neither the order of the rows nor a last digit may depend on
    // the number of threads.
    EXPECT_EQ(a.out, b.out);
    std::istringstream lines(a.out);
    std::string header, line;
    std::getline(lines, header);
    EXPECT_THAT(header, testing::StartsWith("target_cct,target_duv,w_red,w_green,w_blue,w_amber,"
                                            "w_warm-white,w_cool-white,feasible,name,x,y,"));
    int count = 0;
    while (std::getline(lines, line)) {
        // Row number count must hold target 2700 + 200 * count: the fourth row (count 3) starts
        // with "3300,0," and is named "mix 3300K". Rows therefore come in sweep order, not in the
        // order in which they were finished.
        EXPECT_THAT(line, testing::StartsWith(std::to_string(2700 + 200 * count) + ",0,"));
        EXPECT_THAT(line, HasSubstr(",true,mix " + std::to_string(2700 + 200 * count) + "K,"));
        ++count;
    }
    // Needed besides the checks in the loop, which would pass on a header without rows or on a
    // sweep cut short.
    EXPECT_EQ(count, 20);  // 2700, 2900, ..., 6500 K
}

// An imported channel (NAME.spd with its measurement in NAME.spdx) is its
// measurement, as tinta-rate rates it: the same answer as its measured file.
TEST_F(MixRunTest, AnImportedChannelIsMixedAsItsMeasuredFile) {
    const std::vector<std::string> three = leds({"red", "green", "blue"});
    const fs::path stored = m_root / "stored";
    std::vector<std::string> import = {"--into", stored.string()};
    import.insert(import.end(), three.begin(), three.end());
    std::ostringstream out, err;
    ASSERT_EQ(runImport(import, out, err, m_root), kAllRated) << err.str();
    std::vector<std::string> spds;
    for (const char* name : {"red", "green", "blue"}) {
        // Makes sure the measurement was really stored beside the .spd; without it the comparison
        // below would not test what it is meant to.
        ASSERT_TRUE(fs::is_regular_file(stored / (std::string(name) + ".spdx")));
        spds.push_back((stored / (std::string(name) + ".spd")).string());
    }
    const std::vector<std::string> args = {"--cct", "4000", "--format", "json"};
    const RunOutcome measured = runMixWith(args, three), imported = runMixWith(args, spds);
    ASSERT_EQ(measured.status, kAllRated) << measured.err;
    ASSERT_EQ(imported.status, kAllRated) << imported.err;
    const std::vector<JsonValue> a = rows(measured.out), b = rows(imported.out);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    // Joins a value's own text with that of its items, so that one comparison serves both single
    // numbers and arrays such as weights. It compares the printed digits, with no tolerance, and a
    // null pointer reads as "missing" instead of being dereferenced.
    const auto text = [](const JsonValue* value) {
        std::string all = value ? value->text : "missing";
        if (value)
            for (const JsonValue& item : value->items) all += item.text + ",";
        return all;
    };
    for (const char* key : {"weights", "capacity_1nm", "cct", "ra"})
        EXPECT_EQ(text(member(a[0], key)), text(member(b[0], key))) << key;
    EXPECT_EQ(member(b[0], "weights")->items.size(), 3u);
}

TEST_F(MixRunTest, WhatNoMixReachesIsSaidWithHowCloseTheBestCame) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> channels;
        const char* message;
    };
    // The two ways to fail: in the first case the limits cannot be met together, and the message
    // names the one that fails; in the second red, amber and warm white cannot make so blue a
    // white, and the message gives the nearest one. Each expected text stops before the figure,
    // which is not fixed here.
    const Case cases[] = {
        {{"--cct", "3000", "--require", "r9>=99.5", "--require", "ra>=90"},
         kFive,
         "no mix of these channels reaches 3000 K, Duv 0.0000 with r9>=99.5 and ra>=90: "
         "r9>=99.5 fails: the best mix has r9 = "},
        {{"--cct", "8000"},
         leds({"red", "amber", "warm-white"}),
         "no mix of these channels reaches 8000 K, Duv 0.0000: the nearest white they reach is "},
    };
    for (const Case& c : cases) {
        const RunOutcome run = runMixWith(c.args, c.channels);
        // An unreachable target is not a usage error: the command ran, and has its own status for
        // a target that was not met.
        EXPECT_EQ(run.status, kSomeFailed);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_THAT(run.out, HasSubstr("mix"));  // the best mix is still shown
    }
}

TEST_F(MixRunTest, UsageErrorsNameTheProblem) {
    // Starts above 400 nm and ends below 700 nm, so it misses the required span at both ends. The
    // message calls the channel "short", after the file.
    const fs::path shortRange = write("short.csv", "wavelength_nm,a\n420,1\n680,1\n");
    // Covers the full 380-780 nm, so it is refused for its zero power and not for its range.
    const fs::path dark = write("dark.csv", "wavelength_nm,a\n380,0\n780,0\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> channels;
        const char* message;
    };
    // Each case has one thing wrong and is otherwise usable, so the message can only be about
    // that. "rf,-rf" shows that a sign does not make a key a different one, and the empty argument
    // list is the case without a target.
    const Case cases[] = {
        {{"--cct", "3000", "--maximise", "sparkle"},
         kFive,
         "\"sparkle\" is not a key of the output"},
        {{"--cct", "3000", "--require", "ra=>90"},
         kFive,
         "--require takes KEY>=VALUE or KEY<=VALUE"},
        {{"--cct", "3000", "--require", "ra>=ninety"},
         kFive,
         "the bound \"ninety\" is not a number"},
        {{"--cct", "3000", "--require", "r99>=1"}, kFive, "\"r99\" is not a key"},
        {{"--cct", "3000"}, leds({"red"}), "a mix needs 2 to 16 channels, not 1"},
        {{"--cct", "3000"}, {kFive[0], (m_root / "missing.csv").string()}, "missing.csv"},
        {{"--cct", "3000"},
         {kFive[0], dark.string()},
         "has no luminous power between 380 and 780 nm"},
        {{"--cct", "3000"},
         {kFive[0], shortRange.string()},
         "short.csv: short is measured over 420-680 nm only; a channel must span 400-700 nm"},
        {{"--cct", "2700:6500:100", "--pareto", "capacity,rf"}, kFive, "not a sweep"},
        {{"--cct", "6500:2700:100"}, kFive, "FIRST <= LAST"},
        {{"--xy", "0.31"}, kFive, "--xy takes X,Y"},
        {{}, kFive, "one target white"},
        {{"--cct", "3000", "--cct-tolerance", "0"}, kFive, "the CCT tolerance 0 lies outside"},
        {{"--cct", "3000", "--cct-tolerance", "-1"}, kFive, "the CCT tolerance -1 lies outside"},
        {{"--cct", "3000", "--duv-tolerance", "0"}, kFive, "the Duv tolerance 0 lies outside"},
        {{"--cct", "3000", "--duv", "0.5"}, kFive, "the target Duv 0.5 lies outside"},
        {{"--xy", "0.4,0.4", "--xy-tolerance", "0"}, kFive, "the x, y tolerance 0 lies outside"},
        {{"--cct", "3000", "--pareto", "rf,-rf"}, kFive, "--pareto takes two different keys"},
    };
    for (const Case& c : cases) {
        const RunOutcome run = runMixWith(c.args, c.channels);
        EXPECT_EQ(run.status, kUsageError) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
        // A refused run prints nothing to out, so a caller reading the results never gets part of
        // an answer.
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(MixRunTest, HelpSaysHowAndReadsNoChannel) {
    // An empty channel list would otherwise be an error, as a mix needs at least 2; --help has to
    // be answered before that check.
    const RunOutcome help = runMixWith({"--help"}, {});
    EXPECT_EQ(help.status, kAllRated);
    EXPECT_THAT(help.out, testing::StartsWith("Usage: tinta-rate mix [options] CHANNELS..."));
    EXPECT_THAT(help.out, HasSubstr("--require LIMIT"));
    EXPECT_TRUE(help.err.empty());
}

TEST_F(MixRunTest, AParetoFrontTradesOneKeyForTheOther) {
    // From the best of the first key to the best of the second: along the
    // front the first gets worse and the second better.
    struct Case {
        const char* keys;
        const char* second;
        // Multiplying by the sign lets one EXPECT_GT serve both directions. For a lowered key that
        // goes from 0.6 to 0.5, -0.5 > -0.6 holds.
        double secondSign;  // +1 raised, -1 lowered
    };
    for (const Case& c :
         {Case{"capacity,rf", "rf", 1}, Case{"capacity,-melanopic_der", "melanopic_der", -1}}) {
        SCOPED_TRACE(c.keys);
        const RunOutcome run =
            runMixWith({"--cct", "4000", "--pareto", c.keys, "--format", "json"}, kFive);
        ASSERT_EQ(run.status, kAllRated) << run.err;
        const auto front = rows(run.out);
        // At least three points, so that the front has something between its two ends and the loop
        // compares two or more pairs.
        ASSERT_GE(front.size(), 3u);
        // Both comparisons are strict, so two neighbouring points can neither be equal nor have
        // one better in both keys. Names count from 1: front[1] is "mix 2".
        for (std::size_t i = 1; i < front.size(); ++i) {
            EXPECT_GT(c.secondSign * number(front[i], c.second),
                      c.secondSign * number(front[i - 1], c.second));
            EXPECT_LT(number(front[i], "capacity"), number(front[i - 1], "capacity"));
            EXPECT_EQ(member(front[i], "name")->text, "mix " + std::to_string(i + 1));
        }
    }
}

// ---- brute force ----

// Random mixes of channels at kelvin on the Planckian locus, made by another
// route than the designer's: the weights of the channels after the first
// three drawn at random, those of the first three (red, green, blue) solved
// from the target's two equations and a luminance of 1 (rejected when one is
// negative), each mix rated through the batch rater as a measured light.
struct Random {
    // -1 means that nothing was found. bestCapacityRa90 keeps it when no random mix reaches ra 90,
    // which the test checks before it compares.
    double bestCapacityRa90 = -1, bestRf = -1;
};

// Needs at least three channels, the first three able to make the target white with no negative
// weight. It draws until count mixes have been accepted, so a target they cannot reach would keep
// it drawing.
Random bruteForce(const std::vector<std::string>& paths, double kelvin, int count) {
    std::vector<core::OneNmSpectrum> channels;
    for (const std::string& path : paths) {
        std::vector<LightInput> lights;
        gatherLights(path, lights);
        // at(0) throws when the file gave no light, which ends the test there instead of reading
        // past the end.
        channels.push_back(lights.at(0).measured->oneNm);
    }
    const std::size_t n = channels.size();
    const metrics::Uv target = metrics::planckianUv(kelvin);
    std::vector<std::array<double, 3>> rows(n);  // per channel: the two equations and Y
    for (std::size_t i = 0; i < n; ++i) {
        const metrics::Xyz w = metrics::sumsOfLight(channels[i]).white2;
        // With d = X + 15Y + 3Z, u is 4X / d and v is 6Y / d. Written as 4X - u d = 0 and 6Y - v d
        // = 0 they are linear in X, Y and Z, so a mix is on target when the weighted sums of its
        // channels' first two entries are both zero.
        const double d = w.X + 15 * w.Y + 3 * w.Z;
        rows[i] = {4 * w.X - target.u * d, 6 * w.Y - target.v * d, w.Y};
    }
    // A fixed seed, so that repeated runs of the same build draw the same mixes and a failure can
    // be reproduced.
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::vector<double>> mixes;
    while (int(mixes.size()) < count) {
        std::vector<double> w(n, 0.0);
        // The right-hand sides before any channel is set: zero for the two colour equations and 1
        // for the luminance.
        double b[3] = {0, 0, 1};
        for (std::size_t i = 3; i < n; ++i) {
            // Dividing by the channel's Y makes the draw its luminance: 0.25 gives a quarter of
            // the mix's total of 1. Draws of 0.7 and 0.6 leave 1 - 1.3 = -0.3 for the first three,
            // so one of their weights must be negative and the mix is rejected.
            w[i] = unit(random) / rows[i][2];
            // Moves what this channel adds to each equation over to the right-hand side, leaving
            // three equations in three unknowns.
            for (int e = 0; e < 3; ++e) b[e] -= rows[i][std::size_t(e)] * w[i];
        }
        // Solve for the first three: sum_j rows[j][e] w_j = b_e (Cramer).
        const auto det = [&](int replace) {
            // Rows are equations and columns are the first three channels. Column replace is
            // exchanged for b; -1 matches no column and gives the plain determinant that the
            // others are divided by.
            double m[3][3];
            for (int e = 0; e < 3; ++e)
                for (int j = 0; j < 3; ++j)
                    m[e][j] = j == replace ? b[e] : rows[std::size_t(j)][std::size_t(e)];
            return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                   m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        };
        const double d = det(-1);
        for (int j = 0; j < 3; ++j) w[std::size_t(j)] = det(j) / d;
        // A channel cannot give negative light, so such a draw is dropped and the loop tries
        // another. w is moved from here, which is fine as each round makes its own.
        if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0) mixes.push_back(std::move(w));
    }

    const core::ObserverTables tables = files::suppliedObserverTables().value();
    const core::LevelRatio ratios = core::loadLevelRatios();
    // One slot per mix, sized beforehand. Each task writes only to index m, so the threads need no
    // lock and the result does not depend on their order.
    std::vector<float> capacity(mixes.size()), ra(mixes.size()), rf(mixes.size());
    // hardware_concurrency() may return 0 when the number is not known; max() then gives one
    // thread.
    parallelFor(mixes.size(), int(std::max(1u, std::thread::hardware_concurrency())), 256,
                [&](std::size_t m) {
                    auto measured = std::make_shared<MeasuredInput>();
                    for (std::size_t k = 0; k < measured->oneNm.size(); ++k) {
                        double s = 0;
                        // Light adds wavelength by wavelength, so the mix is the weighted sum of
                        // the channels' 1 nm values. It is summed in double and rounded to float
                        // once, at the end.
                        for (std::size_t i = 0; i < n; ++i) s += mixes[m][i] * channels[i][k];
                        measured->oneNm[k] = float(s);
                    }
                    measured->stepNm = 1;
                    measured->firstNm = 380;
                    measured->lastNm = 780;
                    LightInput light;
                    light.name = "random";
                    // Has to come before the move in the next line, after which measured is null.
                    light.spectrum = core::bandMeans(measured->oneNm);
                    light.measured = std::move(measured);
                    const Outcome outcome = rateEntry(light, {}, tables, ratios, true);
                    const auto& q = outcome.rated->quality;
                    capacity[m] = outcome.rated->summary.capacity;
                    // -1000 stands for a missing value. It is below 90, so the mix cannot count
                    // for capacity, and below the starting -1, so it cannot become the best rf
                    // either.
                    ra[m] = q && q->ra ? float(*q->ra) : -1000;
                    rf[m] = q && q->rf ? float(*q->rf) : -1000;
                });
    Random best;
    // Runs on one thread after the parallel part. Capacity counts only for mixes with ra of at
    // least 90, while rf is taken over all of them, matching the two searches it is compared with.
    for (std::size_t m = 0; m < mixes.size(); ++m) {
        if (ra[m] >= 90)
            best.bestCapacityRa90 = std::max(best.bestCapacityRa90, double(capacity[m]));
        best.bestRf = std::max(best.bestRf, double(rf[m]));
    }
    return best;
}

// 100,000 random mixes take about a second here, but minutes under the
// sanitizers, whose build checks memory rather than the search: there 10,000.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomMixes = 10000;
#else
constexpr int kRandomMixes = 100000;
#endif

TEST(MixBruteForceTest, NoWorseThanTheBestOf100000RandomMixes) {
    struct Case {
        std::vector<std::string> channels;
        // Kept as text so that it goes to --cct as it stands and is converted with stod for the
        // brute force; both get the same target.
        const char* kelvin;
    };
    // Each list begins with red, green and blue, the three that bruteForce() solves for.
    const Case cases[] = {
        {kFive, "3000"},
        {leds({"red", "green", "blue", "amber", "warm-white", "cool-white"}), "4500"},
        {leds({"red", "green", "blue", "warm-white"}), "3500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels.size()) + " channels at " + c.kelvin + " K");
        const Random best = bruteForce(c.channels, std::stod(c.kelvin), kRandomMixes);
        // Without a random mix that reaches ra 90 the best would be -1, and the comparison below
        // would pass whatever the designer found.
        ASSERT_GT(best.bestCapacityRa90, 0);

        const RunOutcome capacity =
            runMixWith({"--cct", c.kelvin, "--require", "ra>=90", "--format", "json"}, c.channels);
        ASSERT_EQ(capacity.status, kAllRated) << capacity.err;
        const double found = number(rows(capacity.out).at(0), "capacity");
        // The designer may do better by any amount but fall short by 0.002 at most: against a
        // random best of 3.000, 2.999 passes and 2.997 fails.
        EXPECT_GE(found, best.bestCapacityRa90 - 0.002);

        // No ra limit here, since bestRf was taken without one.
        const RunOutcome rf =
            runMixWith({"--cct", c.kelvin, "--maximise", "rf", "--format", "json"}, c.channels);
        ASSERT_EQ(rf.status, kAllRated) << rf.err;
        const double foundRf = number(rows(rf.out).at(0), "rf");
        EXPECT_GE(foundRf, best.bestRf - 0.2);
        // Printed when the test passes as well, so that a shrinking margin can be seen before it
        // becomes a failure.
        std::cout << c.channels.size() << " channels at " << c.kelvin << " K, the best of "
                  << kRandomMixes << " random mixes: capacity (ra >= 90) " << best.bestCapacityRa90
                  << ", rf " << best.bestRf << "; the designer's: " << found << ", " << foundRf
                  << '\n';
    }
}

}  // namespace
}  // namespace tinta::rate
