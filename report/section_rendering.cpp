// report/section_rendering.cpp: CIE 13.3 and TM-30-20, the colour vector
// graphic in TM-30's look and the hue-bin bars in its sixteen colours.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "report/sections.h"

namespace tinta::report {

// Takes the bin's number as printed, 1 ... 16, not the 0-based index used in the loops; callers
// therefore pass j + 1.
Rgb binColour(int bin) {
    // ANSI/IES TM-30-20's colours of the hue bins, as its calculator draws them.
    static constexpr unsigned kHex[metrics::kHueBins] = {
        0xe62828, 0xe74b4b, 0xfb812e, 0xffb529, 0xcbca46, 0x7eb94c, 0x41c06d, 0x009c7c,
        0x16bcb0, 0x00a4bf, 0x0085c3, 0x3b62aa, 0x4568ae, 0x6a4e85, 0x9d69a1, 0xa74f81};
    // A number outside the range gets the colour of the nearest end instead of reading past the
    // table.
    const unsigned hex = kHex[std::clamp(bin, 1, metrics::kHueBins) - 1];
    // Red is the top byte, green the middle and blue the lowest; each 0 ... 255 becomes the 0 ...
    // 1 that Cairo takes.
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}

namespace {

constexpr double kPi = std::numbers::pi;

// The middle of bin j (0 ... 15), the direction the chroma and hue shifts
// are measured along.
double binMiddle(int j) { return (22.5 * j + 11.25) * kPi / 180; }

// A stroked shaft with a filled triangle whose tip is at (x1, y1). Colour and line width are
// whatever the caller has set on the context.
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double head) {
    const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    // Without a length there is no direction to turn the head to, and the division below would be
    // by zero or nearly so.
    if (length < 1e-6) return;
    // The head is never longer than the shaft, and it is as wide as it is long. From (0, 0) to
    // (10, 0) with head 4.5 the base corners are (5.5, 2.25) and (5.5, -2.25).
    const double ux = dx / length, uy = dy / length, size = std::min(head, length);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - size * ux - size * 0.5 * uy, y1 - size * uy + size * 0.5 * ux);
    cairo_line_to(cr, x1 - size * ux + size * 0.5 * uy, y1 - size * uy - size * 0.5 * ux);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The colour vector graphic: the reference at radius 1, each bin's test
// mean at (1 + Rcs,h) along the bin's middle and Rhs,h across it.
void drawVectorGraphic(Pen& pen, const metrics::QualityMetrics& q, const Box& box,
                       Footnotes& notes) {
    cairo_t* cr = pen.cr();
    // The divisor leaves room around the circle: in a box 160 wide the radius is 50, the bin
    // numbers stand at 68 and the spokes end at 77.5, just inside the half width of 80.
    const double cx = box.x + box.w / 2, cy = box.y + box.h / 2, radius = box.w / 3.2;
    cairo_save(cr);
    // The wedges below have the box's full width as their radius, which reaches beyond the
    // corners; the clip trims them to a filled square.
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    cairo_clip(cr);
    for (int j = 0; j < metrics::kHueBins; ++j) {
        pen.colour(binColour(j + 1));
        cairo_move_to(cr, cx, cy);
        // Cairo's angles turn clockwise on the page because y points down. The negated angles and
        // the negative arc make the bins run counter-clockwise from the right, as hue angles do.
        cairo_arc_negative(cr, cx, cy, box.w, -22.5 * j * kPi / 180, -22.5 * (j + 1) * kPi / 180);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // A white veil over the wedges, densest in the middle. It ends at 0.72 of the width, slightly
    // beyond the corners of a square box at 0.707, so the fade covers the whole box.
    cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, box.w * 0.72);
    cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 1, 0.92);
    cairo_pattern_add_color_stop_rgba(fade, 0.55, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 0.25);
    cairo_set_source(cr, fade);
    cairo_paint(cr);
    // The context holds its own reference to the source, so the local one is given up here.
    cairo_pattern_destroy(fade);
    cairo_restore(cr);

    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.2);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.4);
    for (int j = 0; j < metrics::kHueBins; ++j) {
        // The spokes mark the borders between bins, at multiples of 22.5 degrees; the numbers and
        // the arrows use binMiddle, 11.25 degrees further on.
        const double a = 22.5 * j * kPi / 180;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 1.55 * radius * std::cos(a), cy - 1.55 * radius * std::sin(a));
    }
    cairo_stroke(cr);
    pen.colour(kInk);
    for (int j = 0; j < metrics::kHueBins; ++j) {
        const double a = binMiddle(j);
        pen.text(std::to_string(j + 1), cx + 1.36 * radius * std::cos(a),
                 cy - 1.36 * radius * std::sin(a) - 4, 7, Align::Centre, true);
    }
    // Without both sets of shifts only the background and the reference circle remain, with a dash
    // in the middle whose footnote gives the reason.
    if (!q.rcsH || !q.rhsH) {
        pen.text(valueOrDash(std::nullopt, 0, q.reason, notes), cx, cy - 6, 10, Align::Centre);
        return;
    }
    // A bin without samples has no test mean: the polygon goes past it.
    std::array<double, metrics::kHueBins> tx{}, ty{};
    // Tells which entries of tx and ty are real. The others stay at 0, 0, the corner of the page,
    // and must not be drawn.
    std::array<bool, metrics::kHueBins> held{};
    for (int j = 0; j < metrics::kHueBins; ++j) {
        const auto k = static_cast<std::size_t>(j);
        if (!(*q.rcsH)[k] || !(*q.rhsH)[k]) continue;
        held[k] = true;
        const double a = binMiddle(j);
        // The chroma shift is in percent and the hue shift is a plain fraction, so only the first
        // is divided. A chroma shift of 10 with no hue shift puts the point at 1.1 radii.
        const double along = 1 + *(*q.rcsH)[k] / 100;
        const double across = *(*q.rhsH)[k];
        // Turns (along, across) by the bin's angle: along points outwards, and a positive across
        // moves the point counter-clockwise. The minus in the next line is again for y pointing
        // down.
        tx[k] = cx + radius * (along * std::cos(a) - across * std::sin(a));
        ty[k] = cy - radius * (along * std::sin(a) + across * std::cos(a));
    }
    cairo_set_source_rgb(cr, 0.85, 0.0, 0.0);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    bool started = false;
    for (std::size_t j = 0; j < tx.size(); ++j) {
        if (!held[j]) continue;
        // The polygon begins at the first bin that has a mean, which need not be bin 1.
        if (!started) {
            cairo_move_to(cr, tx[j], ty[j]);
            started = true;
        } else {
            cairo_line_to(cr, tx[j], ty[j]);
        }
    }
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.1);
    for (int j = 0; j < metrics::kHueBins; ++j) {
        if (!held[static_cast<std::size_t>(j)]) continue;
        const double a = binMiddle(j);
        const Rgb c = binColour(j + 1);
        pen.colour({c.r * 0.7, c.g * 0.7, c.b * 0.7});
        // From the reference circle at the bin's middle to the test mean, in a darker shade of the
        // bin's colour. The arrows come after the polygon and so lie over it.
        arrow(cr, cx + radius * std::cos(a), cy - radius * std::sin(a),
              tx[static_cast<std::size_t>(j)], ty[static_cast<std::size_t>(j)], 4.5);
    }
}

// Sixteen bars from zero, in the bins' colours, on a scale of lo ... hi.
void drawBinBars(Pen& pen, const std::string& sub, const std::string& unit,
                 const std::optional<metrics::HueBinValues>& values, double lo, double hi,
                 int decimals, double factor, const Box& box, const std::string& reason,
                 Footnotes& notes) {
    cairo_t* cr = pen.cr();
    pen.colour(kInk);
    const double w = pen.subscripted("R", sub, box.x, box.y, 8, true);
    pen.text(unit, box.x + w + 3, box.y, 7.5);
    // The insets hold the tick numbers on the left (26), the heading above (14) and the bin
    // numbers below (the remaining 9 of the 23).
    const Box plot{box.x + 26, box.y + 14, box.w - 26, box.h - 23};
    // The lo and hi passed in are the least range shown; values beyond them widen it but nothing
    // narrows it. A chroma shift of 55 turns -40 ... 40 into -40 ... 55. This has to happen before
    // y is used, because y captures both by reference.
    if (values) {
        for (const std::optional<double>& v : *values) {
            if (!v) continue;
            lo = std::min(lo, *v * factor);
            hi = std::max(hi, *v * factor);
        }
    }
    // Maps lo to the bottom of the plot and hi to its top, so hi must be greater than lo. On 0 ...
    // 100 and a height of 60, the value 25 lies 15 points above the bottom.
    auto y = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.h; };
    pen.colour(kGrey);
    cairo_set_line_width(cr, 0.4);
    const Ticks ticks = niceTicks(lo, hi, 4);
    for (int i = 0; i < ticks.count; ++i) {
        const double t = ticks.first + ticks.step * i;
        // Decimals appear only while the step is below 1: -0.4 ... 0.4 is labelled in tenths, but
        // a range widened until its step reaches 1 gets whole numbers.
        pen.text(fixed(t, decimals > 0 && ticks.step < 1 ? decimals : 0), plot.x - 3, y(t) - 4, 6,
                 Align::Right);
        pen.colour(kRule);
        cairo_move_to(cr, plot.x, y(t));
        cairo_line_to(cr, plot.right(), y(t));
        cairo_stroke(cr);
        pen.colour(kGrey);
    }
    const double slot = plot.w / metrics::kHueBins;
    for (int j = 0; j < metrics::kHueBins; ++j) {
        const double x = plot.x + slot * j;
        // An empty bin gets a dash at the zero line instead of a bar, since a bar of no height
        // would read as a value of 0. The reason names the bin, so each empty bin has its own
        // footnote, shared by the charts that show it.
        if (values && !(*values)[static_cast<std::size_t>(j)]) {
            pen.colour(kGrey);
            pen.text("\u2013" + notes.mark("hue bin " + std::to_string(j + 1) +
                                           " holds none of the colour samples"),
                     x + slot / 2, y(std::clamp(0.0, lo, hi)) - 8, 6, Align::Centre);
        } else if (values) {
            const double v = *(*values)[static_cast<std::size_t>(j)] * factor;
            // Bars start at zero, or at the nearer end of the scale should zero lie outside it.
            const double base = y(std::clamp(0.0, lo, hi));
            pen.colour(binColour(j + 1));
            // A rectangle needs its upper edge and a height, whichever way the bar points. For -10
            // on -40 ... 40 and a height of 80, it starts at the zero line and hangs down 10
            // points.
            cairo_rectangle(cr, x + slot * 0.12, std::min(base, y(v)), slot * 0.76,
                            std::abs(base - y(v)));
            cairo_fill(cr);
        }
        pen.colour(kGrey);
        pen.text(std::to_string(j + 1), x + slot / 2, plot.bottom() + 1, 5.5, Align::Centre);
    }
    // The grid and bin numbers are still drawn when the whole set is missing; only the bars give
    // way to one dash with its footnote.
    if (!values) {
        pen.colour(kInk);
        pen.text(valueOrDash(std::nullopt, 0, reason, notes), plot.x + plot.w / 2,
                 plot.y + plot.h / 2 - 5, 8, Align::Centre);
    }
}

void bigFigure(Pen& pen, const std::string& sub, const std::string& value, double x, double y) {
    pen.colour(kGrey);
    pen.subscripted("R", sub, x, y, 9);
    pen.colour(kInk);
    pen.text(value, x, y + 10, 16, Align::Left, true);
}

}  // namespace

// From left to right: the vector graphic in a square of the height left under the title, a column
// of single figures, and three bar charts stacked in the remaining width. Footnotes are numbered
// in the order of these calls, so moving one can renumber the marks.
void drawTm30(Pen& pen, const PageData& page, const Box& box, Footnotes& notes) {
    const double below = pen.title("ANSI/IES TM-30-20", box);
    const auto& q = page.quality;
    const double side = box.bottom() - below;
    drawVectorGraphic(pen, q, {box.x, below + 2, side - 2, side - 2}, notes);

    const double fx = box.x + side + 8;
    bigFigure(pen, "f", valueOrDash(q.rf, 0, q.reason, notes), fx, below + 4);
    bigFigure(pen, "g", valueOrDash(q.rg, 0, q.reason, notes), fx, below + 42);
    double y = below + 80;
    {
        pen.colour(kGrey);
        pen.subscripted("R", "f,skin", fx, y, 8);
        pen.colour(kInk);
        pen.text(valueOrDash(q.rfSkin, 0, q.reason, notes), fx, y + 9, 12, Align::Left, true);
        y += 30;
    }
    {
        pen.colour(kGrey);
        pen.text("Annex E", fx, y, 7.5);
        y += 10;
        static constexpr const char* kPriorities[] = {"Preference", "Vividness", "Fidelity"};
        static constexpr char kLetters[] = {'P', 'V', 'F'};
        for (int i = 0; i < 3; ++i) {
            std::string level;
            // Two cases that must stay apart: no Annex E result at all gives a dash with the
            // reason, while a result that meets no level of a priority gives "none". A met level 2
            // for preference reads "P2".
            if (!q.annexE) {
                level = valueOrDash(std::nullopt, 0, q.reason, notes);
            } else {
                const std::optional<int> met = i == 0   ? q.annexE->preference
                                               : i == 1 ? q.annexE->vividness
                                                        : q.annexE->fidelity;
                level = met ? std::string(1, kLetters[i]) + std::to_string(*met) : "none";
            }
            pen.colour(kGrey);
            pen.text(kPriorities[i], fx, y, 6.5);
            pen.colour(kInk);
            pen.text(level, fx + 56, y, 6.5, Align::Right, true);
            y += 8.5;
        }
    }

    // The figures' column is 64 points wide, and the charts share the height equally.
    const double bx = fx + 64, bw = box.right() - bx, bh = (box.bottom() - below) / 3;
    drawBinBars(pen, "f,h", "", q.rfH, 0, 100, 0, 1, {bx, below, bw, bh}, q.reason, notes);
    // The shifts are in percent already, as the division by 100 in drawVectorGraphic shows, so the
    // factor is 1 here too.
    drawBinBars(pen, "cs,h", "in %", q.rcsH, -40, 40, 0, 1, {bx, below + bh, bw, bh}, q.reason,
                notes);
    drawBinBars(pen, "hs,h", "", q.rhsH, -0.4, 0.4, 1, 1, {bx, below + 2 * bh, bw, bh}, q.reason,
                notes);
}

void drawCie13(Pen& pen, const PageData& page, const Box& box, Footnotes& notes) {
    const double below = pen.title("CIE 13.3 colour rendering", box);
    const auto& q = page.quality;
    cairo_t* cr = pen.cr();
    bigFigure(pen, "a", valueOrDash(q.ra, 0, q.reason, notes), box.x, below + 2);

    const Box plot{box.x + 80, below + 4, box.w - 80, box.bottom() - below - 16};
    // The scale starts at 0 and goes lower only for negative indices, in steps of 20: a lowest
    // value of -37 gives floor(-1.85) * 20 = -40.
    double lo = 0;
    if (q.r) {
        for (const double v : *q.r) lo = std::min(lo, std::floor(v / 20) * 20);
    }
    // A fixed top is enough, as a CIE 13.3 index is 100 less a multiple of a colour difference.
    const double hi = 100;
    auto y = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.h; };
    cairo_set_line_width(cr, 0.4);
    const Ticks ticks = niceTicks(lo, hi, 3);
    for (int i = 0; i < ticks.count; ++i) {
        const double t = ticks.first + ticks.step * i;
        pen.colour(kRule);
        cairo_move_to(cr, plot.x, y(t));
        cairo_line_to(cr, plot.right(), y(t));
        cairo_stroke(cr);
        pen.colour(kGrey);
        pen.text(fixed(t, 0), plot.x - 3, y(t) - 4, 6, Align::Right);
    }
    const double slot = plot.w / metrics::kTcsCount;
    for (int i = 0; i < metrics::kTcsCount; ++i) {
        const double x = plot.x + slot * i;
        // The loop counts from 0, so 8 is R9; its bar, value and label are set apart by the accent
        // colour and bold type.
        const bool r9 = i == 8;
        if (q.r) {
            const double v = (*q.r)[static_cast<std::size_t>(i)];
            pen.colour(r9 ? kAccent : Rgb{0.45, 0.55, 0.7});
            // The bars start at zero, which is above the bottom of the plot once an index is
            // negative; such a bar hangs down from the zero line.
            const double base = y(0);
            cairo_rectangle(cr, x + slot * 0.15, std::min(base, y(v)), slot * 0.7,
                            std::abs(base - y(v)));
            cairo_fill(cr);
            pen.colour(r9 ? kAccent : kInk);
            // The value stands over the upper end of the bar, which for a negative index is the
            // zero line and not the tip of the bar.
            pen.text(fixed(v, 0), x + slot / 2, std::min(base, y(v)) - 8, 6, Align::Centre, r9);
        }
        pen.colour(r9 ? kAccent : kGrey);
        pen.text("R" + std::to_string(i + 1), x + slot / 2, plot.bottom() + 2, 6.5, Align::Centre,
                 r9);
    }
    if (!q.r) {
        pen.colour(kInk);
        pen.text(valueOrDash(std::nullopt, 0, q.reason, notes), plot.x + plot.w / 2,
                 plot.y + plot.h / 2 - 5, 8, Align::Centre);
    }
}

}  // namespace tinta::report
