// tests/files/spd_file_test.cpp
#include "files/spd_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// Follows a spectrum file from the choice of a light name through storing, listing and loading.
// Each test has its own TempRoot as home folder, with the data folder already created, so names
// taken in one test are free in the next. spectrumPath turns a light name into a path in that
// folder; storing writes there, and loading must give the values back or an error that names the
// file.
class SpectrumFiles : public ::testing::Test {
protected:
    // Members are built before the constructor body runs, so m_root exists here although it is
    // declared last.
    SpectrumFiles() { fs::create_directories(folders().dataFolder()); }
    [[nodiscard]] Folders folders() const { return m_root.folders(); }
    // The file's content does not matter here; its presence alone makes the name count as taken.
    void storeEmpty(std::string_view name) const { writeText(spectrumPath(folders(), name), ""); }

    TempRoot m_root;
};

TEST_F(SpectrumFiles, NewLightNameFitsTheReplyIntoTenCharacters) {
    struct Case {
        std::string_view reply;
        std::string_view name;
    };
    // The reply is cut to ten characters first, then blanks at its end are dropped, and X stands
    // in when nothing is left. That order is why ten blanks followed by a word give X. Blanks at
    // the start are kept when a word follows within the ten. Fluorescent has eleven letters and
    // loses its last.
    const Case cases[] = {
        {"lamp", "lamp"},
        {"Fluorescent", "Fluorescen"},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJ"},
        {"  word  ", "  word"},
        {"", "X"},  // also what a cancelled name box gives
        {"   ", "X"},
        {"          ", "X"},
        {"          late", "X"},  // the first ten characters are blanks
        {"a+b c", "a+b c"},
        // Ten code points, not ten bytes: the accents stay whole.
        {"Lámpara ñandú", "Lámpara ña"},
        {"ÅÅÅÅÅÅÅÅÅÅÅÅ", "ÅÅÅÅÅÅÅÅÅÅ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(newLightName(folders(), c.reply), c.name);
    }
}

TEST_F(SpectrumFiles, NewLightNameAppendsPlusWhileTheNameIsTaken) {
    storeEmpty("lamp");
    storeEmpty("lamp+");
    storeEmpty("X");
    // lamp and lamp+ both exist, so a second plus is added. The result has eleven characters or
    // more if the name was already ten long, as the plus is added to the fitted name.
    EXPECT_EQ(newLightName(folders(), "lamp"), "lamp++");
    EXPECT_EQ(spectrumPath(folders(), "lamp++"), folders().dataFolder() / "lamp++.spd");
    // The call above reserved nothing: lamp++ is still free, so it is offered again.
    EXPECT_EQ(newLightName(folders(), "lamp+"), "lamp++");
    EXPECT_EQ(newLightName(folders(), "   "), "X+");
    // The leading blanks make this a different name from lamp, so it is not taken.
    EXPECT_EQ(newLightName(folders(), "  lamp"), "  lamp");
}

// Whatever is typed, the new file lands directly in the data folder and can
// be stored there.
TEST_F(SpectrumFiles, NewLightNameKeepsHostileNamesInsideTheDataFolder) {
    struct Case {
        std::string_view reply;
        std::string_view name;
    };
    // Separators, wildcards, brackets and control characters each become one underscore, so the
    // length stays the same: *?[x] gives ___x_. Dots are replaced only when they are the whole
    // name, as .. would otherwise mean the parent folder; in ../x they stay. The last case passes
    // its length because a plain literal would end at the NUL.
    const Case cases[] = {
        {"../x", ".._x"},
        {"a/b", "a_b"},
        {"..", "__"},
        {".", "_"},
        {"/etc/pass", "_etc_pass"},
        {"c\\d", "c_d"},
        {"*?[x]", "___x_"},
        {"tab\there", "tab_here"},
        {"del\x7f", "del_"},
        {std::string_view("nul\0x", 5), "nul_x"},
    };
    const core::Spectrum spectrum{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = newLightName(folders(), c.reply);
        EXPECT_EQ(name, c.name);
        const fs::path path = spectrumPath(folders(), name);
        // A separator left in the name would make the parent some other folder.
        EXPECT_EQ(path.parent_path(), folders().dataFolder());
        ASSERT_TRUE(storeSpectrum(path, spectrum).ok());
        EXPECT_TRUE(fs::is_regular_file(folders().dataFolder() / (name + ".spd")));
    }
    // A file that had escaped the data folder by one level would be listed here beside zzzzz.
    EXPECT_EQ(folderListing(m_root.path()), std::vector<std::string>{"zzzzz"});
}

TEST_F(SpectrumFiles, StoresOneValuePerLine) {
    core::Spectrum spectrum;
    spectrum.fill(100.0f);
    const fs::path path = spectrumPath(folders(), "flat");
    ASSERT_TRUE(storeSpectrum(path, spectrum).ok());

    std::string expected;
    for (int i = 0; i < core::kBands; ++i) expected += "100\r\n";
    EXPECT_EQ(readText(path), expected);
    // The listing includes hidden names, so a temporary file left by the store would show.
    EXPECT_THAT(folderListing(folders().dataFolder()), ElementsAre("flat.spd"));
}

TEST_F(SpectrumFiles, StoredSpectrumLoadsBackUnchanged) {
    core::Spectrum spectrum;
    for (int i = 0; i < core::kBands; ++i) {
        spectrum[i] = static_cast<float>(1 + 2563 * i % 99999) / 10.0f;
    }
    spectrum[0] = 0.1f;
    spectrum[38] = 9999.9f;
    ASSERT_TRUE(storeSpectrum(spectrumPath(folders(), "mixed"), spectrum).ok());
    const auto loaded = loadSpectrumFile(folders().dataFolder() / "mixed.spd");
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_EQ(loaded.value(), spectrum);
}

// The test lights come from other hands, some with 15 digits: each loads, and
// storing it keeps every value to the 7 significant digits the file holds.
TEST_F(SpectrumFiles, TestLightsLoadAndStoreToSevenDigits) {
    const fs::path lights = TINTA_LIGHTS_DIR;
    const std::vector<std::string> names = listSpectrumFiles(lights);
    // The list is exact, so a light added to or removed from the folder must be changed here too.
    EXPECT_THAT(names, ElementsAre("CIE-A.spd", "CIE-D65.spd", "CIE-E.spd", "CIE-F2.spd",
                                   "CIE-LED-B3.spd"));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto loaded = loadSpectrumFile(lights / name);
        ASSERT_TRUE(loaded.ok()) << loaded.error().message;
        // Every light is stored under the same name, so from the second one on the store must
        // replace an existing file.
        const fs::path copy = spectrumPath(folders(), "copy");
        ASSERT_TRUE(storeSpectrum(copy, loaded.value()).ok());
        const auto again = loadSpectrumFile(copy);
        ASSERT_TRUE(again.ok()) << again.error().message;
        // The tolerance scales with the value: 100 may move by 0.00005, and 0 must come back as
        // exactly 0.
        for (int i = 0; i < core::kBands; ++i) {
            // Rounding to 7 significant digits moves a value by at most half
            // a unit in the 7th digit.
            EXPECT_NEAR(again.value()[i], loaded.value()[i], 5e-7 * loaded.value()[i]);
        }
    }
}

TEST_F(SpectrumFiles, LoadsCommaSeparatedAndLongerFilesAndValuesAsTheyStand) {
    std::vector<std::string> items;
    core::Spectrum expected;
    for (int i = 0; i < core::kBands; ++i) {
        items.push_back(std::to_string(i * 10 - 50));  // zero and negatives too
        expected[i] = static_cast<float>(i * 10 - 50);
    }
    items.back() = "123456";  // above anything the entry allows
    expected.back() = 123456.0f;
    std::string oneLine;
    std::string longer;
    for (const std::string& item : items) {
        oneLine += (oneLine.empty() ? "" : ",") + item;
        longer += item + "\r\n";
    }
    oneLine += "\r\n";
    longer += "77\r\n";  // a 40th number, ignored
    writeText(folders().dataFolder() / "comma.spd", oneLine);
    writeText(folders().dataFolder() / "forty.spd", longer);

    for (const char* name : {"comma.spd", "forty.spd"}) {
        SCOPED_TRACE(name);
        const auto loaded = loadSpectrumFile(folders().dataFolder() / name);
        ASSERT_TRUE(loaded.ok()) << loaded.error().message;
        EXPECT_EQ(loaded.value(), expected);
    }
}

TEST_F(SpectrumFiles, LoadFailsNamingTheFileAndWhatIsWrong) {
    std::string short38;
    for (int i = 0; i < 38; ++i) short38 += "100\r\n";
    writeText(folders().dataFolder() / "short.spd", short38);
    writeText(folders().dataFolder() / "word.spd", "100\r\n100\r\nlamp\r\n");

    struct Case {
        std::string_view fileName;
        std::string_view what;
    };
    const Case cases[] = {
        {"short.spd", "38 of 39"},
        {"word.spd", "item 3"},
        {"missing.spd", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const auto loaded = loadSpectrumFile(folders().dataFolder() / c.fileName);
        ASSERT_FALSE(loaded.ok());
        EXPECT_THAT(loaded.error().message,
                    HasSubstr((folders().dataFolder() / c.fileName).string()));
        EXPECT_THAT(loaded.error().message, HasSubstr(c.what));
    }
}

TEST_F(SpectrumFiles, StoreFailsNamingThePathAndLeavesNoPartialFile) {
    const core::Spectrum spectrum{};
    // The data folder is gone and a regular file has its name: nothing can be
    // written below it, whoever runs the test.
    const fs::path blocked = m_root.path() / "blocked";
    writeText(blocked, "");
    const fs::path inside = blocked / "lamp.spd";
    const auto stored = storeSpectrum(inside, spectrum);
    ASSERT_FALSE(stored.ok());
    // The message must give the path the caller asked for, since that is what the user knows.
    EXPECT_THAT(stored.error().message, HasSubstr(inside.string()));

    // The temporary file can be written but not renamed over a folder: it is
    // removed again.
    const fs::path taken = spectrumPath(folders(), "taken");
    fs::create_directories(taken);
    const auto replaced = storeSpectrum(taken, spectrum);
    ASSERT_FALSE(replaced.ok());
    EXPECT_THAT(replaced.error().message, HasSubstr(taken.string()));
    EXPECT_THAT(folderListing(folders().dataFolder()), ElementsAre("taken.spd"));
    EXPECT_THAT(folderListing(m_root.path()), ElementsAre("blocked", "zzzzz"));
}

TEST_F(SpectrumFiles, ListsSpectrumFilesInAnyCaseSortedIgnoringCase) {
    for (const char* name : {"b.spd", "A.SPD", "c.Spd", "lamp_Luv.txt", "lamp_1.bmp", "spd"}) {
        writeText(folders().dataFolder() / name, "");
    }
    // The extension alone is not enough: a folder named like a spectrum file is left out, as is
    // the file called spd, which has no extension.
    fs::create_directories(folders().dataFolder() / "folder.spd");
    EXPECT_THAT(listSpectrumFiles(folders().dataFolder()), ElementsAre("A.SPD", "b.spd", "c.Spd"));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(listSpectrumFiles(m_root.path() / "nowhere").empty());
}

// A folder given to rate or import: every regular file, a link to one as
// well, in name order ignoring case, and what is no file to read (a pipe, a
// link that leads nowhere), for the reader to refuse aloud; not what Tinta
// writes itself, hidden files, folders, or the measurement stored beside a
// light.
TEST_F(SpectrumFiles, ListsAFoldersFilesToRate) {
    const fs::path folder = m_root.path() / "meter";
    fs::create_directories(folder / "sub");
    for (const char* name : {"b.csv", "A.txt", ".hidden.csv", "lamp_Luv.txt", "lamp.png",
                             "lamp.spd", "lamp.spdx", "lone.spdx"}) {
        writeText(folder / name, "380,1\n");
    }
    fs::create_symlink(folder / "b.csv", folder / "c-link.csv");
    fs::create_symlink(folder / "sub", folder / "d-link");
    fs::create_symlink(folder / "gone.csv", folder / "e-dangling.csv");
    ASSERT_EQ(::mkfifo((folder / "f-pipe").c_str(), 0600), 0);
    EXPECT_THAT(listFolderFiles(folder),
                ElementsAre("A.txt", "b.csv", "c-link.csv", "e-dangling.csv", "f-pipe", "lamp.spd",
                            "lone.spdx"));
    EXPECT_TRUE(listFolderFiles(m_root.path() / "nowhere").empty());
}

}  // namespace
}  // namespace tinta::files
