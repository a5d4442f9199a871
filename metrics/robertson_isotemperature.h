// metrics/robertson_isotemperature.h
#pragma once
#include <array>

namespace tinta::metrics {

// One isotemperature line of Robertson's table: the Planckian locus point at
// a reciprocal temperature and the slope of the line through it, in CIE
// 1960 u, v.
struct IsotemperatureLine {
    double mired;  // 1e6 / T
    double u, v;   // CIE 1960 UCS of Planckian radiation at T
    double slope;  // dv / du of the isotemperature line
};

// A. R. Robertson, "Computation of correlated color temperature and
// distribution temperature", J. Opt. Soc. Am. 58 (1968) 1528-1535, Table 1,
// as reprinted in G. Wyszecki and W. S. Stiles, "Color Science", 2nd ed.
// (Wiley, 1982), Table 1(3.11): 31 lines from 0 to 600 mired (infinity down
// to 1667 K).
extern const std::array<IsotemperatureLine, 31> kRobertsonIsotemperatureLines;

}  // namespace tinta::metrics
