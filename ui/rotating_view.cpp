// ui/rotating_view.cpp
#include "ui/rotating_view.h"

#include <algorithm>

namespace tinta::ui {

namespace {

// Labels hang below their cursor; this lifts them above the axis end.
constexpr float kLabelLift = 13;
// The L* axis runs from 0 to 240 drawing units for L* = 0 ... 100.
constexpr float kTickStep = 24;
constexpr int kTicks = 11;

void drawOutline(Canvas& canvas, const core::ViewSet& views, std::size_t j, std::size_t level) {
    const int count = std::clamp<int>(views.count[j][level], 0, core::kSlots);
    if (count == 0) return;
    const auto& xs = views.ViewX[j][level];
    const auto& ys = views.ViewY[j][level];
    canvas.plot(xs[0], ys[0]);
    // Walked by its count, so a point that projects to (0, 0) is drawn like
    // any other instead of ending the outline.
    for (std::size_t a = 1; a < static_cast<std::size_t>(count); ++a) canvas.lineTo(xs[a], ys[a]);
    canvas.lineTo(xs[0], ys[0]);
}

}  // namespace

void drawRotatingView(Canvas& canvas, const core::ViewSet& views, int view) {
    const int v = std::clamp(view, 1, core::kViews);
    const auto j = static_cast<std::size_t>(v - 1);
    const float uX = views.UAxisX[j], uY = views.UAxisY[j];
    const float vX = views.VAxisX[j], vY = views.VAxisY[j];

    canvas.setForeColor(255, 255, 255);
    canvas.fillBox(-240, 380, 240, -85);
    canvas.setForeColor(255, 0, 0);

    canvas.line(0, 380, 0, 0);
    canvas.plot(uX, uY);
    canvas.lineTo(0, 0);
    canvas.lineTo(vX, vY);

    canvas.setForeColor(191, 0, 0);
    canvas.setDrawWidth(3);
    for (int i = 0; i < kTicks; ++i) canvas.plot(0, kTickStep * static_cast<float>(i));
    canvas.setDrawWidth(1);

    // In views 7 to 9 the u* end lies below the origin and its label goes
    // down onto it; in views 4 to 6 the same holds for v*.
    canvas.setCursorX(uX);
    canvas.setCursorY(uY + kLabelLift);
    if (v > 6 && v < 10) canvas.setCursorY(canvas.cursorY() - kLabelLift);
    canvas.printLine({QStringLiteral("u*")});
    canvas.setCursorX(vX);
    canvas.setCursorY(vY + kLabelLift);
    if (v > 3 && v < 7) canvas.setCursorY(canvas.cursorY() - kLabelLift);
    canvas.printLine({QStringLiteral("v*")});

    canvas.setForeColor(127, 0, 0);
    for (std::size_t level = 0; level < static_cast<std::size_t>(core::kLevels); ++level) {
        drawOutline(canvas, views, j, level);
    }
}

}  // namespace tinta::ui
