// tests/files/write_file_test.cpp: the safe writers against planted links,
// long names, a full disk and writers running at the same time.
#include "files/write_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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

// Both targets are links to a file outside the folder, and the two writers answer differently:
// writeFileSafely puts a regular file in place of the link, while writeNewFile counts the link as
// a name already taken. In both cases the text behind the link must still read "precious".
TEST(WriteFile, NeverFollowsAPlantedLink) {
    const TempRoot root;
    const fs::path outside = root.path() / "outside.txt";
    writeText(outside, "precious");
    const fs::path folder = root.path() / "folder";
    fs::create_directories(folder);
    // Links at the old fixed temporary name and at the target itself.
    fs::create_symlink(outside, folder / ".lamp.spd.tinta-partial");
    fs::create_symlink(outside, folder / "lamp.spd");
    fs::create_symlink(outside, folder / "lamp_Luv.txt");

    ASSERT_TRUE(writeFileSafely(folder / "lamp.spd", "new").ok());
    const auto kept = writeNewFile(folder / "lamp_Luv.txt", "new");
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    EXPECT_EQ(kept.value(), NewFile::AlreadyThere);  // the link is left as it is

    EXPECT_EQ(readText(outside), "precious");
    EXPECT_FALSE(fs::is_symlink(folder / "lamp.spd"));  // replaced, not followed
    EXPECT_EQ(readText(folder / "lamp.spd"), "new");
    // The exact list also shows that neither call left a temporary behind. It is in byte order, so
    // the dot name comes first and "lamp.spd" precedes "lamp_Luv.txt".
    EXPECT_THAT(folderListing(folder),
                ElementsAre(".lamp.spd.tinta-partial", "lamp.spd", "lamp_Luv.txt"));
}

// Replacing means replacing a file: a pipe or a device node at the name
// (mkfifo there, or /dev/full given as the page's path) is not swapped for one.
TEST(WriteFile, WhatIsNotAFileAtTheNameIsLeftAndRefused) {
    const TempRoot root;
    const fs::path pipe = root.path() / "pipe.pdf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto refused = writeFileSafely(pipe, "page");
    ASSERT_FALSE(refused.ok());
    EXPECT_THAT(refused.error().message,
                HasSubstr(pipe.string() + ": it is a pipe (FIFO), not a regular file"));
    // The type is checked, not the content: opening a pipe to read it would block until a writer
    // came.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
    EXPECT_THAT(folderListing(root.path()), ElementsAre("pipe.pdf"));
}

TEST(WriteFile, NamesUpToTheLongestTheSystemAllows) {
    const TempRoot root;
    // At 255 bytes there is no room for a longer name beside the target: one more byte is refused
    // below. A temporary named by lengthening the target's name would therefore fail here.
    for (const std::size_t length : {std::size_t(241), std::size_t(255)}) {
        SCOPED_TRACE(length);
        const fs::path replaced = root.path() / std::string(length, 'r');
        const fs::path added = root.path() / std::string(length, 'a');
        ASSERT_TRUE(writeFileSafely(replaced, "1").ok());
        const auto written = writeNewFile(added, "2");
        ASSERT_TRUE(written.ok()) << written.error().message;
        EXPECT_EQ(readText(added), "2");
        // Both files go after each round, so the empty listing at the end speaks for leftovers
        // alone.
        fs::remove(replaced);
        fs::remove(added);
    }
    const auto tooLong = writeFileSafely(root.path() / std::string(256, 'x'), "1");
    ASSERT_FALSE(tooLong.ok());
    EXPECT_THAT(tooLong.error().message, HasSubstr("File name too long"));
    EXPECT_TRUE(folderListing(root.path()).empty());
}

TEST(WriteFile, AFolderThatCannotHoldTheFileLeavesNothingAndSaysWhy) {
    const TempRoot root;
    writeText(root.path() / "file", "");
    const auto missing = writeFileSafely(root.path() / "none" / "a.spd", "1");
    ASSERT_FALSE(missing.ok());
    // The message must hold the path the caller asked for, not that of a temporary.
    EXPECT_THAT(missing.error().message,
                HasSubstr((root.path() / "none" / "a.spd").string() + ": No such file"));
    const auto notFolder = writeNewFile(root.path() / "file" / "a.spd", "1");
    ASSERT_FALSE(notFolder.ok());
    EXPECT_THAT(notFolder.error().message, HasSubstr("Not a directory"));
    EXPECT_THAT(folderListing(root.path()), ElementsAre("file"));
}

// In each round, eight threads replace the same "r" file and compete to create the same "n" file.
// Replacing must succeed for all of them, while creating must succeed for exactly one.
TEST(WriteFile, WritersAtTheSameTimeEachLeaveAWholeFile) {
    const TempRoot root;
    constexpr int kWriters = 8;
    constexpr int kRounds = 50;
    // Letter and length both identify the writer: writer 3 gives 20003 times 'd'. A cut or mixed
    // file then matches no writer's content.
    const auto content = [](int writer) { return std::string(20000 + writer, char('a' + writer)); };
    std::vector<int> written(kWriters, 0);
    {
        // The jthreads join when this block ends, so the counts and files below are read after the
        // last write.
        std::vector<std::jthread> threads;
        for (int w = 0; w < kWriters; ++w) {
            // The writer's number is captured by value because the loop changes w while the
            // threads run; what is captured by reference outlives them.
            threads.emplace_back([&, w] {
                for (int round = 0; round < kRounds; ++round) {
                    const std::string name = std::to_string(round);
                    EXPECT_TRUE(writeFileSafely(root.path() / ("r" + name), content(w)).ok());
                    const auto added = writeNewFile(root.path() / ("n" + name), content(w));
                    ASSERT_TRUE(added.ok()) << added.error().message;
                    // Each thread adds to its own element, so the counts need no lock.
                    written[std::size_t(w)] += added.value() == NewFile::Written;
                }
            });
        }
    }
    int total = 0;
    for (const int count : written) total += count;
    // Of the 8 x 50 = 400 calls, 50 report Written and the other 350 must find the name taken.
    EXPECT_EQ(total, kRounds);  // each new file written once
    for (int round = 0; round < kRounds; ++round) {
        for (const char* kind : {"r", "n"}) {
            const std::string text = readText(root.path() / (kind + std::to_string(round)));
            // This stops the test before text[0] is read from an empty file.
            ASSERT_GE(text.size(), 20000u);
            const int writer = text[0] - 'a';
            EXPECT_EQ(text, content(writer)) << kind << round;
        }
    }
    EXPECT_EQ(folderListing(root.path()).size(), std::size_t(2 * kRounds));  // no temporaries
}

TEST(WriteFile, AStreamedFileAppearsWholeAtItsCommitOrNotAtAll) {
    const TempRoot root;
    writeText(root.path() / "taken.pdf", "old");
    {
        // The block ends this object's life, so the last listing also shows what its destructor
        // leaves.
        FileInProgress file(root.path());
        ASSERT_TRUE(file.status(root.path() / "a.pdf").ok());
        EXPECT_TRUE(file.write("2"));
        EXPECT_TRUE(file.write("3"));
        // The two entries are "taken.pdf" and the temporary; no final name exists before the
        // commit.
        EXPECT_EQ(folderListing(root.path()).size(), 2u);  // the temporary, hidden
        // A name that is taken leaves the file uncommitted, for the next name.
        const auto taken = file.commitNew(root.path() / "taken.pdf");
        ASSERT_TRUE(taken.ok()) << taken.error().message;
        EXPECT_EQ(taken.value(), NewFile::AlreadyThere);
        // The same object tries a second name without writing again, and "23" must arrive whole.
        const auto committed = file.commitNew(root.path() / "new.pdf");
        ASSERT_TRUE(committed.ok()) << committed.error().message;
        EXPECT_EQ(committed.value(), NewFile::Written);
        // After the commit a write is refused, so the finished file can't grow.
        EXPECT_FALSE(file.write("late"));
    }
    {
        // Destroyed without a commit, this one must take its temporary with it.
        FileInProgress abandoned(root.path());
        EXPECT_TRUE(abandoned.write("lost"));
    }
    EXPECT_EQ(readText(root.path() / "taken.pdf"), "old");
    EXPECT_EQ(readText(root.path() / "new.pdf"), "23");
    EXPECT_THAT(folderListing(root.path()), ElementsAre("new.pdf", "taken.pdf"));

    // A folder that is not there: the reason, and nothing made.
    FileInProgress nowhere(root.path() / "none");
    // The constructor returns no result, so the missing folder shows in the calls that follow:
    // write, status and commitNew all fail.
    EXPECT_FALSE(nowhere.write("x"));
    EXPECT_THAT(nowhere.status(root.path() / "none" / "a.pdf").error().message,
                HasSubstr("No such file"));
    EXPECT_FALSE(nowhere.commitNew(root.path() / "none" / "a.pdf").ok());
}

}  // namespace
}  // namespace tinta::files
