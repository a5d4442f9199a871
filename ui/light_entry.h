// ui/light_entry.h
#pragma once
#include <QString>
#include <optional>
#include <string>

#include "core/records.h"
#include "files/folders.h"
#include "files/measured/measured.h"
#include "ui/canvas.h"
#include "ui/seams.h"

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

// A light as the user gave it: the name shown in the report, the stem its
// files are named by (the bytes of the file name, which need not be UTF-8)
// and its 39 values.
struct EnteredLight {
    QString name;
    std::string fileStem;
    core::Spectrum spectrum{};
    // An imported light's measurement, from its companion file
    // (files/measured/companion.h), for the light's page.
    std::optional<files::MeasuredSpectrum> measurement;
};

// Asks for a name and the 39 values, listing each value on canvas as it is
// typed, and stores the light in the data folder under a new name.  A light
// that cannot be stored is reported (with the reason) and still returned,
// so it can be analysed.
[[nodiscard]] EnteredLight typeNewLight(Platform& platform, Canvas& canvas,
                                        const files::Folders& folders);

// Reads the stored light fileName (the file name's bytes, as listed), with
// its companion when it has one, and lists its values on canvas from the
// top.  When it cannot be read, says so and returns nothing; a companion
// that cannot be used is said and left aside.
[[nodiscard]] std::optional<EnteredLight> readStoredLight(Platform& platform, Canvas& canvas,
                                                          const files::Folders& folders,
                                                          const std::string& fileName);

}  // namespace tinta::ui
