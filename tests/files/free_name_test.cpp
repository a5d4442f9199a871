// tests/files/free_name_test.cpp: free names for new files, checked output
// folders and the temporary files a killed run leaves.
#include "files/free_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "temp_root.h"

namespace tinta::files {
namespace {

namespace fs = std::filesystem;
using test_support::folderListing;
using test_support::readText;
using test_support::TempRoot;
using test_support::writeText;
using testing::ElementsAre;
using testing::HasSubstr;

// The counter k picks the name: 0 is the plain stem, 1 to 3 add that many plus signs, and from 4
// on a single plus is followed by the number. The last argument is the room in bytes to keep for
// the extension, 4 for ".spd".
TEST(FreeName, PlusSignsThenNumbersAndNeverTooLong) {
    const struct {
        std::uint64_t k;
        std::string name;
    } cases[] = {{0, "lamp"},   {1, "lamp+"},  {2, "lamp++"},      {3, "lamp+++"},
                 {4, "lamp+4"}, {5, "lamp+5"}, {1000, "lamp+1000"}};
    for (const auto& c : cases) EXPECT_EQ(FreeNames::candidate("lamp", c.k, 4), c.name);

    // A name of 126 two-byte characters: cut before a whole character so that
    // "+7.spd" still fits in 255 bytes.
    std::string wide;
    for (int i = 0; i < 126; ++i) wide += "\u00e9";
    const std::string cut = FreeNames::candidate(wide, 7, 4);
    // Of 255 bytes, 4 go to the extension and 2 to "+7", which leaves 249. That would split a
    // two-byte character, so the stem keeps 248 bytes, or 124 characters.
    EXPECT_EQ(cut, wide.substr(0, 248) + "+7");
    EXPECT_LE(cut.size() + 4, 255u);
}

TEST(FreeName, TakesTheNextNameOverAnythingThereAndKeepsAGroupTogether) {
    const TempRoot root;
    const fs::path folder = root.path();
    // A check that follows links would call this name free, because the target does not exist; the
    // link itself must count as an entry.
    fs::create_symlink(folder / "nowhere", folder / "lamp.spd");  // dangling
    writeText(folder / "lamp+.spdx", "an orphan companion");
    FreeNames names;
    const NamedFile group[] = {{".spd", "bands"}, {".spdx", "measured"}};
    const auto stem = writeUnderFreeName(folder, "lamp", group, names);
    ASSERT_TRUE(stem.ok()) << stem.error().message;
    EXPECT_EQ(stem.value(), "lamp++");
    // The order is by bytes, where '+' comes before '.'. The exact list also shows that no
    // temporary file stayed behind and that nothing was written through the link to "nowhere".
    EXPECT_THAT(folderListing(folder),
                ElementsAre("lamp++.spd", "lamp++.spdx", "lamp+.spdx", "lamp.spd"));
    EXPECT_TRUE(fs::is_symlink(folder / "lamp.spd"));
    EXPECT_EQ(readText(folder / "lamp+.spdx"), "an orphan companion");
    EXPECT_EQ(readText(folder / "lamp++.spdx"), "measured");

    // A regular file given as the folder must come back as an error, not be taken as one more
    // occupied name to step past.
    const auto notFolder = writeUnderFreeName(folder / "lamp+.spdx", "x", group, names);
    ASSERT_FALSE(notFolder.ok());
    EXPECT_THAT(notFolder.error().message, HasSubstr("Not a directory"));
}

// Runs of their own (each with its own FreeNames) writing the same names into
// one folder at once: every file is kept, whole.
TEST(FreeName, RunsAtTheSameTimeNeverOverwriteEachOther) {
    const TempRoot root;
    constexpr int kRuns = 6;
    constexpr int kLights = 60;
    std::vector<std::vector<std::string>> taken(kRuns);
    {
        // The inner scope ends the jthreads, whose destructors join, so every run has finished
        // before the results are read below.
        std::vector<std::jthread> threads;
        for (int run = 0; run < kRuns; ++run) {
            // The run number is captured by value because the loop changes it while threads are
            // starting. Each thread appends only to its own inner vector, and the outer one has
            // its full size from the start, so no lock is needed.
            threads.emplace_back([&, run] {
                FreeNames names;
                for (int light = 0; light < kLights; ++light) {
                    // The text names the run and the light, so a file overwritten by another run
                    // shows up when it is read back under the stem its writer was given.
                    const std::string bytes = std::to_string(run) + "/" + std::to_string(light);
                    const NamedFile file{".spd", bytes};
                    const auto stem = writeUnderFreeName(root.path(), "lamp", {&file, 1}, names);
                    ASSERT_TRUE(stem.ok()) << stem.error().message;
                    taken[std::size_t(run)].push_back(stem.value());
                }
            });
        }
    }
    std::set<std::string> all;
    for (int run = 0; run < kRuns; ++run) {
        for (int light = 0; light < kLights; ++light) {
            const std::string& stem = taken[std::size_t(run)][std::size_t(light)];
            all.insert(stem);
            EXPECT_EQ(readText(root.path() / (stem + ".spd")),
                      std::to_string(run) + "/" + std::to_string(light));
        }
    }
    // 6 runs of 60 lights must give 360 different stems. The folder must also hold exactly 360
    // entries, so no run left a temporary file or an extra name.
    EXPECT_EQ(all.size(), std::size_t(kRuns * kLights));
    EXPECT_EQ(folderListing(root.path()).size(), std::size_t(kRuns * kLights));
}

// A temporary's name is ".tinta-" and six lower-case letters or digits. Only the first two names
// fit; the others have capitals, five characters, no leading dot or seven characters, and must
// stay however old they are.
TEST(FreeName, OnlyOldTemporariesOfTheWritersAreRemoved) {
    const TempRoot root;
    const fs::path folder = root.path();
    for (const char* name : {".tinta-abc123", ".tinta-zzzzz9", ".tinta-ABC123", ".tinta-abc12",
                             "tinta-abc123", ".tinta-abc1234"}) {
        writeText(folder / name, "x");
    }
    // The link's name fits the pattern and the file it points to is made old below, yet the link
    // must be kept.
    fs::create_symlink(folder / "tinta-abc123", folder / ".tinta-link00");
    writeText(folder / ".tinta-fresh0", "a writer at work");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Setting the time follows links, so the link is passed over; the fresh file keeps its
        // time to stand for a writer still running.
        if (entry.path().filename() != ".tinta-fresh0" && !entry.is_symlink()) {
            fs::last_write_time(entry.path(), old);
        }
    }
    EXPECT_EQ(removeStaleTemporaries(folder), 2);
    EXPECT_THAT(folderListing(folder),
                ElementsAre(".tinta-ABC123", ".tinta-abc12", ".tinta-abc1234", ".tinta-fresh0",
                            ".tinta-link00", "tinta-abc123"));
    // A folder that does not exist counts as nothing removed, not as an error.
    EXPECT_EQ(removeStaleTemporaries(folder / "missing"), 0);
}

TEST(FreeName, AnOutputFolderIsMadeOrRefusedWithTheReason) {
    const TempRoot root;
    // Missing parents are made too: neither "new" nor "deeper" exists before the call. The second
    // argument is only wording for the error message, as the refusals below show.
    EXPECT_TRUE(prepareOutputFolder(root.path() / "new" / "deeper", "the pages").ok());
    EXPECT_TRUE(fs::is_directory(root.path() / "new" / "deeper"));
    writeText(root.path() / "file", "");
    const auto inTheWay = prepareOutputFolder(root.path() / "file", "the pages");
    ASSERT_FALSE(inTheWay.ok());
    EXPECT_EQ(inTheWay.error().message, "cannot write the pages into " +
                                            (root.path() / "file").string() +
                                            ": a file of that name is in the way");
    // A link to a folder that is not there is said as such, not "File exists".
    fs::create_symlink(root.path() / "gone", root.path() / "dangling");
    const auto dangling = prepareOutputFolder(root.path() / "dangling", "the pages");
    ASSERT_FALSE(dangling.ok());
    EXPECT_EQ(dangling.error().message,
              "cannot write the pages into " + (root.path() / "dangling").string() +
                  ": it is a link to " + (root.path() / "gone").string() + ", which is not there");
}

}  // namespace
}  // namespace tinta::files
