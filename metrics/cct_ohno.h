// metrics/cct_ohno.h
#pragma once
#include <optional>

namespace tinta::metrics {

struct CctDuv {
    double cct = 0;  // K
    double duv = 0;  // CIE 1960 distance from the Planckian locus, positive above it
};

// Correlated colour temperature and Duv of a chromaticity in CIE 1960 u, v,
// by Ohno, "Practical use and calculation of CCT and Duv", LEUKOS 10 (2014)
// 47-55 (the 2013 method): the nearest point of a table of the Planckian
// locus, then the triangular solution, or the parabolic one when |Duv| is
// 0.002 or more.  The locus is that of Planck's law with c2 = 1.4388e-2 m K
// and the CIE 1931 2-degree observer summed at 1 nm over the observer's whole
// table, 360-830 nm, as Ohno's published examples are (summed over 380-780
// nm only, the locus moves by 2 K at 6500 K).  Empty
// when the nearest point of the locus lies at an end of the table, below
// 500 K or above 100000 K, or for a u, v that is not finite.
[[nodiscard]] std::optional<CctDuv> cctDuvOhno2013(double u, double v);

struct Uv {
    double u = 0, v = 0;
};

// CIE 1960 UCS: u = 4 X / (X + 15 Y + 3 Z), v = 6 Y / (X + 15 Y + 3 Z).
[[nodiscard]] inline Uv cie1960Uv(double X, double Y, double Z) {
    const double denominator = X + 15 * Y + 3 * Z;
    return {4 * X / denominator, 6 * Y / denominator};
}

// CIE 1960 u, v of Planckian radiation, summed directly over 360-830 nm
// (the table's source).
[[nodiscard]] Uv planckianUv(double kelvin);

}  // namespace tinta::metrics
