// report/sections.h
#pragma once
#include <string>
#include <vector>

#include "report/page_data.h"
#include "report/pen.h"

namespace tinta::report {

// The reasons of the values shown as "–", numbered in the order they are
// first given; the page prints them at its foot.
class Footnotes {
public:
    // The mark of reason ("¹", "²", ...), the same for the same reason.
    [[nodiscard]] std::string mark(const std::string& reason);
    [[nodiscard]] const std::vector<std::string>& notes() const { return m_notes; }
    [[nodiscard]] static std::string markOf(std::size_t number);

private:
    std::vector<std::string> m_notes;
};

// A value's text, or "–" and the mark of why it is missing.
[[nodiscard]] std::string valueOrDash(std::optional<double> value, int decimals,
                                      const std::string& reason, Footnotes& notes);

// A run of evenly spaced round values covering lo ... hi: 1, 2 or 5 times a
// power of ten apart, at most about count of them.
struct Ticks {
    double first = 0, step = 1;
    int count = 0;
};
[[nodiscard]] Ticks niceTicks(double lo, double hi, int count);

// The sections of the page, each in its own box.
void drawHead(Pen& pen, const PageData& page, const Box& box);
void drawSpectrum(Pen& pen, const PageData& page, const Box& box);
void drawColorimetry(Pen& pen, const PageData& page, const Box& box, Footnotes& notes);
void drawCapacity(Pen& pen, const PageData& page, const Box& box, Footnotes& notes);
void drawCie13(Pen& pen, const PageData& page, const Box& box, Footnotes& notes);
void drawTm30(Pen& pen, const PageData& page, const Box& box, Footnotes& notes);
void drawFootnotes(Pen& pen, const Footnotes& notes, const Box& box);

// TM-30's colours of hue bins 1 ... 16.
[[nodiscard]] Rgb binColour(int bin);

}  // namespace tinta::report
