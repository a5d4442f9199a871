// report/pen.cpp
#include "report/pen.h"

#include <cmath>
#include <numbers>

#include "core/display_format.h"
#include "core/utf8.h"

namespace tinta::report {

// cr is borrowed and must outlive the Pen; the layout and the font description are the Pen's own.
Pen::Pen(cairo_t* cr)
    : m_cr(cr), m_layout(pango_cairo_create_layout(cr)), m_font(pango_font_description_new()) {
    pango_font_description_set_family(m_font, "DejaVu Sans");
    // Unhinted metrics, so the page is laid out alike at every scale and in
    // every format.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Pango copies the options, so they can be destroyed straight away. The layout was made before
    // its context changed and must be told so below, or it could keep measurements made with the
    // old options.
    pango_cairo_context_set_font_options(pango_layout_get_context(m_layout), options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(m_layout);
}

Pen::~Pen() {
    pango_font_description_free(m_font);
    g_object_unref(m_layout);
}

void Pen::colour(Rgb rgb) const { cairo_set_source_rgb(m_cr, rgb.r, rgb.g, rgb.b); }

// Gives Pango and the PDF title valid UTF-8 without ASCII control characters. A byte that starts
// no valid character becomes U+FFFD and only that byte is skipped, so the text after it survives.
// Tabs and line feeds become spaces, which also keeps a name on one line.
std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = core::utf8Length(text);
        if (length == 0) {
            out += "\uFFFD";
            text.remove_prefix(1);
            continue;
        }
        const auto first = static_cast<unsigned char>(text[0]);
        if (length == 1 && (first < 0x20 || first == 0x7f)) {
            out += ' ';
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

// Puts the layout into a known state for each text, clearing the wrap width and attributes of an
// earlier one. The absolute size is in the context's own units, here points, so no screen
// resolution enters: 9.5 becomes 9.5 * 1024 Pango units.
void Pen::set(std::string_view utf8, double sizePt, bool bold) {
    pango_font_description_set_absolute_size(m_font, sizePt * PANGO_SCALE);
    pango_font_description_set_weight(m_font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(m_layout, m_font);
    pango_layout_set_width(m_layout, -1);
    pango_layout_set_attributes(m_layout, nullptr);
    const std::string text = printableText(utf8);
    pango_layout_set_text(m_layout, text.data(), static_cast<int>(text.size()));
}

// Leaves the text set in the layout; text() and upright() rely on this and show it without setting
// it again.
double Pen::width(std::string_view utf8, double sizePt, bool bold) {
    set(utf8, sizePt, bold);
    int w = 0, h = 0;
    pango_layout_get_size(m_layout, &w, &h);
    return static_cast<double>(w) / PANGO_SCALE;
}

// y is the top of the line, not its baseline. Returns the width drawn, so that a caller can go on
// to the right of it.
double Pen::text(std::string_view utf8, double x, double y, double sizePt, Align align, bool bold) {
    const double w = width(utf8, sizePt, bold);
    // For x = 100 and a width of 30 the text starts at 100, 85 or 70 for left, centre and right.
    const double left = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
    cairo_move_to(m_cr, left, y);
    pango_cairo_update_layout(m_cr, m_layout);
    pango_cairo_show_layout(m_cr, m_layout);
    // Drops the current point left by the move, so it cannot become part of a path drawn later.
    cairo_new_path(m_cr);
    return w;
}

// Wraps at words, and inside a word only where it is wider than the line. Returns the height used,
// for placing what follows.
double Pen::paragraph(std::string_view utf8, double x, double y, double widthPt, double sizePt) {
    set(utf8, sizePt, false);
    pango_layout_set_width(m_layout, static_cast<int>(widthPt * PANGO_SCALE));
    pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
    int w = 0, h = 0;
    pango_layout_get_size(m_layout, &w, &h);
    cairo_move_to(m_cr, x, y);
    pango_cairo_update_layout(m_cr, m_layout);
    pango_cairo_show_layout(m_cr, m_layout);
    cairo_new_path(m_cr);
    pango_layout_set_width(m_layout, -1);
    return static_cast<double>(h) / PANGO_SCALE;
}

double Pen::subscripted(std::string_view base, std::string_view sub, double x, double y,
                        double sizePt, bool bold) {
    const double w = text(base, x, y, sizePt, Align::Left, bold);
    return w +
           text(sub, x + w + sizePt * 0.03, y + sizePt * 0.45, sizePt * 0.62, Align::Left, bold);
}

// The text reads from bottom to top with its middle at (x, y): the origin moves there, turns a
// quarter left, and the text is set half its width and height back.
void Pen::upright(std::string_view utf8, double x, double y, double sizePt) {
    const double w = width(utf8, sizePt);
    int pw = 0, ph = 0;
    pango_layout_get_size(m_layout, &pw, &ph);
    const double h = static_cast<double>(ph) / PANGO_SCALE;
    cairo_save(m_cr);
    cairo_translate(m_cr, x, y);
    cairo_rotate(m_cr, -std::numbers::pi / 2);
    cairo_move_to(m_cr, -w / 2, -h / 2);
    pango_cairo_update_layout(m_cr, m_layout);
    pango_cairo_show_layout(m_cr, m_layout);
    cairo_new_path(m_cr);
    cairo_restore(m_cr);
    // Once the rotation is undone, the layout must be matched to the context again, since width()
    // measures without doing so itself.
    pango_cairo_update_layout(m_cr, m_layout);
}

// Returns the y where the content may start: for a box at 48 the rule lies at 62 and the content
// begins at 66. The colour is left at kRule, so the caller must set its own before drawing text.
double Pen::title(std::string_view utf8, const Box& box) {
    colour(kInk);
    text(utf8, box.x, box.y, 9.5, Align::Left, true);
    colour(kRule);
    cairo_set_line_width(m_cr, 0.6);
    cairo_move_to(m_cr, box.x, box.y + 14);
    cairo_line_to(m_cr, box.right(), box.y + 14);
    cairo_stroke(m_cr);
    return box.y + 18;
}

// A missing, infinite or NaN value prints as an en dash. The pattern has one zero for each
// decimal: 2 gives "0.00", and 0 or less gives "0".
std::string fixed(std::optional<double> value, int decimals) {
    if (!value || !std::isfinite(*value)) return "\u2013";
    std::string pattern = "0";
    if (decimals > 0) pattern += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return core::formatDisplay(*value, pattern);
}

}  // namespace tinta::report
