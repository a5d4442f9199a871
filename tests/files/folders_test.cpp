// tests/files/folders_test.cpp
#include "files/folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/supplied.h"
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

TEST(PrepareDataFolder, FirstRunMakesTheFolderAndAnEmptyMarker) {
    const TempRoot root;
    fs::create_directories(root.folders().installFolder());

    // Only the install folder exists at this point, so the data folder and the marker must both
    // come from this call.
    ASSERT_TRUE(prepareDataFolder(root.folders()).ok());
    EXPECT_TRUE(fs::is_directory(root.folders().dataFolder()));
    EXPECT_TRUE(fs::is_regular_file(root.folders().firstRunMarker()));
    EXPECT_EQ(fs::file_size(root.folders().firstRunMarker()), 0u);
    // The marker is not among the data folder's own files, so a new folder lists as empty.
    EXPECT_TRUE(folderListing(root.folders().dataFolder()).empty());
}

TEST(PrepareDataFolder, LaterRunsChangeNothing) {
    const TempRoot root;
    ASSERT_TRUE(prepareDataFolder(root.folders()).ok());
    // Stands for a light the user has saved; the final listing shows that it was neither removed
    // nor joined by another file.
    writeText(root.folders().dataFolder() / "lamp.spd", "");
    // Content in the marker shows that it is not written again.
    writeText(root.folders().firstRunMarker(), "kept");

    // The call at the top made the folder and the marker, so both of these runs find everything in
    // place. Two runs also show that a repeated call gives the same result again.
    for (int run = 0; run < 2; ++run) ASSERT_TRUE(prepareDataFolder(root.folders()).ok());
    EXPECT_EQ(readText(root.folders().firstRunMarker()), "kept");
    EXPECT_THAT(folderListing(root.folders().dataFolder()), ElementsAre("lamp.spd"));
}

TEST(PrepareDataFolder, MarkerMissingWhileTheDataFolderExistsKeepsTheFolder) {
    const TempRoot root;
    fs::create_directories(root.folders().dataFolder());
    // The content is compared byte for byte at the end, CR LF included, so remaking the folder or
    // rewriting the file would show.
    writeText(root.folders().dataFolder() / "lamp.spd", "100\r\n");

    ASSERT_TRUE(prepareDataFolder(root.folders()).ok());
    EXPECT_TRUE(fs::is_regular_file(root.folders().firstRunMarker()));
    EXPECT_EQ(readText(root.folders().dataFolder() / "lamp.spd"), "100\r\n");
}

TEST(PrepareDataFolder, MarkerPresentButDataFolderDeletedMakesAnEmptyOne) {
    const TempRoot root;
    ASSERT_TRUE(prepareDataFolder(root.folders()).ok());
    // Leaves the marker on its own. It must not be taken as proof that the data folder is still
    // there.
    fs::remove_all(root.folders().dataFolder());

    ASSERT_TRUE(prepareDataFolder(root.folders()).ok());
    EXPECT_TRUE(fs::is_directory(root.folders().dataFolder()));
    EXPECT_TRUE(folderListing(root.folders().dataFolder()).empty());
}

TEST(PrepareDataFolder, FailsNamingTheFolderWhenItCannotBeMade) {
    const TempRoot root;
    // A regular file where the home folder should be: nothing can be made
    // under it, even for root.
    const fs::path home = root.path() / "home";
    writeText(home, "");

    const auto result = prepareDataFolder(Folders{home});
    ASSERT_FALSE(result.ok());
    // The full path is expected, not just the folder's name, so that the user can see where the
    // folder was meant to go.
    EXPECT_THAT(result.error().message, HasSubstr((home / "zzzzz").string()));
}

TEST(InstallSuppliedFiles, WritesTheMissingFilesAndKeepsAnExistingOne) {
    const TempRoot root;
    const fs::path install = root.folders().installFolder();
    fs::create_directories(install);
    // Deliberately different from the supplied table: if the file were overwritten, the comparison
    // below would fail.
    writeText(install / "ystimuli.txt", "a table of the user's own\r\n");

    ASSERT_TRUE(installSuppliedFiles(root.folders()).ok());
    // ElementsAre fixes the complete listing, its order included, so a leftover temporary file
    // would fail here as well as a missing one.
    EXPECT_THAT(folderListing(install),
                ElementsAre("xstimuli.txt", "ystimuli.txt", "zstimuli.txt", "zz0.mid", "zz1.mid"));
    EXPECT_EQ(readText(install / "ystimuli.txt"), "a table of the user's own\r\n");
    // ystimuli.txt is left out because it holds the user's text. The others must equal the files
    // in the source data folder byte for byte.
    for (const char* name : {"xstimuli.txt", "zstimuli.txt", "zz0.mid", "zz1.mid"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readText(install / name), readText(fs::path(TINTA_DATA_DIR) / name));
    }
}

TEST(InstallSuppliedFiles, MakesTheInstallFolderOnAFirstStart) {
    const TempRoot root;
    // Nothing has been made under the root yet, so the install folder has to come from this call
    // too.
    ASSERT_TRUE(installSuppliedFiles(root.folders()).ok());
    for (const SuppliedFile& file : suppliedFiles()) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(file.bytes.empty());
        EXPECT_EQ(readText(root.folders().installFolder() / std::string(file.name)), file.bytes);
    }
    // A second start finds everything in place.
    EXPECT_TRUE(installSuppliedFiles(root.folders()).ok());
    // Equal counts, after each supplied file was found above, mean that neither start left an
    // extra file behind.
    EXPECT_EQ(folderListing(root.folders().installFolder()).size(), suppliedFiles().size());
}

TEST(InstallSuppliedFiles, FailsNamingTheFolderWhenItCannotBeMade) {
    const TempRoot root;
    const fs::path home = root.path() / "home";
    writeText(home, "");

    const auto result = installSuppliedFiles(Folders{home});
    ASSERT_FALSE(result.ok());
    // The folder named here is the install folder, where the data folder test above expects zzzzz.
    EXPECT_THAT(result.error().message, HasSubstr((home / "Tinta").string()));
}

}  // namespace
}  // namespace tinta::files
