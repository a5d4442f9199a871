// ui/canvas.cpp
#include "ui/canvas.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "ui/fonts.h"

namespace tinta::ui {

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kPointsPerInch = 72;
constexpr double kMetersPerInch = 0.0254;

// The window colour of the desktop the pages were laid out on.  It is fixed
// rather than taken from the palette: the pages' dark blue and dark red text
// must not land on a dark theme's background.
const QColor kBackground(240, 240, 240);

// The letter weights (per thousand, a-z then the space) by which the OS/2
// table of TrueType fonts defined xAvgCharWidth up to its version 2: the
// average width of English running text.  The tab columns of the pages were
// laid out for this average; later fonts store the mean of all their glyphs,
// which for Liberation Sans is about 30 % wider.
struct LetterWeight {
    char letter;
    int weight;
};
constexpr LetterWeight kLetterWeights[] = {
    {'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20},  {'g', 14},
    {'h', 42}, {'i', 63}, {'j', 3},  {'k', 6},  {'l', 35},  {'m', 20},  {'n', 56},
    {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49}, {'s', 56},  {'t', 71},  {'u', 31},
    {'v', 10}, {'w', 18}, {'x', 3},  {'y', 18}, {'z', 2},   {' ', 166},
};
constexpr int kWeightTotal = 1000;

QPoint roundedPoint(QPointF p) {
    return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

// Text metrics in whole pixels, as the window system reports them.
int averageCharWidthPx(const QFont& font) {
    const QFontMetricsF metrics(font);
    double sum = 0;
    for (const LetterWeight& w : kLetterWeights) {
        sum += w.weight * metrics.horizontalAdvance(QChar::fromLatin1(w.letter));
    }
    return std::max(1, static_cast<int>(std::lround(sum / kWeightTotal)));
}

// The font's line spacing: ascent, descent and the design's line gap.  It
// keeps the 41 lines of a 6-point listing above the report's swatch and,
// at 8 points, the report's capacity line below the rotating view.
int lineHeightPx(const QFont& font) {
    return std::max(1, static_cast<int>(std::lround(QFontMetricsF(font).lineSpacing())));
}

}  // namespace

Canvas::Canvas(int widthPx, int heightPx, double dpiX, double dpiY)
    : m_image(widthPx, heightPx, QImage::Format_RGB32), m_dpiX(dpiX), m_dpiY(dpiY) {
    m_image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / kMetersPerInch)));
    m_image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / kMetersPerInch)));
    m_image.fill(kBackground);
}

void Canvas::clear() {
    m_image.fill(kBackground);
    m_cursorX = 0;
    m_cursorY = 0;
    changed();
}

void Canvas::setPicture(const QImage& picture) {
    if (picture.size() == m_image.size()) {
        const int dotsX = m_image.dotsPerMeterX(), dotsY = m_image.dotsPerMeterY();
        m_image = picture.convertToFormat(QImage::Format_RGB32);
        m_image.setDotsPerMeterX(dotsX);
        m_image.setDotsPerMeterY(dotsY);
    } else {
        m_image.fill(kBackground);
        const QImage scaled =
            picture.scaled(m_image.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&m_image);
        painter.drawImage((m_image.width() - scaled.width()) / 2,
                          (m_image.height() - scaled.height()) / 2, scaled);
    }
    changed();
}

void Canvas::setScale(float left, float top, float right, float bottom) {
    m_scaled = true;
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void Canvas::resetScale() { m_scaled = false; }

void Canvas::setForeColor(int red, int green, int blue) {
    m_fore = QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

void Canvas::setFontName(const QString& face) { m_face = face; }
void Canvas::setFontSize(double points) { m_points = points; }
void Canvas::setFontBold(bool bold) { m_bold = bold; }
void Canvas::setDrawWidth(int pixels) { m_drawWidth = std::max(1, pixels); }

QColor Canvas::backgroundColor() const { return kBackground; }

QFont Canvas::font() const {
    QFont font = faceFont(m_face, m_bold);
    // Points to whole pixels, rounded, as the window system sizes its fonts.
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(m_points * m_dpiY / kPointsPerInch))));
    return font;
}

double Canvas::unitsPerPixelX() const {
    if (!m_scaled) return kTwipsPerInch / m_dpiX;
    return (static_cast<double>(m_right) - m_left) / m_image.width();
}

double Canvas::unitsPerPixelY() const {
    if (!m_scaled) return kTwipsPerInch / m_dpiY;
    return (static_cast<double>(m_bottom) - m_top) / m_image.height();
}

QPointF Canvas::toPixel(float x, float y) const {
    const double left = m_scaled ? m_left : 0.0;
    const double top = m_scaled ? m_top : 0.0;
    return {(x - left) / unitsPerPixelX(), (y - top) / unitsPerPixelY()};
}

double Canvas::averageCharWidth() const {
    return averageCharWidthPx(font()) * std::abs(unitsPerPixelX());
}

double Canvas::lineHeight() const { return lineHeightPx(font()) * std::abs(unitsPerPixelY()); }

void Canvas::printText(const QString& text) {
    const QFont f = font();
    const QFontMetrics metrics(f);
    QPoint topLeft = roundedPoint(toPixel(m_cursorX, m_cursorY));
    // A piece that would run past the right edge (the report's "Maximum" at
    // the table's value column) moves left until its last ink column is the
    // edge's; nothing that fits moves.
    const int rightInk =
        std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
    const int overhang = topLeft.x() + rightInk - m_image.width();
    if (overhang > 0) topLeft.setX(std::max(0, topLeft.x() - overhang));
    {
        QPainter painter(&m_image);
        painter.setFont(f);
        painter.setPen(m_fore);
        painter.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    }
    const double advancePx = QFontMetricsF(f).horizontalAdvance(text);
    if (overhang > 0) {
        m_cursorX = static_cast<float>((m_scaled ? m_left : 0.0) +
                                       (topLeft.x() + advancePx) * unitsPerPixelX());
    } else {
        m_cursorX += static_cast<float>(advancePx * unitsPerPixelX());
    }
}

void Canvas::endLine() {
    m_cursorY += static_cast<float>(lineHeightPx(font()) * unitsPerPixelY());
    m_cursorX = 0;
}

void Canvas::printLine(std::initializer_list<PrintItem> items) {
    for (const PrintItem& item : items) {
        if (const auto* text = std::get_if<QString>(&item)) {
            printText(*text);
            continue;
        }
        const int column = std::max(1, std::get<Tab>(item).column);
        const auto columnX = static_cast<float>((column - 1) * averageCharWidth());
        if (m_cursorX > columnX) endLine();
        m_cursorX = columnX;
    }
    endLine();
    changed();
}

void Canvas::fillBox(float x1, float y1, float x2, float y2) {
    const QPoint a = roundedPoint(toPixel(x1, y1));
    const QPoint b = roundedPoint(toPixel(x2, y2));
    {
        QPainter painter(&m_image);
        // Both corners belong to the box, as both ends belong to a line.
        painter.fillRect(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))),
                         m_fore);
    }
    m_cursorX = x2;
    m_cursorY = y2;
    changed();
}

void Canvas::fillBoxSized(float x, float y, float width, float height) {
    fillBox(x, y, x + width, y + height);
}

void Canvas::line(float x1, float y1, float x2, float y2) {
    {
        QPainter painter(&m_image);
        painter.setPen(QPen(m_fore, m_drawWidth, Qt::SolidLine,
                            m_drawWidth > 1 ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin));
        painter.drawLine(roundedPoint(toPixel(x1, y1)), roundedPoint(toPixel(x2, y2)));
    }
    m_cursorX = x2;
    m_cursorY = y2;
    changed();
}

void Canvas::lineTo(float x, float y) { line(m_cursorX, m_cursorY, x, y); }

void Canvas::plot(float x, float y) {
    const QPoint centre = roundedPoint(toPixel(x, y));
    const int before = (m_drawWidth - 1) / 2;
    {
        QPainter painter(&m_image);
        painter.fillRect(QRect(centre.x() - before, centre.y() - before, m_drawWidth, m_drawWidth),
                         m_fore);
    }
    m_cursorX = x;
    m_cursorY = y;
    changed();
}

void Canvas::changed() {
    if (m_changed) m_changed();
}

}  // namespace tinta::ui
