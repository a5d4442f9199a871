// ui/rotating_view.h
#pragma once
#include "core/projection.h"
#include "ui/canvas.h"

namespace tinta::ui {

// One view of the rotating solid, 1 ... 12, in the report coordinates: the
// erase, the three axes, the tick dots, the "u*" and "v*" labels and the nine
// outlines, each walked by its count and closed back to its first point.
void drawRotatingView(Canvas& canvas, const core::ViewSet& views, int view);

}  // namespace tinta::ui
