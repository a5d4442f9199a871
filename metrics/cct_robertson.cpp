#include "metrics/cct_robertson.h"

#include <cmath>

#include "metrics/robertson_isotemperature.h"

namespace tinta::metrics {

std::optional<double> cctRobertson1968(double u, double v) {
    if (!std::isfinite(u) || !std::isfinite(v)) return std::nullopt;
    const auto& lines = kRobertsonIsotemperatureLines;
    // The distance along the locus's direction of travel towards lower
    // temperatures (larger u) is positive while the point lies beyond line i.
    const auto distance = [u, v](const IsotemperatureLine& line) {
        return ((v - line.v) - line.slope * (u - line.u)) / std::sqrt(1 + line.slope * line.slope);
    };
    double previous = distance(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const double d = distance(lines[i]);
        if ((previous < 0) != (d < 0) || d == 0) {
            const double mired = lines[i - 1].mired +
                                 previous / (previous - d) * (lines[i].mired - lines[i - 1].mired);
            return mired > 0 ? std::optional<double>(1e6 / mired) : std::nullopt;
        }
        previous = d;
    }
    return std::nullopt;
}

}  // namespace tinta::metrics
