// tests/files/gamut_export_test.cpp
#include "files/gamut_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/number_reader.h"
#include "temp_root.h"

namespace tinta::files {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tinta::files::test_support::folderListing;
using tinta::files::test_support::readText;
using tinta::files::test_support::TempRoot;
using tinta::files::test_support::writeText;

// Stores points in level n (0 for L* = 10) with the (0, 0) end marker after
// them, as the solid measurement leaves them.
void setLevel(core::GamutStore& store, int n,
              const std::vector<std::pair<int16_t, int16_t>>& points) {
    // The count leaves out the end marker, so a level takes one slot more than it has points.
    store.count[n] = static_cast<int16_t>(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
        store.GamutU[n][p] = points[p].first;
        store.GamutV[n][p] = points[p].second;
    }
    // The slot is written even for an empty list, which puts the marker in slot 0 with a count of
    // 0.
    store.GamutU[n][points.size()] = 0;
    store.GamutV[n][points.size()] = 0;
}

core::GamutStore sampleStore() {
    // Levels that are not set below keep the count of a fresh store and add no line to the text.
    core::GamutStore store;
    setLevel(store, 0, {{-5, 7}, {0, 0}, {12, -3}});  // a real (0, 0) point in the middle
    setLevel(store, 1, {{40, 41}});                   // a single point
    // Level 3 (L* = 30) has no points: it writes no line.
    setLevel(store, 2, {});
    // The two ends of the 16-bit range show that signs and five-digit values are written in full.
    setLevel(store, 8, {{-32768, 32767}, {1, 2}});
    // Slots after the marker are not read, whatever they hold.
    store.GamutU[1][5] = 99;
    return store;
}

constexpr std::string_view kSampleText =
    "10,-5,7\r\n"
    "10,0,0\r\n"
    "10,12,-3\r\n"
    "20,40,41\r\n"
    "90,-32768,32767\r\n"
    "90,1,2\r\n";

TEST(GamutExport, WritesEveryStoredPointLevelByLevel) {
    const std::string text = gamutText(sampleStore());
    EXPECT_EQ(text, kSampleText);

    // Six lines of three numbers make 18. Index 3 is the L* of the second level's only point; 12
    // and 13 are the L* and u of the fifth line, 90 and -32768.
    const auto numbers = core::readNumbers(text, 18);
    ASSERT_TRUE(numbers.ok()) << numbers.error().message;
    EXPECT_EQ(numbers.value()[3], 10.0f);
    EXPECT_EQ(numbers.value()[12], 90.0f);
    EXPECT_EQ(numbers.value()[13], -32768.0f);

    EXPECT_EQ(gamutText(core::GamutStore{}), "");
}

TEST(GamutExport, NamesTheFilesAfterTheLight) {
    const Folders folders{"/home/user"};
    // The blanks at the front and the plus sign of the light's name must reach the file name
    // unchanged.
    EXPECT_EQ(screenPath(folders, "  lamp+", "43200"),
              fs::path("/home/user/zzzzz/  lamp+_43200.bmp"));
    EXPECT_EQ(gamutPath(folders, "  lamp+"), fs::path("/home/user/zzzzz/  lamp+_Luv.txt"));
}

TEST(GamutExport, WritesTheFileOnceAndLeavesAnExistingOneUntouched) {
    const TempRoot root;
    fs::create_directories(root.folders().dataFolder());
    const fs::path path = gamutPath(root.folders(), "lamp");

    const auto first = writeGamutFile(path, sampleStore());
    ASSERT_TRUE(first.ok()) << first.error().message;
    EXPECT_EQ(first.value(), GamutWrite::Written);
    EXPECT_EQ(readText(path), kSampleText);

    core::GamutStore other;
    setLevel(other, 4, {{1, 1}});
    const auto second = writeGamutFile(path, other);
    ASSERT_TRUE(second.ok()) << second.error().message;
    // Finding the file already there is a result of its own, not an error, so the call still
    // succeeds.
    EXPECT_EQ(second.value(), GamutWrite::AlreadyThere);
    EXPECT_EQ(readText(path), kSampleText);
    // One name in the listing also rules out a second copy under another name and a leftover
    // temporary file.
    EXPECT_THAT(folderListing(root.folders().dataFolder()), ElementsAre("lamp_Luv.txt"));
}

TEST(GamutExport, FailsNamingThePathWhenTheFolderCannotBeWritten) {
    const TempRoot root;
    // A regular file in place of the data folder stops the write even for root.
    writeText(root.folders().dataFolder(), "");
    const fs::path path = gamutPath(root.folders(), "lamp");

    const auto result = writeGamutFile(path, sampleStore());
    ASSERT_FALSE(result.ok());
    EXPECT_THAT(result.error().message, HasSubstr(path.string()));
    // The failed write must leave nothing beside the file that blocked it.
    EXPECT_THAT(folderListing(root.path()), ElementsAre("zzzzz"));
}

}  // namespace
}  // namespace tinta::files
