#include "metrics/sprague.h"

namespace tinta::metrics {

std::array<double, 6> spragueWeights(int step) {
    // Row p: the coefficients of p0 ... p5 in 24 a_p (a0 is p2 alone).
    static constexpr double kPolynomial[6][6] = {
        {0, 0, 24, 0, 0, 0},       {2, -16, 0, 16, -2, 0},        {-1, 16, -30, 16, -1, 0},
        {-9, 39, -70, 66, -33, 7}, {13, -64, 126, -124, 61, -12}, {-5, 25, -50, 50, -25, 5},
    };
    const double x = step / 5.0;
    std::array<double, 6> weights{};
    double power = 1;
    for (const auto& row : kPolynomial) {
        for (int i = 0; i < 6; ++i) weights[i] += row[i] * power / 24;
        power *= x;
    }
    return weights;
}

}  // namespace tinta::metrics
