// report/sections.cpp: the head, the spectrum, the colorimetry and the foot.
#include "report/sections.h"

#include <algorithm>
#include <cmath>

namespace tinta::report {

// The number in superscript digits, one string per decimal digit: 12 gives a raised 1 and a raised
// 2. The parameter is unsigned, so no minus sign can reach the table lookup. drawSpectrum uses it
// for powers of ten as well.
std::string Footnotes::markOf(std::size_t number) {
    static constexpr const char* kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                              "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string mark;
    for (const char digit : std::to_string(number)) mark += kDigits[digit - '0'];
    return mark;
}

// Returns the mark for a reason and records the reason on first use. The same text always gets the
// same number, its position in m_notes counted from 1. Notes are only appended here, so marks
// already drawn stay right.
std::string Footnotes::mark(const std::string& reason) {
    const auto found = std::find(m_notes.begin(), m_notes.end(), reason);
    if (found != m_notes.end())
        return markOf(static_cast<std::size_t>(found - m_notes.begin()) + 1);
    m_notes.push_back(reason);
    return markOf(m_notes.size());
}

std::string valueOrDash(std::optional<double> value, int decimals, const std::string& reason,
                        Footnotes& notes) {
    // Infinite and not-a-number results count as missing, so they never reach the page as figures.
    if (value && std::isfinite(*value)) return fixed(value, decimals);
    // The footnote always has words: an empty reason is replaced by a general one.
    return "\u2013" + notes.mark(reason.empty() ? "not defined for this light" : reason);
}

// Ticks at multiples of 1, 2 or 5 times a power of ten inside lo ... hi, with count as the wished
// number of intervals. For 0 ... 100 and 5 the least step is 20, which is taken as it is and gives
// six ticks.
Ticks niceTicks(double lo, double hi, int count) {
    Ticks ticks;
    const double span = hi - lo;
    // Written as a negation so that a span that is not a number is caught along with an empty or
    // reversed one. The answer is then a single tick at lo, with a step of 1 that callers can
    // still divide by.
    if (!(span > 0) || !std::isfinite(span)) return {lo, 1, 1};
    const double raw = span / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Takes the first step not below the raw one, so there are no more intervals than asked for.
    // The factor 10 covers raw steps above 5 times the power: 75 becomes 100.
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        ticks.step = factor * power;
        if (ticks.step >= raw) break;
    }
    // The first multiple of the step at or above lo. The tiny allowance, here and in the count,
    // keeps a tick that lies exactly on an end from being lost to rounding.
    ticks.first = std::ceil(lo / ticks.step - 1e-9) * ticks.step;
    ticks.count = static_cast<int>(std::floor((hi - ticks.first) / ticks.step + 1e-9)) + 1;
    return ticks;
}

namespace {

// 5, 2.5 or 0.33: a step with the decimals it needs, up to two.
std::string stepText(double nm) {
    // Tries none, then one decimal, and takes the first that shows the step within a small
    // tolerance. 2.5 fails as a whole number and passes with one decimal; 0.33 fails both and gets
    // two.
    for (int decimals = 0; decimals < 2; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        if (std::abs(std::round(nm * scale) - nm * scale) < 1e-3) return fixed(nm, decimals);
    }
    return fixed(nm, 2);
}

}  // namespace

void drawHead(Pen& pen, const PageData& page, const Box& box) {
    pen.colour(kInk);
    pen.text(page.name.empty() ? "(no name)" : page.name, box.x, box.y, 17, Align::Left, true);
    pen.colour(kGrey);
    pen.text("Tinta " + page.version, box.right(), box.y + 2, 8, Align::Right);
    pen.text(page.date, box.right(), box.y + 12, 8, Align::Right);
    // The line is built from the parts that are known, and each optional part brings its own
    // separator, so a missing one leaves no stray dot. Only the quantity has a substitute text.
    std::string line = page.file.empty() ? std::string() : page.file + "  \u00b7  ";
    line += page.quantity.empty() ? std::string("relative spectral power") : page.quantity;
    if (!page.unit.empty()) line += " in " + page.unit;
    if (page.stepNm > 0) line += "  \u00b7  measured every " + stepText(page.stepNm) + " nm";
    if (!page.meter.empty()) line += "  \u00b7  meter " + page.meter;
    pen.colour(kInk);
    pen.text(line, box.x, box.y + 24, 8);
    pen.colour(kRule);
    cairo_set_line_width(pen.cr(), 1);
    cairo_move_to(pen.cr(), box.x, box.bottom() - 2);
    cairo_line_to(pen.cr(), box.right(), box.bottom() - 2);
    cairo_stroke(pen.cr());
}

namespace {

// The chart's frame: x from 380 to 780 nm, y from 0 to top.
struct Frame {
    Box plot;
    double top;
    // Linear over 400 nm: 580 nm falls on the middle of the plot. Wavelengths outside the range
    // are not held back here, so the curve needs its clip.
    [[nodiscard]] double x(double nm) const { return plot.x + (nm - 380) / 400 * plot.w; }
    [[nodiscard]] double y(double value) const {
        // Negative values are drawn on the axis, and values above top stop at 5 % over the plot,
        // which bounds every y handed to Cairo.
        return plot.bottom() - std::clamp(value / top, 0.0, 1.05) * plot.h;
    }
};

// The largest of the band means and the measured values, so both fit the same axis. It starts from
// 0, so a spectrum with nothing positive returns 0.
double highest(const PageData& page) {
    double top = 0;
    for (const float value : page.bands) top = std::max(top, static_cast<double>(value));
    for (const float value : page.curveValues) {
        if (std::isfinite(value)) top = std::max(top, static_cast<double>(value));
    }
    return top;
}

}  // namespace

void drawSpectrum(Pen& pen, const PageData& page, const Box& box) {
    const double below = pen.title("Spectrum", box);
    cairo_t* cr = pen.cr();
    const double peak = highest(page);
    // A spectrum without a positive value gets an axis up to 1, because the later divisions and
    // logarithms need a top above zero.
    const double reach = peak > 0 ? peak : 1;
    Ticks ticks = niceTicks(0, reach, 5);
    // The axis ends on a full tick at or above the peak, so the tick count from niceTicks is
    // worked out anew. A peak of 0.87 has a step of 0.2 and ticks up to 0.8; top becomes 1.0 and
    // the count 6.
    const double top = std::ceil(reach / ticks.step - 1e-9) * ticks.step;
    ticks.count = static_cast<int>(std::lround(top / ticks.step)) + 1;
    // The insets leave room for the value labels and the upright unit on the left, and for the
    // wavelengths and their caption below.
    const Frame frame{{box.x + 44, below + 6, box.w - 52, box.bottom() - below - 34}, top};

    // The 39 band means as steps, each over the 10 nm its value stands for.
    cairo_set_source_rgb(cr, 0.80, 0.84, 0.92);
    for (int i = 0; i < core::kBands; ++i) {
        const double nm = 380 + 10 * i;
        const double y = frame.y(page.bands[static_cast<std::size_t>(i)]);
        cairo_rectangle(cr, frame.x(nm), y, frame.x(nm + 10) - frame.x(nm),
                        frame.plot.bottom() - y);
    }
    cairo_fill(cr);

    // The grid and the axes.
    cairo_set_line_width(cr, 0.4);
    pen.colour(kGrey);
    // Very small or large values are labelled in thousands' powers, the
    // power on the axis: "0.5" and "W·m⁻²·nm⁻¹ × 10⁻⁶".
    const int exponent =
        top < 0.01 || top >= 1e5 ? 3 * static_cast<int>(std::floor(std::log10(top) / 3)) : 0;
    // The exponent is a multiple of 3, rounded down so that the labels stay at 1 or more at the
    // top. A top of 0.000004 has log10 / 3 = -1.8, hence -2 and an exponent of -6, and its top
    // label reads 4.
    const double scale = std::pow(10.0, exponent);
    // As many decimals as the step needs after scaling: 0.2 has a logarithm of -0.7, rounded down
    // to -1, so one decimal; 20 needs none. The allowance stops a step such as 0.1 from getting
    // one too many through rounding.
    const int decimals =
        std::max(0, static_cast<int>(-std::floor(std::log10(ticks.step / scale) + 1e-9)));
    for (int i = 0; i < ticks.count; ++i) {
        const double value = ticks.first + ticks.step * i;
        const double y = frame.y(value);
        cairo_move_to(cr, frame.plot.x - 3, y);
        cairo_line_to(cr, frame.plot.x, y);
        cairo_stroke(cr);
        pen.text(fixed(value / scale, decimals), frame.plot.x - 5, y - 4.5, 7, Align::Right);
    }
    // Marks every 50 nm from 400 to 750, with numbers at the full hundreds only.
    for (int nm = 400; nm <= 780; nm += 50) {
        const double x = frame.x(nm);
        cairo_move_to(cr, x, frame.plot.bottom());
        cairo_line_to(cr, x, frame.plot.bottom() + 3);
        cairo_stroke(cr);
        if (nm % 100 == 0)
            pen.text(std::to_string(nm), x, frame.plot.bottom() + 4, 7, Align::Centre);
    }
    cairo_set_line_width(cr, 0.8);
    pen.colour(kInk);
    cairo_move_to(cr, frame.plot.x, frame.plot.y);
    cairo_line_to(cr, frame.plot.x, frame.plot.bottom());
    cairo_line_to(cr, frame.plot.right(), frame.plot.bottom());
    cairo_stroke(cr);
    pen.text("wavelength in nm", frame.plot.x + frame.plot.w / 2, frame.plot.bottom() + 13, 7.5,
             Align::Centre);
    std::string unit = page.unit.empty() ? std::string("relative") : page.unit;
    if (exponent != 0) {
        unit += " \u00d7 10";
        // The minus is added by hand because markOf takes only the size of the exponent.
        if (exponent < 0) unit += "\u207b";
        unit += Footnotes::markOf(static_cast<std::size_t>(std::abs(exponent)));
    }
    pen.upright(unit, box.x + 6, frame.plot.y + frame.plot.h / 2, 7.5);

    // The measured curve at its own step, over the chart's range.
    if (page.curveNm.size() >= 2) {
        cairo_save(cr);
        // Points up to 10 nm outside the chart are kept below so that the line runs to both edges;
        // this clip cuts off what sticks out. The 4 points above leave room for a peak at the very
        // top.
        cairo_rectangle(cr, frame.plot.x, frame.plot.y - 4, frame.plot.w, frame.plot.h + 4);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.05, 0.15, 0.45);
        cairo_set_line_width(cr, 0.9);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        bool started = false;
        for (std::size_t i = 0; i < page.curveNm.size(); ++i) {
            const double nm = page.curveNm[i];
            // curveValues must be as long as curveNm, as one index reads both. A value that is not
            // finite is left out, and the line then joins its neighbours directly.
            if (nm < 370 || nm > 790 || !std::isfinite(page.curveValues[i])) continue;
            const double x = frame.x(nm), y = frame.y(page.curveValues[i]);
            if (started) {
                cairo_line_to(cr, x, y);
            } else {
                cairo_move_to(cr, x, y);
                started = true;
            }
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // The key.
    const double keyX = frame.plot.right() - 120, keyY = frame.plot.y;
    // The key is drawn last, on a nearly opaque white ground, so that it stays readable where the
    // curve passes behind it.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    // The ground is high enough for two rows when the curve is drawn, otherwise for one. The test
    // matches the one for the curve, so the key names only what is on the chart.
    cairo_rectangle(cr, keyX - 4, keyY - 2, 84, page.curveNm.size() >= 2 ? 24 : 13);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.80, 0.84, 0.92);
    cairo_rectangle(cr, keyX, keyY + 2, 10, 6);
    cairo_fill(cr);
    pen.colour(kInk);
    pen.text("39 band means", keyX + 14, keyY, 7);
    if (page.curveNm.size() >= 2) {
        cairo_set_source_rgb(cr, 0.05, 0.15, 0.45);
        cairo_move_to(cr, keyX, keyY + 15);
        cairo_line_to(cr, keyX + 10, keyY + 15);
        cairo_stroke(cr);
        pen.colour(kInk);
        pen.text("as measured", keyX + 14, keyY + 10, 7);
    }
}

namespace {

// CIE S 026's five quantities: the daylight efficacy ratio of each, and of
// an absolute light the equivalent daylight illuminance.
void drawAlphaOpic(Pen& pen, const metrics::AlphaOpicQuantities& alpha, const std::string& quantity,
                   const Box& box) {
    static constexpr const char* kNames[metrics::kAlphaOpics] = {"S-cone", "M-cone", "L-cone",
                                                                 "rhodopic", "melanopic"};
    // The ratios are always listed; the illuminance column and its heading appear only when there
    // are values for it.
    const bool edi = alpha.edi.has_value();
    // The order of the tests matters: "irradiance" contains "radiance", so testing for the shorter
    // word first would label an irradiance in cd/m2. A quantity that matches none of the words is
    // given lx.
    const std::string ediUnit = quantity.find("irradiance") != std::string::npos ? "lx"
                                : quantity.find("radiance") != std::string::npos ? "cd/m\u00b2"
                                : quantity.find("flux") != std::string::npos     ? "lm"
                                                                                 : "lx";
    const double ediX = box.right() - 60, derX = box.right();
    double y = box.y;
    pen.colour(kGrey);
    pen.text("\u03b1-opic (CIE S 026)", box.x, y, 7);
    if (edi) pen.text("EDI in " + ediUnit, ediX, y, 7, Align::Right);
    pen.text("DER", derX, y, 7, Align::Right);
    y += 9.5;
    for (int i = 0; i < metrics::kAlphaOpics; ++i) {
        const auto k = static_cast<std::size_t>(i);
        pen.colour(kGrey);
        pen.text(kNames[i], box.x, y, 7);
        pen.colour(kInk);
        if (edi) {
            const double value = (*alpha.edi)[k];
            // About three significant digits: two decimals below 10, one below 100, none from
            // there on. 4.56 and 45.6 keep their fractions, 456.2 becomes 456.
            pen.text(fixed(value, value < 10 ? 2 : value < 100 ? 1 : 0), ediX, y, 7, Align::Right);
        }
        pen.text(fixed(alpha.der[k], 3), derX, y, 7, Align::Right);
        y += 8.5;
    }
}

}  // namespace

void drawColorimetry(Pen& pen, const PageData& page, const Box& box, Footnotes& notes) {
    double y = pen.title("Colorimetry", box);
    const auto& c = page.colorimetry;
    const auto& q = page.quality;
    struct Row {
        std::string label, value, unit;
    };
    // The list is evaluated in order, so a missing CCT takes its footnote before Duv does; both
    // pass the same reason and therefore share one mark.
    const std::vector<Row> rows = {
        {"x", fixed(c.x, 4), ""},
        {"y", fixed(c.y, 4), ""},
        {"u\u2032", fixed(c.un, 4), ""},
        {"v\u2032", fixed(c.vn, 4), ""},
        {"CCT", valueOrDash(q.cct, 0, q.reason, notes), q.cct ? "K" : ""},
        {"Duv", valueOrDash(q.duv, 4, q.reason, notes), ""},
        {"Luminous efficacy", fixed(c.efficacy, 0), "lm/W"},
    };
    std::vector<Row> absolute;
    // Only the quantities that are present become rows. An empty list also selects the wider
    // spacing and larger type below.
    if (const auto& p = page.photometry) {
        const auto figure = [](double v) { return fixed(v, v < 10 ? 2 : v < 100 ? 1 : 0); };
        if (p->illuminance) absolute.push_back({"Illuminance", figure(*p->illuminance), "lx"});
        if (p->luminance) absolute.push_back({"Luminance", figure(*p->luminance), "cd/m\u00b2"});
        if (p->luminousFlux) absolute.push_back({"Luminous flux", figure(*p->luminousFlux), "lm"});
        if (p->ppfd) absolute.push_back({"PPFD", figure(*p->ppfd), "\u00b5mol/(m\u00b2\u00b7s)"});
    }
    // Closer together when the absolute quantities join them.
    const double step = absolute.empty() ? 13 : 11;
    const double size = absolute.empty() ? 8.5 : 8;
    const double valueX = box.x + box.w - 62;
    // The cast gives both pointers the same const type; without it the braced list would have no
    // single element type to loop over.
    for (const std::vector<Row>* group : {&rows, static_cast<const std::vector<Row>*>(&absolute)}) {
        for (const Row& row : *group) {
            pen.colour(kGrey);
            pen.text(row.label, box.x, y, size);
            pen.colour(kInk);
            pen.text(row.value, valueX, y, size, Align::Right, true);
            pen.colour(kGrey);
            pen.text(row.unit, valueX + 4, y, size);
            // y runs on through both groups, so where it ends tells how much of the box is left
            // for the alpha-opic table.
            y += step;
        }
    }
    if (q.alphaOpic)
        drawAlphaOpic(pen, *q.alphaOpic, page.quantity,
                      {box.x, y + 2, box.w, box.bottom() - y - 2});
}

// Must run after all the sections, since they fill the list while they draw. The marks are made
// from the position in the list, the same count that Footnotes::mark returned.
void drawFootnotes(Pen& pen, const Footnotes& notes, const Box& box) {
    double y = box.y;
    pen.colour(kGrey);
    // The test is made before each note: one that starts above the bottom is drawn whole, and
    // those after the bottom is passed are left out.
    for (std::size_t i = 0; i < notes.notes().size() && y < box.bottom(); ++i) {
        const std::string mark = Footnotes::markOf(i + 1);
        const double indent = pen.text(mark, box.x, y, 7) + 2;
        // The width of the mark becomes a hanging indent, so wrapped lines align with the first
        // one. The height returned moves the next note below however many lines this one took.
        y += pen.paragraph(notes.notes()[i], box.x + indent, y, box.w - indent, 7) + 1;
    }
}

}  // namespace tinta::report
