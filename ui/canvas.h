// ui/canvas.h
#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>
#include <functional>
#include <initializer_list>
#include <variant>

namespace tinta::ui {

// A tab stop inside printLine: column n of the current font, counted from
// x = 0 of the current coordinates.
struct Tab {
    int column;
};
using PrintItem = std::variant<QString, Tab>;
[[nodiscard]] inline Tab tab(int column) { return Tab{column}; }

// The window's drawing surface: a persistent image with a current point, a
// fore colour, a font, a draw width and a coordinate system.  Default
// coordinates are twips from the top-left corner, y downward; setScale maps
// the corners to user units (y upward when top > bottom).  Settings persist
// until changed; clear keeps the scale.  The background is the light grey the
// pages were designed on, whatever the desktop's colour theme.
class Canvas {
public:
    // An image of widthPx x heightPx; dpiX, dpiY convert twips (1/1440 inch).
    Canvas(int widthPx, int heightPx, double dpiX, double dpiY);

    void clear();  // background colour everywhere; current point (0, 0)
    void setScale(float left, float top, float right, float bottom);
    void resetScale();

    [[nodiscard]] float cursorX() const { return m_cursorX; }
    [[nodiscard]] float cursorY() const { return m_cursorY; }
    void setCursorX(float x) { m_cursorX = x; }
    void setCursorY(float y) { m_cursorY = y; }

    void setForeColor(int red, int green, int blue);
    void setFontName(const QString& face);
    void setFontSize(double points);
    void setFontBold(bool bold);
    void setDrawWidth(int pixels);

    // Text pieces hang below the current point on a transparent background
    // and advance cursorX; a piece that would cross the right edge is drawn
    // just far enough left to end at it (never left of x = 0), and cursorX
    // then stands at its end; tab(n) moves to column n, ending the line first
    // when the cursor is already past it; the line then ends: cursorY moves
    // one line height down the screen and cursorX returns to 0.
    void printLine(std::initializer_list<PrintItem> items = {});

    void fillBox(float x1, float y1, float x2, float y2);  // current point (x2, y2)
    void fillBoxSized(float x, float y, float width, float height);
    void line(float x1, float y1, float x2, float y2);  // current point (x2, y2)
    void lineTo(float x, float y);
    void plot(float x, float y);  // a dot draw-width pixels across

    // The average character width of the current font in current x units,
    // the classic way: the weighted mean width of a-z and the space.
    [[nodiscard]] double averageCharWidth() const;
    [[nodiscard]] double lineHeight() const;  // in current y units, always > 0

    // Replaces every pixel by picture's (scaled to fit when its size
    // differs, centred on the background), leaving the current point, the
    // colour, the font and the scale as they are: how a page taken from
    // image() earlier is put back exactly.
    void setPicture(const QImage& picture);

    [[nodiscard]] const QImage& image() const { return m_image; }
    [[nodiscard]] QColor backgroundColor() const;
    [[nodiscard]] QFont font() const;  // the resolved font, pixel-sized

    // Called after every drawing operation, so the window can repaint.
    void setChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }

private:
    [[nodiscard]] QPointF toPixel(float x, float y) const;
    [[nodiscard]] double unitsPerPixelX() const;  // signed: negative if x grows leftward
    [[nodiscard]] double unitsPerPixelY() const;  // signed: negative if y grows upward
    void printText(const QString& text);
    void endLine();
    void changed();

    QImage m_image;
    double m_dpiX, m_dpiY;
    float m_cursorX = 0, m_cursorY = 0;
    bool m_scaled = false;  // false: twips from the top-left corner
    float m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    QColor m_fore{0, 0, 0};
    QString m_face = QStringLiteral("Arial Black");
    double m_points = 36;
    bool m_bold = false;
    int m_drawWidth = 1;
    std::function<void()> m_changed;
};

}  // namespace tinta::ui
