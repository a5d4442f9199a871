// mix/polytope.cpp
#include "mix/polytope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tinta::mix {
namespace {

// Works out which mixes of the given points land on the origin, or on the nearest point their hull
// reaches, and moves within that set. mixPolytope first settles the reached point, then collects
// as vertices the single points, segments and triangles that hold it, averages them into a centre
// and builds orthonormal directions from their offsets. projectInto takes that finished polytope
// with an offset from its centre, and shortens the step where a share would fall below zero.
double cross(const PlanePoint& a, const PlanePoint& b) { return a[0] * b[1] - a[1] * b[0]; }
PlanePoint minus(const PlanePoint& a, const PlanePoint& b) { return {a[0] - b[0], a[1] - b[1]}; }

// The point of the segment a-b nearest to z, as the fraction t of the way
// from a to b.
double nearestOnSegment(const PlanePoint& a, const PlanePoint& b, const PlanePoint& z) {
    const PlanePoint ab = minus(b, a);
    const double length2 = ab[0] * ab[0] + ab[1] * ab[1];
    // Two equal points leave no direction to divide by, so the answer is a itself; the negated
    // test also catches NaN.
    if (!(length2 > 0)) return 0;
    const PlanePoint az = minus(z, a);
    // The clamp keeps the point on the segment: for a (1, 0), b (3, 0) and z (0, 0) the quotient
    // is -2 / 4 = -0.5, which becomes 0, the end a.
    return std::clamp((az[0] * ab[0] + az[1] * ab[1]) / length2, 0.0, 1.0);
}

PlanePoint along(const PlanePoint& a, const PlanePoint& b, double t) {
    return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
}

// Barycentric coordinates of z in the triangle a, b, c; empty when it is
// (nearly) flat.
bool barycentric(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c, const PlanePoint& z,
                 double flat, std::array<double, 3>& out) {
    // Twice the signed area. Its sign cancels in the quotients below, so the points may run either
    // way round. With a (-1, -1), b (1, -1), c (0, 1) and z (0, 0) it is 4, and the shares come
    // out as 0.25, 0.25 and 0.5.
    const double area = cross(minus(b, a), minus(c, a));
    if (std::fabs(area) <= flat) return false;
    out[1] = cross(minus(z, a), minus(c, a)) / area;
    out[2] = cross(minus(b, a), minus(z, a)) / area;
    out[0] = 1 - out[1] - out[2];
    return true;
}

// Adds shares unless an equal vertex is known. Callers admit shares down to -1e-12, so these are
// raised to 0 and the rest scaled back to a sum of 1 before comparing. Repeats are normal: a
// target on a segment is found by that segment and again by the triangles that have it as an edge,
// with a third share of 0.
void addVertex(std::vector<std::vector<double>>& vertices, std::vector<double> shares) {
    double sum = 0;
    for (double& share : shares) {
        share = std::max(share, 0.0);
        sum += share;
    }
    for (double& share : shares) share /= sum;
    for (const auto& known : vertices) {
        double gap = 0;
        for (std::size_t i = 0; i < shares.size(); ++i)
            gap = std::max(gap, std::fabs(known[i] - shares[i]));
        if (gap <= 1e-9) return;
    }
    vertices.push_back(std::move(shares));
}

}  // namespace

MixPolytope mixPolytope(std::span<const PlanePoint> points) {
    const std::size_t n = points.size();
    MixPolytope polytope;
    double scale = 0;
    for (const PlanePoint& p : points) scale = std::max({scale, std::fabs(p[0]), std::fabs(p[1])});
    if (!(scale > 0)) scale = 1;
    // near bounds a distance and flat an area, hence one factor of scale and two: at scale 10 they
    // are 1e-8 and 1e-10. This keeps the tests independent of the units of the points.
    const double near = 1e-9 * scale;
    const double flat = 1e-12 * scale * scale;

    // Inside when some triangle of the points holds the target.
    bool inside = false;
    std::array<double, 3> w{};
    for (std::size_t i = 0; i < n && !inside; ++i)
        for (std::size_t j = i + 1; j < n && !inside; ++j)
            for (std::size_t k = j + 1; k < n && !inside; ++k)
                inside = barycentric(points[i], points[j], points[k], {0, 0}, flat, w) &&
                         std::min({w[0], w[1], w[2]}) >= -1e-12;
    // When a triangle does hold the target, reached keeps its default of (0, 0), which is the
    // target.
    if (!inside) {
        // The nearest point of the hull lies on a segment between two points.
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < n; ++i) {
            // Starting j at i adds the segment of a point with itself, so a single point still
            // gives a reached point.
            for (std::size_t j = i; j < n; ++j) {
                const PlanePoint z =
                    along(points[i], points[j], nearestOnSegment(points[i], points[j], {0, 0}));
                const double distance = std::hypot(z[0], z[1]);
                if (distance < best) {
                    best = distance;
                    polytope.reached = z;
                }
            }
        }
    }
    const PlanePoint z = polytope.reached;

    for (std::size_t i = 0; i < n; ++i) {
        if (std::hypot(points[i][0] - z[0], points[i][1] - z[1]) <= near) {
            std::vector<double> shares(n, 0.0);
            shares[i] = 1;
            addVertex(polytope.vertices, std::move(shares));
        }
        for (std::size_t j = i + 1; j < n; ++j) {
            // If the nearest place is an end of the segment, t is 0 or 1 and the shares repeat a
            // single-point vertex, which addVertex drops.
            const double t = nearestOnSegment(points[i], points[j], z);
            const PlanePoint p = along(points[i], points[j], t);
            if (std::hypot(p[0] - z[0], p[1] - z[1]) <= near) {
                std::vector<double> shares(n, 0.0);
                shares[i] = 1 - t;
                shares[j] = t;
                addVertex(polytope.vertices, std::move(shares));
            }
            for (std::size_t k = j + 1; k < n; ++k) {
                if (!barycentric(points[i], points[j], points[k], z, flat, w)) continue;
                if (std::min({w[0], w[1], w[2]}) < -1e-12) continue;
                std::vector<double> shares(n, 0.0);
                shares[i] = w[0];
                shares[j] = w[1];
                shares[k] = w[2];
                addVertex(polytope.vertices, std::move(shares));
            }
        }
    }

    polytope.centre.assign(n, 0.0);
    for (const auto& vertex : polytope.vertices)
        for (std::size_t i = 0; i < n; ++i) polytope.centre[i] += vertex[i];
    for (double& share : polytope.centre) share /= double(polytope.vertices.size());

    // Gram-Schmidt on the vertices' offsets from the centre.
    for (const auto& vertex : polytope.vertices) {
        std::vector<double> d(n);
        for (std::size_t i = 0; i < n; ++i) d[i] = vertex[i] - polytope.centre[i];
        // The second pass removes what rounding left of the earlier directions after the first,
        // which matters when little of d remains.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& basis : polytope.directions) {
                double dot = 0;
                for (std::size_t i = 0; i < n; ++i) dot += d[i] * basis[i];
                for (std::size_t i = 0; i < n; ++i) d[i] -= dot * basis[i];
            }
        }
        double length = 0;
        for (const double x : d) length += x * x;
        length = std::sqrt(length);
        // What is left is only rounding when the offset depends on earlier ones. The offsets sum
        // to zero, so k vertices give at most k - 1 directions: with two, the second offset is
        // minus the first and is skipped here.
        if (length <= 1e-7) continue;
        for (double& x : d) x /= length;
        polytope.directions.push_back(std::move(d));
    }
    return polytope;
}

// The offset needs one entry per channel and should lie in the span of the directions, so that its
// entries sum to 0 and the mix keeps its chromaticity.
Projected projectInto(const MixPolytope& polytope, std::span<const double> offset) {
    const std::size_t n = polytope.centre.size();
    double t = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const double target = polytope.centre[i] + offset[i];
        // The share that hits zero first sets t: a centre of 0.25 with an offset of -0.5 aims at
        // -0.25, so t is 0.5 and half the offset's length is reported as outside.
        if (target < 0 && offset[i] < 0) t = std::min(t, polytope.centre[i] / -offset[i]);
    }
    Projected projected;
    projected.shares.resize(n);
    double length = 0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // At the limiting share rounding can give a tiny negative, so it is cut at 0 and the sum
        // restored below.
        projected.shares[i] = std::max(0.0, polytope.centre[i] + t * offset[i]);
        sum += projected.shares[i];
        length += offset[i] * offset[i];
    }
    for (double& share : projected.shares) share /= sum;
    projected.outside = (1 - t) * std::sqrt(length);
    return projected;
}

}  // namespace tinta::mix
