// metrics/cct_robertson.h
#pragma once
#include <optional>

namespace tinta::metrics {

// Correlated colour temperature of a chromaticity in CIE 1960 u, v by
// Robertson's method (J. Opt. Soc. Am. 58 (1968) 1528-1535; Wyszecki and
// Stiles, "Color Science", 2nd ed., section 3.11): the signed distances d_i
// of the point from the isotemperature lines of his table, and between the
// two adjacent lines where d changes sign the reciprocal temperature
//   1/T = 1/T_i + d_i / (d_i - d_(i+1)) (1/T_(i+1) - 1/T_i).
// The classical CCT of CIE 15, by which CIE 13.3 chooses its reference.
// Empty when the point lies beyond the table's last line (below 1667 K) or
// for a u, v that is not finite.
[[nodiscard]] std::optional<double> cctRobertson1968(double u, double v);

}  // namespace tinta::metrics
