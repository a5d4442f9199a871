// The CIE lights the metrics tests measure, on the metrics' 1-nm wavelengths.
#pragma once
#include "core/resample.h"

namespace tinta::metrics::testlights {

// CIE F2 (FL2) from its 5-nm table, linear to 1 nm.
core::OneNmSpectrum fluorescentF2();

// CIE standard illuminant A from its defining formula (CIE 015).
core::OneNmSpectrum illuminantA();

// Planckian radiation at kelvin, scaled to 1 at its largest value.
core::OneNmSpectrum planckian(double kelvin);

}  // namespace tinta::metrics::testlights
