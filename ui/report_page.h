// ui/report_page.h
#pragma once
#include <QString>

#include "core/colorimetry.h"
#include "core/solid.h"
#include "ui/canvas.h"

namespace tinta::ui {

// The report's first half: swatch, chromaticity and efficacy in twips, then
// the report coordinates, the title, name and run stamp, "L*" and the table
// heading.
void drawReportHeader(Canvas& canvas, const core::LightColorimetry& light, const QString& lightName,
                      const QString& runStamp);

// The report's second half, continuing where the header left the cursor.
void drawReportTable(Canvas& canvas, const core::SolidSummary& summary);

}  // namespace tinta::ui
