// report/page.cpp
#include "report/page.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "files/write_file.h"
#include "report/pen.h"
#include "report/sections.h"

namespace tinta::report {
namespace {

// The page is laid out on a block that fits both papers, centred on each.
constexpr double kBlockWidth = 555, kBlockHeight = 752;

// Offsets count from the block's top-left corner, and the rows stack to exactly kBlockHeight: the
// footnotes start at 724 and are 28 high, which makes 752. A section that grows must take its room
// from another. drawFootnotes comes last because notes is first passed through the sections above
// it.
void layOut(Pen& pen, const PageData& page, double left, double top) {
    Footnotes notes;
    const auto box = [&](double x, double y, double w, double h) {
        return Box{left + x, top + y, w, h};
    };
    drawHead(pen, page, box(0, 0, kBlockWidth, 40));
    drawSpectrum(pen, page, box(0, 48, 350, 170));
    drawColorimetry(pen, page, box(370, 48, kBlockWidth - 370, 170), notes);
    drawCapacity(pen, page, box(0, 226, kBlockWidth, 200), notes);
    drawTm30(pen, page, box(0, 434, kBlockWidth, 196), notes);
    drawCie13(pen, page, box(0, 638, kBlockWidth, 80), notes);
    drawFootnotes(pen, notes, box(0, 724, kBlockWidth, 28));
}

// Cairo's write callback for whole files: closure is the std::string that collects the bytes, so
// that string must outlive the surface's last write.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

core::Error cairoFailed(cairo_status_t status) {
    return core::fail(std::string("The page cannot be drawn: ") + cairo_status_to_string(status) +
                      ".");
}

}  // namespace

PaperSize paperSize(Paper paper) {
    if (paper == Paper::Letter) return {612, 792};
    return {210 / 25.4 * 72, 297 / 25.4 * 72};
}

// Rounds to the nearest pixel: A4's height is 841.89 / 72 * 150 = 1753.94, which gives 1754 where
// truncation would give 1753.
PixelSize pngPixelSize(Paper paper) {
    const PaperSize size = paperSize(paper);
    return {static_cast<int>(std::lround(size.widthPt / 72 * kPngPixelsPerInch)),
            static_cast<int>(std::lround(size.heightPt / 72 * kPngPixelsPerInch))};
}

// The save and restore pair keeps the colour, line width and other state set while drawing from
// leaking into the caller's context. The inner block ends the Pen, and with it the Pango layout
// made from cr, before that state is restored.
void drawPage(cairo_t* cr, const PageData& page, Paper paper) {
    const PaperSize size = paperSize(paper);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, size.widthPt, size.heightPt);
    cairo_fill(cr);
    {
        Pen pen(cr);
        // Half of the spare room goes to each side: on US Letter (612 - 555) / 2 = 28.5 pt left
        // and (792 - 752) / 2 = 20 pt at the top.
        layOut(pen, page, (size.widthPt - kBlockWidth) / 2, (size.heightPt - kBlockHeight) / 2);
    }
    cairo_restore(cr);
}

// All three formats share one drawing path and differ in the surface and in how bytes gets filled:
// PDF and SVG stream into it through appendTo, while a PNG is encoded from the finished image.
core::Result<std::string> renderPage(const PageData& page, PageFormat format, Paper paper) {
    const PaperSize size = paperSize(paper);
    std::string bytes;
    cairo_surface_t* surface = nullptr;
    if (format == PageFormat::Pdf) {
        surface =
            cairo_pdf_surface_create_for_stream(appendTo, &bytes, size.widthPt, size.heightPt);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                       printableText(page.name).c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                       ("Tinta " + page.version).c_str());
    } else if (format == PageFormat::Svg) {
        surface =
            cairo_svg_surface_create_for_stream(appendTo, &bytes, size.widthPt, size.heightPt);
    } else {
        const PixelSize pixels = pngPixelSize(paper);
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
    }
    // Creation errors need no check here: on a failed surface Cairo returns a context in an error
    // state, on which drawing does nothing, and the status below reports it.
    cairo_t* cr = cairo_create(surface);
    // drawPage works in points, so the PNG's context is scaled by 150 / 72, about 2.08 pixels to
    // the point.
    if (format == PageFormat::Png) cairo_scale(cr, kPngPixelsPerInch / 72, kPngPixelsPerInch / 72);
    drawPage(cr, page, paper);
    // Taken before the context is destroyed, since its error state goes with it.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS && format == PageFormat::Png) {
        // Must come before the finish below: a finished surface can no longer be read.
        status = cairo_surface_write_to_png_stream(surface, appendTo, &bytes);
    }
    // Makes Cairo write whatever it still holds of a PDF or SVG, so bytes is complete only after
    // this call, and a write error may show up only in the surface's status.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return cairoFailed(status);
    return bytes;
}

// Reports no Cairo error: where drawing fails, the pixels keep what they held, at first the white
// fill. A width or height below 1 is raised to 1, so the image is never empty.
PageImage renderPageImage(const PageData& page, Paper paper, int width, int height) {
    PageImage image;
    image.width = std::max(width, 1);
    image.height = std::max(height, 1);
    image.pixels.assign(
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height),
        0xffffffffu);
    // Cairo draws straight into image.pixels without a copy, so the vector must not be resized or
    // freed before the surface is finished.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_ARGB32, image.width,
        image.height, image.width * 4);
    cairo_t* cr = cairo_create(surface);
    const PaperSize size = paperSize(paper);
    // The smaller ratio fits the whole sheet: for US Letter in 1000 x 1000 pixels it is min(1.634,
    // 1.263) = 1.263, so the sheet is about 773 pixels wide with some 114 left over on each side.
    const double scale = std::min(image.width / size.widthPt, image.height / size.heightPt);
    // Translating before scaling keeps these margins in pixels; the other way round they would be
    // scaled too.
    cairo_translate(cr, (image.width - size.widthPt * scale) / 2,
                    (image.height - size.heightPt * scale) / 2);
    cairo_scale(cr, scale, scale);
    drawPage(cr, page, paper);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return image;
}

// The page is rendered in memory first, so a drawing error returns before path is touched.
core::Status writePage(const std::filesystem::path& path, const PageData& page, PageFormat format,
                       Paper paper) {
    auto bytes = renderPage(page, format, paper);
    if (!bytes) return bytes.error();
    return files::writeFileSafely(path, bytes.value());
}

namespace {

std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), core::lowerAscii);
    return lower;
}

}  // namespace

// Only the bare word matches: ".pdf" with its dot, as extension() returns it, gives no format, so
// a caller with a file's extension must drop the dot first.
std::optional<PageFormat> parsePageFormat(std::string_view text) {
    const std::string lower = lowered(text);
    if (lower == "pdf") return PageFormat::Pdf;
    if (lower == "svg") return PageFormat::Svg;
    if (lower == "png") return PageFormat::Png;
    return std::nullopt;
}

std::string_view extension(PageFormat format) {
    switch (format) {
        case PageFormat::Pdf:
            return ".pdf";
        case PageFormat::Svg:
            return ".svg";
        case PageFormat::Png:
            return ".png";
    }
    // Reached only by a value that is none of the enumerators.
    return ".pdf";
}

std::optional<Paper> parsePaper(std::string_view text) {
    const std::string lower = lowered(text);
    if (lower == "a4") return Paper::A4;
    if (lower == "letter") return Paper::Letter;
    return std::nullopt;
}

// Cairo keeps this object's address as the callback's closure, so it lives on the heap behind
// m_state and must stay there as long as the surface does.
struct PdfCatalogue::State {
    Paper paper;
    std::function<bool(std::string_view)> sink;
    // Set at the first refusal and never cleared, so one failed write fails the catalogue for
    // good.
    bool sinkFailed = false;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    bool finished = false;
};

namespace {
// After one refusal the sink is not called again, even when Cairo tries to write more while
// finishing. The write error also puts the surface into an error state.
cairo_status_t toSink(void* closure, const unsigned char* data, unsigned int length) {
    auto* state = static_cast<PdfCatalogue::State*>(closure);
    if (state->sinkFailed) return CAIRO_STATUS_WRITE_ERROR;
    if (!state->sink({reinterpret_cast<const char*>(data), length})) {
        state->sinkFailed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

// The sink is stored before the surface is created, because from then on Cairo may call toSink
// with this state.
PdfCatalogue::PdfCatalogue(Paper paper, std::function<bool(std::string_view)> sink)
    : m_state(std::make_unique<State>()) {
    m_state->paper = paper;
    m_state->sink = std::move(sink);
    const PaperSize size = paperSize(paper);
    m_state->surface =
        cairo_pdf_surface_create_for_stream(toSink, m_state.get(), size.widthPt, size.heightPt);
    cairo_pdf_surface_set_metadata(m_state->surface, CAIRO_PDF_METADATA_CREATOR,
                                   ("Tinta " + std::string(tintaVersion())).c_str());
    m_state->cr = cairo_create(m_state->surface);
}

// Destroying a surface that finish() has not ended makes Cairo finish it here, so the sink can
// still be called and whatever it captured must still be alive. Nobody learns of an error at this
// point. m_state is freed only after this body, so toSink still finds its state.
PdfCatalogue::~PdfCatalogue() {
    cairo_destroy(m_state->cr);
    cairo_surface_destroy(m_state->surface);
}

core::Status PdfCatalogue::addPage(const PageData& page) {
    if (m_state->finished) return core::fail("The catalogue is finished already.");
    drawPage(m_state->cr, page, m_state->paper);
    // Emits the page and starts an empty one; without it the next light would be drawn over this
    // one.
    cairo_show_page(m_state->cr);
    // Tested before Cairo's status, so that a refusing sink gets its own message instead of
    // Cairo's general write error.
    if (m_state->sinkFailed) return core::fail("The catalogue cannot be written.");
    if (const cairo_status_t status = cairo_status(m_state->cr); status != CAIRO_STATUS_SUCCESS) {
        return cairoFailed(status);
    }
    // Only pages that got through without an error are counted.
    ++m_pages;
    return core::success();
}

// A second call writes nothing and returns success, so the result of the first call is the one
// that tells whether the file is whole.
core::Status PdfCatalogue::finish() {
    if (m_state->finished) return core::success();
    m_state->finished = true;
    // Writes the end of the PDF through toSink, so the sink can fail here even when each page went
    // well; hence the checks after it.
    cairo_surface_finish(m_state->surface);
    if (m_state->sinkFailed) return core::fail("The catalogue cannot be written.");
    if (const cairo_status_t status = cairo_surface_status(m_state->surface);
        status != CAIRO_STATUS_SUCCESS) {
        return cairoFailed(status);
    }
    return core::success();
}

}  // namespace tinta::report
