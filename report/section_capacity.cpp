// report/section_capacity.cpp: the Color Rendering Capacity, with the nine
// gamut outlines in the u*v* plane and the solid as the window first shows it.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "report/sections.h"

namespace tinta::report {
namespace {

// Level 1 (L* = 10) dark to level 9 (L* = 90) light.
constexpr Rgb kLevelColours[core::kLevels] = {
    {0.267, 0.004, 0.329}, {0.278, 0.176, 0.482}, {0.231, 0.322, 0.545},
    {0.173, 0.447, 0.557}, {0.129, 0.569, 0.549}, {0.157, 0.682, 0.502},
    {0.369, 0.788, 0.384}, {0.678, 0.863, 0.188}, {0.902, 0.780, 0.000}};

// Half the width of the u*v* plot, in u*v* units: the largest absolute coordinate of all the
// outlines, rounded up to a multiple of 50 and never less than 50.
double gamutReach(const core::GamutStore& store) {
    int reach = 0;
    for (std::size_t level = 0; level < static_cast<std::size_t>(core::kLevels); ++level) {
        // The stored count is held to 0 ... kSlots, since it bounds the index into the fixed slots
        // of the level; the drawing loops below do the same.
        const int count = std::clamp<int>(store.count[level], 0, core::kSlots);
        for (std::size_t p = 0; p < static_cast<std::size_t>(count); ++p) {
            reach = std::max({reach, std::abs(int{store.GamutU[level][p]}),
                              std::abs(int{store.GamutV[level][p]})});
        }
    }
    // A reach of 120 gives ceil(2.4) * 50 = 150. With no points at all the result is 50, so
    // drawOutlines never divides by zero when it forms its scale. The divisor is 50.0 because an
    // integer division would drop the fraction before ceil sees it.
    return std::max(50.0, std::ceil(reach / 50.0) * 50);
}

// Draws in layers: grid, frame and numbers first, then the outlines clipped to the frame, then the
// legend to the right of the square. The legend lies outside the square, so the caller has to
// leave room for it there.
void drawOutlines(Pen& pen, const core::GamutStore& store, const Box& box) {
    cairo_t* cr = pen.cr();
    const double reach = gamutReach(store);
    const double side = std::min(box.w, box.h);
    const Box plot{box.x, box.y, side, side};
    // The origin is the middle of the square, and scale is points per u*v* unit: a side of 120
    // with a reach of 150 gives 0.4, which puts u* = 100 at 40 points right of the centre.
    const double cx = plot.x + side / 2, cy = plot.y + side / 2, scale = side / (2 * reach);

    cairo_set_line_width(cr, 0.4);
    pen.colour(kRule);
    // The ticks serve both directions, as the plot is symmetric. A reach of 150 asks for steps of
    // at least 75 and gets 100, hence lines at -100, 0 and 100.
    const Ticks ticks = niceTicks(-reach, reach, 4);
    for (int i = 0; i < ticks.count; ++i) {
        const double t = ticks.first + ticks.step * i;
        cairo_move_to(cr, cx + t * scale, plot.y);
        cairo_line_to(cr, cx + t * scale, plot.bottom());
        cairo_move_to(cr, plot.x, cy - t * scale);
        cairo_line_to(cr, plot.right(), cy - t * scale);
    }
    cairo_stroke(cr);
    pen.colour(kGrey);
    cairo_set_line_width(cr, 0.7);
    cairo_rectangle(cr, plot.x, plot.y, side, side);
    cairo_stroke(cr);
    for (int i = 0; i < ticks.count; ++i) {
        const double t = ticks.first + ticks.step * i;
        // The centre lines and the frame's own edges get no number. At the smallest reach, 50, the
        // ticks are -50, 0 and 50, so no number is written at all.
        if (t == 0 || std::abs(t) == reach) continue;
        pen.text(fixed(t, 0), cx + t * scale, plot.bottom() + 1, 6, Align::Centre);
        pen.text(fixed(t, 0), plot.x - 2, cy - t * scale - 4, 6, Align::Right);
    }
    pen.text("u*", plot.right() - 2, plot.bottom() + 1, 7, Align::Right);
    pen.text("v*", plot.x - 2, plot.y, 7, Align::Right);

    // The clip holds until the matching restore; without that restore the legend, which lies right
    // of the frame, would be cut away.
    cairo_save(cr);
    cairo_rectangle(cr, plot.x, plot.y, side, side);
    cairo_clip(cr);
    cairo_set_line_width(cr, 0.9);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (std::size_t level = 0; level < static_cast<std::size_t>(core::kLevels); ++level) {
        const int count = std::clamp<int>(store.count[level], 0, core::kSlots);
        if (count == 0) continue;
        for (std::size_t p = 0; p < static_cast<std::size_t>(count); ++p) {
            const double x = cx + store.GamutU[level][p] * scale;
            // Cairo's y grows downwards, so v* is subtracted to make it point up.
            const double y = cy - store.GamutV[level][p] * scale;
            if (p == 0) {
                cairo_move_to(cr, x, y);
            } else {
                cairo_line_to(cr, x, y);
            }
        }
        // Joins the last point to the first. Each level is stroked by itself because each has its
        // own colour.
        cairo_close_path(cr);
        pen.colour(kLevelColours[level]);
        cairo_stroke(cr);
    }
    cairo_restore(cr);

    // The legend beside the plot, L* 90 at the top.
    const double lx = plot.right() + 8;
    double ly = plot.y + 2;
    pen.colour(kInk);
    pen.text("L*", lx, ly, 7, Align::Left, true);
    ly += 11;
    // Levels count from 1 here and array entries from 0, hence level - 1; level 9 comes first and
    // is labelled 90.
    for (int level = core::kLevels; level >= 1; --level) {
        pen.colour(kLevelColours[level - 1]);
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, lx, ly + 4.5);
        cairo_line_to(cr, lx + 10, ly + 4.5);
        cairo_stroke(cr);
        pen.colour(kInk);
        pen.text(std::to_string(10 * level), lx + 13, ly, 7);
        ly += 10;
    }
}

// View 1 of the turning solid, as the window draws it: the L*, u* and v*
// axes in red, a dot per ten L*, the labels, and the nine outlines in dark
// red, in the window's report units (x -240 ... 240, y -85 ... 380, up).
void drawSolid(Pen& pen, const core::ViewSet& views, const Box& box) {
    cairo_t* cr = pen.cr();
    constexpr double kLeft = -240, kRight = 240, kTop = 380, kBottom = -85;
    // One scale for both directions keeps the solid's proportions; the smaller ratio makes the
    // whole 480 by 465 unit range fit. A box 170 wide allows at most 170 / 480 = 0.354 points per
    // unit.
    const double scale = std::min(box.w / (kRight - kLeft), box.h / (kTop - kBottom));
    // The origin sits 380 units below the top of the box, so y = 380 falls exactly on that top,
    // and x = 0 is the middle of the box.
    const double ox = box.x + box.w / 2, oy = box.y + (kTop)*scale;
    auto px = [&](double x) { return ox + x * scale; };
    auto py = [&](double y) { return oy - y * scale; };
    const std::size_t j = 0;

    cairo_set_line_width(cr, 0.6);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_move_to(cr, px(0), py(380));
    cairo_line_to(cr, px(0), py(0));
    // The u* and v* axes are one line through the origin: in from the end of u*, out to the end of
    // v*.
    cairo_move_to(cr, px(views.UAxisX[j]), py(views.UAxisY[j]));
    cairo_line_to(cr, px(0), py(0));
    cairo_line_to(cr, px(views.VAxisX[j]), py(views.VAxisY[j]));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.75, 0, 0);
    for (int i = 0; i <= 10; ++i) {
        // Ten L* are 24 units, so L* = 100 is at 240 while the axis runs on to 380. Filling after
        // each dot empties the path; otherwise the next arc would be joined to it by a line.
        cairo_arc(cr, px(0), py(24.0 * i), 1.1, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    pen.text("u*", px(views.UAxisX[j]), py(views.UAxisY[j]) - 9, 6.5, Align::Centre, true);
    pen.text("v*", px(views.VAxisX[j]), py(views.VAxisY[j]) - 9, 6.5, Align::Centre, true);
    pen.text("L*", px(0) + 3, py(380) - 2, 6.5, Align::Left, true);

    cairo_set_source_rgb(cr, 0.5, 0, 0);
    cairo_set_line_width(cr, 0.5);
    for (std::size_t level = 0; level < static_cast<std::size_t>(core::kLevels); ++level) {
        const int count = std::clamp<int>(views.count[j][level], 0, core::kSlots);
        if (count == 0) continue;
        // The first point is read outside the loop, which is allowed only because empty levels
        // were skipped above.
        cairo_move_to(cr, px(views.ViewX[j][level][0]), py(views.ViewY[j][level][0]));
        for (std::size_t p = 1; p < static_cast<std::size_t>(count); ++p) {
            cairo_line_to(cr, px(views.ViewX[j][level][p]), py(views.ViewY[j][level][p]));
        }
        cairo_close_path(cr);
    }
    // One stroke serves all the outlines: each level starts with its own move, so closed outlines
    // are not linked to each other.
    cairo_stroke(cr);
}

}  // namespace

// Three columns: the outlines in a square as high as the space allows, the solid in 170 points,
// the figures in the last 128 points. The 40 points between the first two hold the legend that
// drawOutlines puts beside its square.
void drawCapacity(Pen& pen, const PageData& page, const Box& box, Footnotes& notes) {
    const double below = pen.title("Color Rendering Capacity", box);
    const double h = box.bottom() - below - 10;
    drawOutlines(pen, page.store, {box.x + 20, below + 4, h, h});
    drawSolid(pen, page.views, {box.x + 20 + h + 40, below + 2, 170, h + 6});

    // The figures, right.
    const double x = box.right() - 128, valueX = box.right();
    double y = below + 2;
    pen.colour(kInk);
    pen.text("Capacity", x, y, 9);
    pen.text(fixed(page.summary.capacity, 2), valueX, y - 2, 14, Align::Right, true);
    y += 18;
    // This row takes up height only when there is a value, so the rows below move up without it.
    if (page.capacity1nm) {
        pen.text("Capacity at 1 nm", x, y, 8);
        pen.text(fixed(*page.capacity1nm, 2), valueX, y, 8, Align::Right, true);
        y += 12;
    }
    pen.text("Volume", x, y, 8);
    pen.text(fixed(page.summary.volume, 0), valueX, y, 8, Align::Right, true);
    y += 14;
    pen.colour(kGrey);
    pen.text("L*", x, y, 7.5);
    pen.text("gamut area", valueX, y, 7.5, Align::Right);
    y += 10;
    for (int level = core::kLevels; level >= 1; --level) {
        pen.colour(kGrey);
        pen.text(std::to_string(10 * level), x, y, 7.5);
        pen.colour(kInk);
        std::string area = fixed(page.summary.area[static_cast<std::size_t>(level - 1)], 0);
        // Bit level - 1 of collapsed belongs to the level: for L* 30 (level 3) it is bit 2. The
        // mark goes before the number so that the digits stay flush right with the other rows.
        // Several folded levels share one footnote, as the reason is the same text each time.
        if ((page.summary.collapsed >> (level - 1) & 1u) != 0) {
            area = notes.mark("the gamut at this L* folds onto a line: its area is taken as 0") +
                   " " + area;
        }
        pen.text(area, valueX, y, 7.5, Align::Right);
        y += 9.5;
    }
    pen.colour(kGrey);
    pen.text("1.00: the volume of the", x, y + 2, 6);
    pen.text("equi-energy light", x, y + 9, 6);
}

}  // namespace tinta::report
