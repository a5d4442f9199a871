#include "files/measured/spectral_blocks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "../temp_root.h"

namespace tinta::files {
namespace {

using test_support::TempRoot;
using test_support::writeText;
using testing::HasSubstr;

const ParallelFor kInTurn = [](std::size_t count, const std::function<void(std::size_t)>& work) {
    for (std::size_t i = count; i-- > 0;) work(i);  // backwards: no task may rely on another
};

void expectSame(const std::vector<MeasuredSpectrum>& blocks,
                const std::vector<MeasuredSpectrum>& whole) {
    ASSERT_EQ(blocks.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(whole[i].name);
        EXPECT_EQ(blocks[i].name, whole[i].name);
        EXPECT_EQ(blocks[i].wavelengthNm, whole[i].wavelengthNm);
        ASSERT_EQ(blocks[i].values.size(), whole[i].values.size());
        for (std::size_t k = 0; k < whole[i].values.size(); ++k) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(blocks[i].values[k]),
                      std::bit_cast<std::uint32_t>(whole[i].values[k]));
        }
        EXPECT_EQ(blocks[i].quantity, whole[i].quantity);
        EXPECT_EQ(blocks[i].warnings, whole[i].warnings);
        EXPECT_EQ(blocks[i].problem, whole[i].problem);
    }
}

// Random spectral tables in every separator, with and without a header
// (quoted names holding the separator and quotes, a unit), comments, blank
// lines, CR LF, trailing separators, negative and unreadable values, long
// wavelength fields: read in blocks of 1, 3, 7 and 128 lights they give what
// the whole reader gives, bit for bit, lights and problems alike.
TEST(SpectralTableBlocks, GiveTheSameBitsAsTheTableReadWhole) {
    TempRoot root;
    std::uint32_t seed = 2027;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;  // Numerical Recipes LCG
        return seed >> 8;
    };
    const char* const separators[] = {",", ";", "\t", "  "};
    for (int t = 0; t < 24; ++t) {
        const int kind = t % 4;
        const std::string sep = separators[kind];
        const std::string end = t % 3 == 0 ? "\r\n" : "\n";
        const int lights = 2 + int(next() % 20);
        const bool header = t % 5 != 4;
        std::string text = t % 6 == 1 ? "\xEF\xBB\xBF# lab bench\n\n" : "";
        if (header) {
            text += "nm";
            for (int c = 0; c < lights; ++c) {
                std::string name = (kind == 3 ? "lamp_" : "lamp ") + std::to_string(c);
                if (kind < 3 && c % 4 == 1)
                    name = "\"a" + sep + " \"\"b\"\" " + std::to_string(c) + "\"";
                if (c == 2 && kind != 3) name = "Irradiance (mW/m2/nm)";
                // Another separator in a name decides nothing.
                if (c == 3 && kind < 2) name = kind == 0 ? "warm; x" : "warm\tx";
                text += sep + name;
            }
            text += end;
        }
        for (int nm = 370 + int(next() % 20); nm <= 790; nm += 5 + int(next() % 3)) {
            // Now and then a wavelength written longer than a block keeps in
            // memory, which a block then reads from the file.
            if (t % 8 == 5 && nm % 2 == 0) text += std::string(70, '0');
            text += std::to_string(nm) + (next() % 4 == 0 ? (kind == 1 ? ",25" : ".25") : "");
            for (int c = 0; c < lights; ++c) {
                const int r = int(next() % 1000);
                std::string value =
                    std::to_string(r / 100) + (kind == 1 ? "," : ".") + std::to_string(r % 100);
                if (r == 7) value = "-" + value;
                if (r == 3 && kind != 3) value = "x";
                text += sep + value;
            }
            if (t % 7 == 2 && kind != 3) text += sep;
            text += end;
            if (next() % 20 == 0) text += "# a note" + end;
        }
        SCOPED_TRACE(text.substr(0, 200));
        const auto path = root.path() / ("table" + std::to_string(t) + ".csv");
        writeText(path, text);
        const auto whole = readMeasured(text, path.string(), "table" + std::to_string(t));
        ASSERT_TRUE(whole.ok()) << whole.error().message;
        for (const std::size_t size : {1, 3, 7, 128}) {
            SCOPED_TRACE(size);
            auto table = SpectralTableBlocks::open(path, kInTurn, size);
            ASSERT_TRUE(table.ok()) << table.error().message;
            ASSERT_EQ(table.value().lights(), std::size_t(lights));
            if (header && lights > 3 && kind < 2) {
                EXPECT_EQ(whole.value()[3].name, kind == 0 ? "warm; x" : "warm\tx");
            }
            std::vector<MeasuredSpectrum> blocks;
            for (std::size_t b = 0; b < table.value().blocks(); ++b) {
                auto block = table.value().readBlock(b);
                ASSERT_TRUE(block.ok()) << block.error().message;
                for (MeasuredSpectrum& s : block.value()) blocks.push_back(std::move(s));
            }
            expectSame(blocks, whole.value());
        }
    }
}

// A table the reader refuses is refused with the same message, naming the
// file and line; a line or a light past its cap is refused saying which.
TEST(SpectralTableBlocks, RefuseWhatTheWholeReaderRefuses) {
    TempRoot root;
    const std::string cases[] = {
        "nm,a,b\n380,1,2\n390,1\n",           // a short line
        "nm,a,b\n380,1,2\nx,1,2\n",           // a wavelength that is no number
        "nm,a,b\n380,1,2\n380,1,2\n",         // one that repeats
        "nm,a,b\n390,1,2\n# c\n\n380,1,2\n",  // one that falls, after a comment
        "nm,\"a,b\n380,1,2\n",                // an open quote
        "nm,a,b\n",                           // no spectrum
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const auto path = root.path() / "t.csv";
        writeText(path, text);
        const auto whole = readMeasured(text, path.string(), "t");
        ASSERT_FALSE(whole.ok());
        const auto blocks = SpectralTableBlocks::open(path, kInTurn, 1);
        ASSERT_FALSE(blocks.ok());
        EXPECT_EQ(blocks.error().message, whole.error().message);
    }
    std::string wide = "nm";
    for (int i = 0; i < 2; ++i) wide += "," + std::string(kMaxTableLineBytes / 2, 'a');
    writeText(root.path() / "wide.csv", wide + "\n380,1,2\n");
    const auto refused = SpectralTableBlocks::open(root.path() / "wide.csv", kInTurn);
    ASSERT_FALSE(refused.ok());
    EXPECT_THAT(refused.error().message, HasSubstr("wide.csv:1: the line is longer than 16 MiB"));
}

}  // namespace
}  // namespace tinta::files
