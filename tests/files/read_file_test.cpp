// tests/files/read_file_test.cpp: the one bounded reader against what a
// path can hold besides a small regular file.
#include "files/read_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files/observer_tables.h"
#include "temp_root.h"

namespace tinta::files {
namespace {

namespace fs = std::filesystem;
using test_support::TempRoot;
using test_support::writeText;
using testing::HasSubstr;

// Checks that readWholeFile returns a regular file's bytes up to a size cap and refuses other
// things with a reason, and that the observer tables load correctly or name the table at fault.
// Failing layouts are built in a TempRoot, so no case depends on what the machine already holds. A
// refusal names what was being read, then the path, then the reason, and the tests look for those
// parts in the message.
TEST(ReadWholeFile, RefusesWhatIsNotASmallRegularFileWithTheReason) {
    const TempRoot root;
    const fs::path fifo = root.path() / "fifo.spd";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: reading would block for ever
    fs::create_directories(root.path() / "folder.spd");
    // The link must be judged by what it leads to: /dev/zero never ends, so a reader waiting for
    // the end of the file would not return.
    fs::create_symlink("/dev/zero", root.path() / "zero.spd");
    const fs::path sparse = root.path() / "sparse.spd";
    writeText(sparse, "");
    fs::resize_file(sparse, std::uintmax_t{2} << 30);  // 2 GiB of holes, refused unread

    struct Case {
        fs::path path;
        std::string_view reason;
    };
    const Case cases[] = {
        {root.path() / "missing.spd", "No such file or directory"},
        {root.path() / "folder.spd", "it is a folder"},
        {fifo, "it is a pipe (FIFO)"},
        {"/dev/zero", "it is a device"},
        {root.path() / "zero.spd", "it is a device"},  // through a link
        {sparse, "it is larger than 1 MiB, the most a spectrum file may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // With no cap given, the limit is 1 MiB. The second argument supplies the words for the
        // file kind in the message, both before the path and in the size reason.
        const auto text = readWholeFile(c.path, "spectrum file");
        ASSERT_FALSE(text.ok());
        // For the link, this expects the path that was asked for, not the device behind it.
        EXPECT_THAT(text.error().message,
                    HasSubstr("Cannot read the spectrum file " + c.path.string() + ": "));
        EXPECT_THAT(text.error().message, HasSubstr(c.reason));
    }
}

TEST(ReadWholeFile, GivesTheSystemsReasonForAFileItMayNotRead) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const TempRoot root;
    const fs::path locked = root.path() / "locked.spd";
    writeText(locked, "1\n");
    // Only the file loses its permissions; its folder stays writable, so TempRoot can still delete
    // it.
    fs::permissions(locked, fs::perms::none);
    const auto text = readWholeFile(locked, "spectrum file");
    ASSERT_FALSE(text.ok());
    EXPECT_THAT(text.error().message, HasSubstr("Permission denied"));
}

TEST(ReadWholeFile, ReadsEveryByteUpToTheCap) {
    const TempRoot root;
    std::string bytes;
    // The bytes run through 0 to 250 and repeat every 251, so NUL and line-end bytes occur, and a
    // block lost or read twice would shift the pattern. At i = 36, 252 % 251 gives 1.
    for (int i = 0; i < 100000; ++i) bytes += char(i * 7 % 251);
    const fs::path path = root.path() / "pattern.bin";
    writeText(path, bytes);

    // The cap is inclusive: 100000 bytes pass with a cap of 100000 and are refused with 99999.
    const auto whole = readWholeFile(path, "file", bytes.size());
    ASSERT_TRUE(whole.ok()) << whole.error().message;
    EXPECT_EQ(whole.value(), bytes);
    const auto over = readWholeFile(path, "table", bytes.size() - 1);
    ASSERT_FALSE(over.ok());
    EXPECT_THAT(over.error().message, HasSubstr("larger than 99999 bytes, the most a table"));
}

TEST(ObserverTables, ShippedOnesAreTheCie1931Functions) {
    const auto tables = loadObserverTables(TINTA_DATA_DIR);
    ASSERT_TRUE(tables.ok()) << tables.error().message;
    const core::ObserverTables& t = tables.value();
    // Published CIE 1931 2-degree values (CIE 018:2019) at 555 nm and 600 nm.
    EXPECT_FLOAT_EQ(t.YBar[555 - 380], 1.0f);
    // Index 0 stands for 380 nm and each step is 1 nm, so 600 nm is index 220 and 450 nm is index
    // 70.
    EXPECT_NEAR(t.XBar[600 - 380], 1.0622, 1e-5);
    EXPECT_NEAR(t.ZBar[450 - 380], 1.77211, 1e-5);
    for (int k = 0; k < core::kBins; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(t.YBar[k], 0.0f);  // the gamut search divides by YBar
    }
    const auto supplied = suppliedObserverTables();
    ASSERT_TRUE(supplied.ok());
    EXPECT_EQ(supplied.value().ZBar, t.ZBar);
}

TEST(ObserverTables, NameTheTableThatCannotBeRead) {
    const TempRoot root;
    // The other two tables are in place, so ystimuli.txt is the only one that can fail, whatever
    // the reading order.
    for (const char* name : {"xstimuli.txt", "zstimuli.txt"}) {
        fs::copy_file(fs::path(TINTA_DATA_DIR) / name, root.path() / name);
    }
    struct Case {
        std::string_view layout;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", "ystimuli.txt: No such file or directory"},
        {"folder", "ystimuli.txt: it is a folder"},
        {"fifo", "ystimuli.txt: it is a pipe"},
        {"short", "ystimuli.txt: ends after 1 of 390 numbers"},
    };
    const fs::path y = root.path() / "ystimuli.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // Clears the layout of the case before, including a folder or pipe. The missing case needs
        // nothing more.
        fs::remove_all(y);
        if (c.layout == "folder") fs::create_directories(y);
        if (c.layout == "fifo") {
            ASSERT_EQ(::mkfifo(y.c_str(), 0600), 0);
        }
        if (c.layout == "short") writeText(y, "1\n");
        const auto tables = loadObserverTables(root.path());
        ASSERT_FALSE(tables.ok());
        // Joining an empty name adds the trailing separator, so the text searched for is the full
        // path of the table followed by the reason.
        EXPECT_THAT(tables.error().message, HasSubstr((root.path() / "").string() + c.reason));
    }
}

}  // namespace
}  // namespace tinta::files
