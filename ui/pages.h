// ui/pages.h
#pragma once
#include <QString>

#include "core/colorimetry.h"
#include "core/projection.h"
#include "core/solid.h"
#include "ui/canvas.h"

namespace tinta::ui {

// The drawing half of the welcome page: resetScale, the nine red squares,
// the title and the nine lines of introduction.  Leaves the canvas in twips,
// fore colour blue, "Arial" 12 pt bold.
void drawWelcomePage(Canvas& canvas);

// The report's first half: swatch, chromaticity and efficacy in twips, then
// the report coordinates, the title, name and run stamp, "L*" and the table
// heading.
void drawReportHeader(Canvas& canvas, const core::LightColorimetry& light, const QString& lightName,
                      const QString& runStamp);

// The report's second half, continuing where the header left the cursor.
void drawReportTable(Canvas& canvas, const core::SolidSummary& summary);

// One view of the rotating solid, 1 ... 12, in the report coordinates: the
// erase, the three axes, the tick dots, the "u*" and "v*" labels and the nine
// outlines, each walked by its count and closed back to its first point.
void drawRotatingView(Canvas& canvas, const core::ViewSet& views, int view);

}  // namespace tinta::ui
