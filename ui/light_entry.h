// ui/light_entry.h
#pragma once
#include <QString>

#include "ui/canvas.h"

namespace tinta::ui {

// "380 nm " ... "760 nm ": the digits of 370 + 10 band, then " nm ".
// band runs 1 ... 39.
[[nodiscard]] QString wavelengthLabel(int band);

// The two-line prompt of the value box for band 1 ... 39:
// "ENTER the Spectral Power Data" CR LF "at " label ": ".
[[nodiscard]] QString valuePrompt(int band);

// The power a typed reply gives.  A decimal number (blanks at either end
// ignored; optional sign, digits with at most one ".", optional exponent) is
// rounded to single precision and clamped to 0.1 ... 9999.9; anything else,
// the empty reply of a cancelled box included, gives 0.1.
[[nodiscard]] float acceptPower(const QString& reply);

// The two heading lines of the listing, at column 2.
void printListingHead(Canvas& canvas, const QString& lightName);

// One line of the listing: the label, nine blanks, the value under "###0.0".
void printListingLine(Canvas& canvas, const QString& label, float value);

}  // namespace tinta::ui
