// report/page.h
#pragma once
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "report/page_data.h"

namespace tinta::report {

// The light's page: one portrait sheet that holds everything Tinta knows of
// a light (head, spectrum, colour rendering capacity, colorimetry, CIE 13.3,
// TM-30).  One renderer draws it for the window, tinta-rate and Python.

enum class Paper { A4, Letter };
enum class PageFormat { Pdf, Svg, Png };

struct PaperSize {
    double widthPt = 0, heightPt = 0;  // in PostScript points, 72 to the inch
};

// A4: 210 x 297 mm (595.28 x 841.89 pt); US Letter: 8.5 x 11 in (612 x 792 pt).
[[nodiscard]] PaperSize paperSize(Paper paper);

// A PNG is drawn at 150 pixels to the inch: 1240 x 1754 pixels on A4,
// 1275 x 1650 on US Letter.
inline constexpr double kPngPixelsPerInch = 150;
struct PixelSize {
    int width = 0, height = 0;
};
[[nodiscard]] PixelSize pngPixelSize(Paper paper);

// Draws the page onto cr in points, the sheet's top-left corner at cr's
// origin, x to the right and y down (scale cr first for pixels).  The
// white sheet is painted first.  Safe to call from any number of threads,
// each with its own surface.
void drawPage(cairo_t* cr, const PageData& page, Paper paper);

// The page as a whole file's bytes in format.  Fails only when Cairo does
// (out of memory).
[[nodiscard]] core::Result<std::string> renderPage(const PageData& page, PageFormat format,
                                                   Paper paper);

// The page drawn into an ARGB32 image (Cairo's premultiplied native-endian
// 32-bit pixels, stride width * 4) of the given size, the sheet scaled to fit
// and centred on white; for a screen.
struct PageImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
[[nodiscard]] PageImage renderPageImage(const PageData& page, Paper paper, int width, int height);

// Writes the page to path in format, replacing what is there, whole or not
// at all (files::writeFileSafely).
[[nodiscard]] core::Status writePage(const std::filesystem::path& path, const PageData& page,
                                     PageFormat format, Paper paper);

// "pdf", "svg", "png" (any case) and the extension of each.
[[nodiscard]] std::optional<PageFormat> parsePageFormat(std::string_view text);
[[nodiscard]] std::string_view extension(PageFormat format);
[[nodiscard]] std::optional<Paper> parsePaper(std::string_view text);  // "a4", "letter"

// A PDF of many pages written as they come: each page's drawing goes to
// sink as soon as Cairo has it, so a catalogue of any length holds one page
// at a time in memory.  The pages are drawn on the calling thread: Cairo
// writes one PDF from one thread, and a page recorded on other threads
// first costs as much to play back as to draw.  sink returns false when it cannot take the bytes;
// the catalogue then fails.
class PdfCatalogue {
public:
    PdfCatalogue(Paper paper, std::function<bool(std::string_view)> sink);
    ~PdfCatalogue();
    PdfCatalogue(const PdfCatalogue&) = delete;
    PdfCatalogue& operator=(const PdfCatalogue&) = delete;

    // Adds a page.  Fails when Cairo or the sink has failed.
    [[nodiscard]] core::Status addPage(const PageData& page);
    // Ends the file; nothing may be added after it.
    [[nodiscard]] core::Status finish();
    [[nodiscard]] int pages() const { return m_pages; }

    struct State;  // the surface and the sink

private:
    std::unique_ptr<State> m_state;
    int m_pages = 0;
};

}  // namespace tinta::report
