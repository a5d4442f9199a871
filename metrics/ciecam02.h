// metrics/ciecam02.h
#pragma once
#include <array>
#include <span>

#include "metrics/sample_sums.h"

namespace tinta::metrics {

// A colour in CAM02-UCS: J', a', b'.
struct Cam02Ucs {
    double J = 0, a = 0, b = 0;
};

// What CIECAM02 keeps of one adapting white: the whole linear path from XYZ
// to the cone responses, with the von Kries gains of that white folded in,
// and the white's achromatic response.
struct Cam02White {
    std::array<double, 9> toCones{};  // row-major M_HPE M_CAT02^-1 D M_CAT02
    double achromaticWhite = 0;       // A_w
};

// CIE 159:2004, CIECAM02, under the viewing conditions of CIE 224:2017:
// L_A = 100 cd/m2, Y_b = 20, average surround (F = 1.0,
// c = 0.69, N_c = 1.0) and complete adaptation, D = 1.  The white is scaled
// to Y = 100.
[[nodiscard]] Cam02White cam02White(const Xyz& white);

// CIECAM02 J, M and h of each sample, its tristimulus values times scale
// putting it on the white's scale (Y_w = 100), then CAM02-UCS by Luo, Cui
// and Li, Color Res. Appl. 31 (2006) 320-330: J' = 1.7 J / (1 + 0.007 J),
// M' = ln(1 + 0.0228 M) / 0.0228, a' = M' cos h, b' = M' sin h.  In
// double, four samples at a time with the vector exp and log of
// metrics/vector_math.h (within a few units in the last place of double);
// out needs as many elements as samples.
void cam02Ucs(std::span<const Xyz> samples, double scale, const Cam02White& white,
              std::span<Cam02Ucs> out);

}  // namespace tinta::metrics
