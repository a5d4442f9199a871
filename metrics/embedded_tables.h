// metrics/embedded_tables.h
#pragma once

namespace tinta::metrics::tables {

// A CSV table of data/metrics/ as embedded at build time: rows * columns
// numbers, row by row; column 0 is the wavelength in nm, the others the
// published values at that wavelength.
struct EmbeddedTable {
    const double* values;
    int rows;
    int columns;

    [[nodiscard]] double at(int row, int column) const { return values[row * columns + column]; }
};

// CIE 018:2019, the CIE 1931 2-degree observer x, y, z bar, 360-830 nm by 1 nm.
extern const EmbeddedTable cie1931;
// CIE 018:2019, the CIE 1964 10-degree observer x10, y10, z10 bar, 360-830 nm by 1 nm.
extern const EmbeddedTable cie1964;
// CIE 13.3-1995, the spectral radiance factors of TCS01-TCS14, 360-830 nm by 5 nm.
extern const EmbeddedTable cie13Tcs;
// CIE 224:2017, the spectral radiance factors of CES01-CES99, 380-780 nm by 1 nm.
extern const EmbeddedTable cie224Ces;
// CIE 015, the daylight components S0, S1, S2, 300-830 nm by 5 nm.
extern const EmbeddedTable cieDaylight;
// CIE S 026/E:2018, the action spectra s_alpha of the S-, M- and L-cones,
// rhodopsin and melanopsin, 380-780 nm by 1 nm (0 where S 026 gives none).
extern const EmbeddedTable cieAlphaOpic;
// CIE standard illuminant D65, 380-780 nm by 5 nm.
extern const EmbeddedTable cieD65;

}  // namespace tinta::metrics::tables
