// tests/report/page_test.cpp: the light's page in each format and paper, its
// missing values, the window's image and the streamed catalogue.
#include "report/page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "poppler.h"

namespace tinta::report {
namespace {

namespace fs = std::filesystem;
using test_support::pdfInfo;
using test_support::pdfText;
using testing::HasSubstr;
using testing::Not;

// Rates bands with the supplied observer tables and lays the result out as page data under a fixed
// date, so the same light gives the same page on whatever day the test runs. The checks are EXPECT
// because gtest's ASSERT macros return without a value and cannot stand in a function that returns
// one.
PageData pageOf(const core::Spectrum& bands, const std::string& name) {
    auto tables = files::suppliedObserverTables();
    EXPECT_TRUE(tables.ok());
    LightSource light;
    light.name = name;
    light.bands = bands;
    auto page = buildPageData(light, tables.value(), core::loadLevelRatios(), "2027-01-03");
    EXPECT_TRUE(page.ok()) << page.error().message;
    return page.value();
}

PageData f2Page() {
    auto bands = files::loadSpectrumFile(TINTA_LIGHTS_DIR "/CIE-F2.spd");
    EXPECT_TRUE(bands.ok());
    return pageOf(bands.value(), "CIE-F2");
}

class PageFiles : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders; the folder is emptied first in case a stopped run left files under the same name.
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("tinta_report_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path save(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before pdfinfo or pdftotext opens the path.
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
        return m_folder / name;
    }
    fs::path m_folder;
};

// Reads four bytes, highest first: 00 00 04 D8 gives 4 * 256 + 216 = 1240. The cast to unsigned
// char matters where char is signed, as D8 would otherwise widen to a negative number and set the
// upper bits. The caller makes sure that at + 4 lies within bytes.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST_F(PageFiles, EachFormatAndPaperGivesOneWholePageOfItsSize) {
    const PageData page = f2Page();
    struct Case {
        PageFormat format;
        Paper paper;
        const char* pdfSize;  // as pdfinfo gives it
        const char* svgWidth;
        int pngWidth, pngHeight;
    };
    // The PNG sizes are the paper's points at 150 pixels an inch: 612 / 72 * 150 = 1275 and 792 /
    // 72 * 150 = 1650. An empty string or a zero marks a field that the case's format does not
    // use.
    const Case cases[] = {
        {PageFormat::Pdf, Paper::A4, "595.276 x 841.89 pts (A4)", "", 0, 0},
        {PageFormat::Pdf, Paper::Letter, "612 x 792 pts (letter)", "", 0, 0},
        {PageFormat::Svg, Paper::A4, "", "595.275591pt", 0, 0},
        {PageFormat::Svg, Paper::Letter, "", "612pt", 0, 0},
        {PageFormat::Png, Paper::A4, "", "", 1240, 1754},
        {PageFormat::Png, Paper::Letter, "", "", 1275, 1650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(extension(c.format)) + (c.paper == Paper::A4 ? " A4" : " Letter"));
        auto bytes = renderPage(page, c.format, c.paper);
        ASSERT_TRUE(bytes.ok()) << bytes.error().message;
        if (c.format == PageFormat::Pdf) {
            EXPECT_LE(bytes.value().size(), 300u * 1024);
            if (!test_support::havePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
            const auto info = pdfInfo(save("page.pdf", bytes.value()));
            ASSERT_TRUE(info);
            // The line end belongs to the pattern: without it, 10 or 12 pages would match as well.
            EXPECT_THAT(*info, testing::ContainsRegex("Pages: +1\n"));
            EXPECT_THAT(*info, HasSubstr(c.pdfSize));
        } else if (c.format == PageFormat::Svg) {
            pugi::xml_document svg;
            const pugi::xml_parse_result parsed =
                svg.load_buffer(bytes.value().data(), bytes.value().size());
            ASSERT_TRUE(parsed) << parsed.description();
            EXPECT_STREQ(svg.document_element().name(), "svg");
            EXPECT_STREQ(svg.document_element().attribute("width").value(), c.svgWidth);
        } else {
            // The width and height stand at bytes 16 to 23, after the 8-byte signature, the
            // chunk's length and its type IHDR, so the reads below need 24 bytes.
            ASSERT_GE(bytes.value().size(), 24u);
            EXPECT_EQ(bytes.value().substr(1, 3), "PNG");
            EXPECT_EQ(bytes.value().substr(12, 4), "IHDR");
            EXPECT_EQ(bigEndian(bytes.value(), 16), static_cast<std::uint32_t>(c.pngWidth));
            EXPECT_EQ(bigEndian(bytes.value(), 20), static_cast<std::uint32_t>(c.pngHeight));
            // The size that pngPixelSize announces has to agree with the one in the rendered file.
            EXPECT_EQ(pngPixelSize(c.paper).width, c.pngWidth);
            EXPECT_EQ(pngPixelSize(c.paper).height, c.pngHeight);
        }
    }
}

TEST_F(PageFiles, AnUndefinedValueIsADashWithItsReasonAtTheFoot) {
    if (!test_support::havePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    // Light at 450-460 nm only: a colour, but far off the Planckian locus,
    // so no reference and no rendering index.
    core::Spectrum blue{};
    blue[7] = 100;
    const PageData page = pageOf(blue, "blue line");
    // These two checks make sure that the light really lacks its rendering index and has a reason
    // to print, or the search for the dash would prove nothing.
    ASSERT_FALSE(page.quality.ra);
    ASSERT_FALSE(page.quality.reason.empty());
    auto bytes = renderPage(page, PageFormat::Pdf, Paper::A4);
    ASSERT_TRUE(bytes.ok());
    const auto text = pdfText(save("blue.pdf", bytes.value()));
    ASSERT_TRUE(text);
    // The mark beside the dash and the mark that opens the foot note are the same superscript one,
    // which ties the value to its reason. Only the first 30 characters are compared, so a line
    // break later in a long reason does no harm.
    EXPECT_THAT(*text, HasSubstr("\u2013\u00b9"));
    EXPECT_THAT(*text, HasSubstr("\u00b9 " + page.quality.reason.substr(0, 30)));
    // The levels that fold onto a line have a note of their own, once.
    ASSERT_NE(page.summary.collapsed, 0);
    EXPECT_THAT(*text, HasSubstr("\u00b2 the gamut at this L* folds onto a line"));
    // A third mark would mean that the folded levels had been given more than one note between
    // them.
    EXPECT_THAT(*text, Not(HasSubstr("\u00b3")));

    // A light with every value has no foot.
    auto f2 = renderPage(f2Page(), PageFormat::Pdf, Paper::A4);
    const auto f2Text = pdfText(save("f2.pdf", f2.value()));
    ASSERT_TRUE(f2Text);
    EXPECT_THAT(*f2Text, Not(HasSubstr("\u2013")));
}

TEST_F(PageFiles, ANameOfAnyBytesIsShownOnOneLine) {
    if (!test_support::havePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    PageData page = f2Page();
    // The length 17 takes in the 16 characters and the literal's closing NUL. The page must show
    // the byte ff, which is not UTF-8, as U+FFFD, the line end as a space, and the markup as plain
    // characters.
    page.name = std::string("lamp\xff\nA <b>&amp;", 17);
    auto bytes = renderPage(page, PageFormat::Pdf, Paper::A4);
    ASSERT_TRUE(bytes.ok());
    const auto text = pdfText(save("odd.pdf", bytes.value()));
    ASSERT_TRUE(text);
    EXPECT_THAT(*text, HasSubstr("lamp\uFFFD A <b>&amp;"));
}

TEST(PageImage, IsTheSheetScaledIntoTheImageOnWhite) {
    const PageImage image = renderPageImage(f2Page(), Paper::A4, 400, 300);
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 300);
    ASSERT_EQ(image.pixels.size(), 400u * 300u);
    // The sheet is taller than wide: white bands left and right, ink inside.
    EXPECT_EQ(image.pixels[0], 0xffffffffu);
    // Pixels are stored row by row, so this is row 150, column 5. An A4 sheet 300 pixels high is
    // about 212 wide, which leaves some 94 white columns on either side.
    EXPECT_EQ(image.pixels[150 * 400 + 5], 0xffffffffu);
    std::size_t inked = 0;
    for (const std::uint32_t pixel : image.pixels) inked += pixel != 0xffffffffu;
    EXPECT_GT(inked, 2000u);
}

TEST_F(PageFiles, ACatalogueStreamsItsPagesToTheSinkAndStopsWhenTheSinkFails) {
    if (!test_support::havePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    const PageData page = f2Page();
    std::string bytes;
    std::size_t afterFirst = 0;
    {
        // The sink copies each piece into bytes, and its true tells the catalogue to go on.
        PdfCatalogue catalogue(Paper::Letter, [&](std::string_view piece) {
            bytes.append(piece);
            return true;
        });
        ASSERT_TRUE(catalogue.addPage(page).ok());
        afterFirst = bytes.size();
        ASSERT_TRUE(catalogue.addPage(page).ok());
        ASSERT_TRUE(catalogue.addPage(page).ok());
        ASSERT_TRUE(catalogue.finish().ok());
        EXPECT_EQ(catalogue.pages(), 3);
    }
    EXPECT_GT(afterFirst, 1000u);  // the first page went out before the second was drawn
    const auto info = pdfInfo(save("three.pdf", bytes));
    ASSERT_TRUE(info);
    EXPECT_THAT(*info, testing::ContainsRegex("Pages: +3\n"));
    EXPECT_THAT(*info, HasSubstr("612 x 792 pts"));
    const auto text = pdfText(m_folder / "three.pdf");
    ASSERT_TRUE(text);
    std::size_t names = 0;
    // Counts how often the light's name occurs; three pages must give three, so the name stands
    // once on a page and no page is lost or drawn twice.
    for (std::size_t at = text->find("CIE-F2"); at != std::string::npos;
         at = text->find("CIE-F2", at + 1))
        ++names;
    EXPECT_EQ(names, 3u);

    PdfCatalogue refused(Paper::A4, [](std::string_view) { return false; });
    // The refusal may come to light in addPage or only in finish, and either will do. After a
    // failed addPage the && leaves finish uncalled.
    const bool added = refused.addPage(page).ok();
    EXPECT_FALSE(added && refused.finish().ok());
}

}  // namespace
}  // namespace tinta::report
