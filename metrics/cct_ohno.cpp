#include "metrics/cct_ohno.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "metrics/embedded_tables.h"
#include "metrics/spectral_tables.h"

namespace tinta::metrics {
namespace {

// The table: 500 K to 100000 K in steps of 0.1 % (Ohno's 1 % steps, ten
// times finer, so that neither solution needs his empirical correction; the
// tests hold the result against a direct search of the locus).  The search
// first walks every tenth row, as Ohno's cascade does, then the rows around
// the nearest of those.
constexpr double kFirstKelvin = 500;
constexpr double kStep = 1.001;
constexpr int kCoarse = 10;

struct LocusPoint {
    double kelvin, u, v;
};

// The table, its rows made as they are first asked for.  Every tenth row,
// which the search walks whole, is made before the first search, in
// stretches that the threads which come first share: each starts at a
// stretch of its own, so that fifteen threads rating their first lights at
// once make the rows together instead of waiting for one of them.  The nine
// rows after each tenth are made together the first time the search looks
// among them (a light needs two or three such runs of the 5,300 rows).  A
// row holds the same numbers however it was made.  Safe to use from any
// number of threads.
class Locus {
public:
    Locus() {
        for (double kelvin = kFirstKelvin; kelvin <= 100000.0; kelvin *= kStep) {
            m_points.push_back({kelvin, 0, 0});
        }
        m_runs = std::make_unique<std::once_flag[]>(m_points.size() / kCoarse + 1);
    }

    // Makes every tenth row, if no thread has.
    void makeCoarseRows() const {
        static std::atomic<std::size_t> arrivals{0};
        thread_local const std::size_t start = arrivals++;
        const std::size_t coarseRows = (m_points.size() + kCoarse - 1) / kCoarse;
        for (std::size_t c = 0; c < kStretches; ++c) {
            const std::size_t stretch = (start + c) % kStretches;
            std::call_once(m_stretches[stretch], [&] {
                const std::size_t first = coarseRows * stretch / kStretches;
                const std::size_t end = coarseRows * (stretch + 1) / kStretches;
                for (std::size_t k = first; k < end; ++k) fill(k * kCoarse);
            });
        }
    }

    [[nodiscard]] int rows() const { return static_cast<int>(m_points.size()); }

    [[nodiscard]] const LocusPoint& operator[](int i) const {
        const auto row = static_cast<std::size_t>(i);
        if (row % kCoarse != 0) {
            const std::size_t first = row - row % kCoarse;
            std::call_once(m_runs[first / kCoarse], [&] {
                for (std::size_t r = first + 1; r < first + kCoarse && r < m_points.size(); ++r)
                    fill(r);
            });
        }
        return m_points[row];
    }

private:
    static constexpr std::size_t kStretches = 16;

    void fill(std::size_t row) const {
        const Uv uv = planckianUv(m_points[row].kelvin);
        m_points[row].u = uv.u;
        m_points[row].v = uv.v;
    }

    mutable std::vector<LocusPoint> m_points;
    std::unique_ptr<std::once_flag[]> m_runs;
    mutable std::once_flag m_stretches[kStretches];
};

const Locus& locus() {
    static const Locus table;
    table.makeCoarseRows();
    return table;
}

double squaredDistance(const LocusPoint& p, double u, double v) {
    return (u - p.u) * (u - p.u) + (v - p.v) * (v - p.v);
}

double distance(const LocusPoint& p, double u, double v) {
    return std::sqrt(squaredDistance(p, u, v));
}

int nearestRow(const Locus& table, double u, double v) {
    const int rows = table.rows();
    int best = 0;
    double bestDistance = squaredDistance(table[0], u, v);
    for (int i = kCoarse; i < rows; i += kCoarse) {
        const double d = squaredDistance(table[i], u, v);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    const int first = best - kCoarse < 0 ? 0 : best - kCoarse;
    const int last = best + kCoarse > rows - 1 ? rows - 1 : best + kCoarse;
    for (int i = first; i <= last; ++i) {
        const double d = squaredDistance(table[i], u, v);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

}  // namespace

Uv planckianUv(double kelvin) {
    const tables::EmbeddedTable& cmf = tables::cie1931;
    static const std::vector<PlanckWavelength> wavelengths = [&cmf] {
        std::vector<PlanckWavelength> w(static_cast<std::size_t>(cmf.rows));
        for (int row = 0; row < cmf.rows; ++row) w[row] = planckWavelength(cmf.at(row, 0));
        return w;
    }();
    double X = 0, Y = 0, Z = 0;
    for (int row = 0; row < cmf.rows; ++row) {
        const double power = planckRadiance(wavelengths[static_cast<std::size_t>(row)], kelvin);
        X += power * cmf.at(row, 1);
        Y += power * cmf.at(row, 2);
        Z += power * cmf.at(row, 3);
    }
    return cie1960Uv(X, Y, Z);
}

std::optional<CctDuv> cctDuvOhno2013(double u, double v) {
    if (!std::isfinite(u) || !std::isfinite(v)) return std::nullopt;
    const Locus& table = locus();
    const int m = nearestRow(table, u, v);
    if (m == 0 || m == table.rows() - 1) return std::nullopt;
    const LocusPoint& p0 = table[m - 1];
    const LocusPoint& p1 = table[m];
    const LocusPoint& p2 = table[m + 1];
    const double d0 = distance(p0, u, v), d1 = distance(p1, u, v), d2 = distance(p2, u, v);

    // Ohno (2014), triangular solution: the foot of the perpendicular on the
    // chord from row m - 1 to row m + 1.
    const double l = std::sqrt((p2.u - p0.u) * (p2.u - p0.u) + (p2.v - p0.v) * (p2.v - p0.v));
    const double x = (d0 * d0 - d2 * d2 + l * l) / (2 * l);
    const double vOnChord = p0.v + (p2.v - p0.v) * x / l;
    const double sign = v - vOnChord < 0 ? -1.0 : 1.0;
    CctDuv result;
    result.cct = p0.kelvin + (p2.kelvin - p0.kelvin) * x / l;
    result.duv = sign * std::sqrt(std::fmax(d0 * d0 - x * x, 0.0));
    if (std::fabs(result.duv) < 0.002) return result;

    // Ohno (2014), parabolic solution: d(T) through the three rows, its
    // minimum and the value there.
    const double t0 = p0.kelvin, t1 = p1.kelvin, t2 = p2.kelvin;
    const double X = (t2 - t1) * (t0 - t2) * (t1 - t0);
    const double a = (t0 * (d2 - d1) + t1 * (d0 - d2) + t2 * (d1 - d0)) / X;
    const double b = -(t0 * t0 * (d2 - d1) + t1 * t1 * (d0 - d2) + t2 * t2 * (d1 - d0)) / X;
    const double c =
        -(d0 * (t2 - t1) * t1 * t2 + d1 * (t0 - t2) * t0 * t2 + d2 * (t1 - t0) * t0 * t1) / X;
    result.cct = -b / (2 * a);
    result.duv = sign * (a * result.cct * result.cct + b * result.cct + c);
    return result;
}

}  // namespace tinta::metrics
