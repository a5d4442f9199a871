// mix/polytope.h
#pragma once
#include <array>
#include <span>
#include <vector>

namespace tinta::mix {

using PlanePoint = std::array<double, 2>;

// The mixes of a set of channels that all have one chromaticity.  A mix is
// given by the channels' shares mu_i >= 0 of its chromaticity's denominator,
// summing to 1; its chromaticity is then sum mu_i p_i for the channels'
// points p_i, so the mixes that reach a point z are the barycentric
// coordinates of z in the points: a convex polytope, whose vertices mix at
// most three channels.
struct MixPolytope {
    PlanePoint reached{};  // z: the target, or the nearest point the mixes reach
    std::vector<std::vector<double>> vertices;  // shares, one per channel, each summing to 1
    std::vector<double> centre;                 // the mean of the vertices, inside the polytope
    // An orthonormal basis of the directions within the polytope: the
    // vertices minus the centre span it.  Empty when the polytope is a point.
    std::vector<std::vector<double>> directions;
};

// The polytope of the mixes of channels at points (the target at 0, 0) that
// reach the target, or, when no mix does, the point nearest to it that the
// mixes reach (the plane's metric as the points are given).  Needs at least
// one point.
[[nodiscard]] MixPolytope mixPolytope(std::span<const PlanePoint> points);

// The point of the polytope reached from its centre towards centre + offset
// before any share turns negative, and how far short of centre + offset
// that is (0 inside, in share units).
struct Projected {
    std::vector<double> shares;
    double outside = 0;
};
[[nodiscard]] Projected projectInto(const MixPolytope& polytope, std::span<const double> offset);

}  // namespace tinta::mix
