// report/pen.h
#pragma once
#include <cairo.h>
#include <pango/pangocairo.h>

#include <optional>
#include <string>
#include <string_view>

namespace tinta::report {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// A box on the page, in points from the sheet's top-left corner.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] double right() const { return x + w; }
    [[nodiscard]] double bottom() const { return y + h; }
};

enum class Align { Left, Centre, Right };

// What the sections draw with: the Cairo context and one Pango layout for
// every text of the page, in the fonts Tinta installs (DejaVu Sans).
class Pen {
public:
    explicit Pen(cairo_t* cr);
    ~Pen();
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    [[nodiscard]] cairo_t* cr() const { return m_cr; }
    void colour(Rgb rgb) const;

    // Text (UTF-8; a malformed byte shows as U+FFFD, a control character as
    // a blank) with its top at y and its left
    // end, middle or right end at x; returns its width in points.
    double text(std::string_view utf8, double x, double y, double sizePt, Align align = Align::Left,
                bool bold = false);
    // The width text would take.
    double width(std::string_view utf8, double sizePt, bool bold = false);
    // Text wrapped at word breaks into lines of at most widthPt, its top at
    // y; returns its height.
    double paragraph(std::string_view utf8, double x, double y, double widthPt, double sizePt);
    // A symbol with a subscript, "R" and "f,h" for Rf,h, as text() places
    // it; returns its width.
    double subscripted(std::string_view base, std::string_view sub, double x, double y,
                       double sizePt, bool bold = false);
    // Text turned a quarter counter-clockwise, centred on (x, y), for a
    // vertical axis.
    void upright(std::string_view utf8, double x, double y, double sizePt);

    // A section's title with a rule under it; returns the y below it.
    double title(std::string_view utf8, const Box& box);

private:
    void set(std::string_view utf8, double sizePt, bool bold);
    cairo_t* m_cr;
    PangoLayout* m_layout;
    PangoFontDescription* m_font;
};

// text as one line that Pango and Cairo take as it is: a byte that does not
// start well-formed UTF-8 becomes U+FFFD, a control character (a line break
// in a light's name, say) a blank.
[[nodiscard]] std::string printableText(std::string_view text);

// The text of value with decimals places, "-" for a negative value that does
// not round to zero, no grouping; "–" when there is no value.
[[nodiscard]] std::string fixed(std::optional<double> value, int decimals);

// Section colours.
inline constexpr Rgb kInk{0.1, 0.1, 0.12};
inline constexpr Rgb kGrey{0.45, 0.45, 0.48};
inline constexpr Rgb kRule{0.75, 0.75, 0.78};
inline constexpr Rgb kAccent{0.72, 0.05, 0.05};

}  // namespace tinta::report
