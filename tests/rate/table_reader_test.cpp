// tests/rate/table_reader_test.cpp
#include "rate/table_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "folder_test.h"

namespace tinta::rate {
namespace {

using TableReaderTest = FolderTest;

TEST_F(TableReaderTest, ChunksAreWholeLinesThatMakeUpTheTable) {
    // Over 64 full chunks, so that the chunks start small, grow to the full
    // size and shrink again towards the end; rows of many lengths, and a
    // last row without a line end.
    std::string rows;
    for (int i = 0; rows.size() < 10 * TableReader::kChunkBytes * 8; ++i) {
        rows += "light" + std::string(std::size_t(i % 97), 'x');
        for (int band = 0; band < 39; ++band) rows += "," + std::to_string((i * band) % 1000);
        rows += "\n";
    }
    rows += "last,1";
    const std::string head = "name,first\n";
    auto reader = TableReader::open(write("big.csv", head + rows));
    ASSERT_TRUE(reader.ok());

    std::vector<TableChunk> chunks;
    while (true) {
        auto chunk = reader.value().next();
        ASSERT_TRUE(chunk.ok()) << chunk.error().message;
        if (!chunk.value()) break;
        chunks.push_back(std::move(*chunk.value()));
    }
    ASSERT_GT(chunks.size(), 64u);
    std::string joined;
    int line = 2;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chunks[i].firstLine, line);
        if (i + 1 < chunks.size()) {
            EXPECT_EQ(chunks[i].text.back(), '\n');
        }
        line += int(std::count(chunks[i].text.begin(), chunks[i].text.end(), '\n'));
        joined += chunks[i].text;
    }
    EXPECT_TRUE(joined == rows);
    EXPECT_TRUE(reader.value().sawRows());

    // Small at both ends, and at most the full size (a row is under 300 bytes).
    const auto size = [&](std::size_t i) { return chunks[i].text.size(); };
    EXPECT_LE(size(0), TableReader::kSmallChunkBytes);
    EXPECT_LE(size(chunks.size() - 2), TableReader::kSmallChunkBytes);
    std::size_t largest = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) largest = std::max(largest, size(i));
    EXPECT_GE(largest, TableReader::kChunkBytes - 300);
    EXPECT_LE(largest, TableReader::kChunkBytes);
}

// A table whose lines end in CR alone is one piece for the rows' reader to
// split; one too long for that is refused for its line ends, not for a line
// longer than 1 MiB.
TEST_F(TableReaderTest, ATableOfCrLineEndsIsReadWholeOrRefusedForThem) {
    std::string rows;
    for (int i = 0; rows.size() < 20000; ++i) rows += "light" + std::to_string(i) + ",1,2\r";
    auto small = TableReader::open(write("small.csv", "name,a\r" + rows));
    ASSERT_TRUE(small.ok());
    auto chunk = small.value().next();
    ASSERT_TRUE(chunk.ok()) << chunk.error().message;
    ASSERT_TRUE(chunk.value().has_value());
    EXPECT_EQ(chunk.value()->text, rows);

    while (rows.size() <= TableReader::kLineCap) rows += rows;
    auto large = TableReader::open(write("large.csv", "name,a\r" + rows));
    ASSERT_TRUE(large.ok());
    const auto refused = large.value().next();
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("its lines end in CR alone"), std::string::npos)
        << refused.error().message;
}

}  // namespace
}  // namespace tinta::rate
