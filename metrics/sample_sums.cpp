#include "metrics/sample_sums.h"

#include <cmath>
#include <vector>

namespace tinta::metrics {
namespace {

// The samples' radiance factors, one row of lanes per wavelength, sample j
// in lane j: the 14 TCS in two vectors, the 99 CES in thirteen, the lanes
// past the last sample zero.  Per light, the light times each observer
// function is made once (401 x 6 products); the sums then take each factor
// from memory once for its three tristimulus values, and the table (170 kB)
// stays in the processor's second-level cache.
constexpr int kVectorLanes = 8;
using F8 = float __attribute__((vector_size(kVectorLanes * sizeof(float))));
constexpr int kTcsVectors = (kTcsCount + kVectorLanes - 1) / kVectorLanes;  // 2
constexpr int kCesVectors = (kCesCount + kVectorLanes - 1) / kVectorLanes;  // 13

// Built in place, in static storage that keeps the vectors' alignment (a
// std::vector of them is only as aligned as the default allocation).
struct FactorTable {
    alignas(64) F8 tcs[kSamples * kTcsVectors] = {};
    alignas(64) F8 ces[kSamples * kCesVectors] = {};

    FactorTable() {
        const SpectralTables& t = spectralTables();
        for (int k = 0; k < kSamples; ++k) {
            for (int i = 0; i < kTcsCount; ++i)
                tcs[k * kTcsVectors + i / kVectorLanes][i % kVectorLanes] =
                    static_cast<float>(t.tcs[i][k]);
            for (int j = 0; j < kCesCount; ++j)
                ces[k * kCesVectors + j / kVectorLanes][j % kVectorLanes] =
                    static_cast<float>(t.ces[j][k]);
        }
    }
};

const FactorTable& factors() {
    static const FactorTable table;
    return table;
}

// X, Y, Z of V vectors of samples (8 V samples from first), each sum term by
// term in wavelength order, so the bits do not depend on the vector width.
// weighted[c][k] is the light times observer function c at wavelength k.
template <int V>
[[gnu::always_inline]] inline void sumBlock(const F8* rows, int rowVectors, int first,
                                            const float (*weighted)[kSamples], F8* out) {
    F8 x[V] = {}, y[V] = {}, z[V] = {};
    const F8* row = rows + first;
    for (int k = 0; k < kSamples; ++k, row += rowVectors) {
        const float wx = weighted[0][k], wy = weighted[1][k], wz = weighted[2][k];
        for (int v = 0; v < V; ++v) {
            x[v] = x[v] + wx * row[v];
            y[v] = y[v] + wy * row[v];
            z[v] = z[v] + wz * row[v];
        }
    }
    for (int v = 0; v < V; ++v) {
        out[3 * (first + v)] = x[v];
        out[3 * (first + v) + 1] = y[v];
        out[3 * (first + v) + 2] = z[v];
    }
}

// Blocks of at most four vectors keep twelve sums and four factors in the
// sixteen AVX2 registers.  Built for AVX2 as well as the baseline, chosen
// when the program starts; both give the same bits (no fused multiply-add).
__attribute__((target_clones("avx2", "default"))) void sumSamples(
    const float (*weighted2)[kSamples], const float (*weighted10)[kSamples], F8* tcsOut,
    F8* cesOut) {
    const FactorTable& table = factors();
    sumBlock<kTcsVectors>(table.tcs, kTcsVectors, 0, weighted2, tcsOut);
    sumBlock<4>(table.ces, kCesVectors, 0, weighted10, cesOut);
    sumBlock<4>(table.ces, kCesVectors, 4, weighted10, cesOut);
    sumBlock<4>(table.ces, kCesVectors, 8, weighted10, cesOut);
    sumBlock<1>(table.ces, kCesVectors, 12, weighted10, cesOut);
}

template <class Spectrum>
Xyz sumXyz(const Spectrum& spectrum, const std::array<Samples, 3>& cmf, const Samples* factor) {
    Xyz xyz;
    for (int k = 0; k < kSamples; ++k) {
        const double power = factor ? spectrum[k] * (*factor)[k] : double(spectrum[k]);
        xyz.X += power * cmf[0][k];
        xyz.Y += power * cmf[1][k];
        xyz.Z += power * cmf[2][k];
    }
    return xyz;
}

// Every sum in double, lambda by lambda: for the light-independent tables.
SampleSums sumsInDouble(const Samples& spectrum) {
    const SpectralTables& t = spectralTables();
    SampleSums sums;
    sums.white2 = sumXyz(spectrum, t.cmf2, nullptr);
    sums.white10 = sumXyz(spectrum, t.cmf10, nullptr);
    for (int i = 0; i < kTcsCount; ++i) sums.tcs[i] = sumXyz(spectrum, t.cmf2, &t.tcs[i]);
    for (int j = 0; j < kCesCount; ++j) sums.ces[j] = sumXyz(spectrum, t.cmf10, &t.ces[j]);
    return sums;
}

// The Planckian grid: nodes every 2 mired from 190 to 1010 mired (5263 K
// down to 990 K), so that the four-point stencil of any 1000-5000 K stays
// inside.  With 2 mired the cubic's error is below 1e-7 of each sum.
constexpr double kFirstMired = 190;
constexpr double kMiredStep = 2;
constexpr int kNodes = 411;

std::vector<SampleSums> buildPlanckianGrid() {
    std::vector<SampleSums> grid(kNodes);
    for (int n = 0; n < kNodes; ++n) {
        // Scaled to Y10 = 1, so that the grid holds slowly varying ratios
        // instead of powers that change by orders of magnitude.
        const SampleSums sums = sumsOfPlanckianDirect(1e6 / (kFirstMired + kMiredStep * n));
        grid[n] = mixSums(1.0 / sums.white10.Y, sums, 0.0, sums);
    }
    return grid;
}

const std::vector<SampleSums>& planckianGrid() {
    static const std::vector<SampleSums> grid = buildPlanckianGrid();
    return grid;
}

Xyz combine(const std::array<double, 4>& w, const Xyz* const (&p)[4]) {
    Xyz r;
    for (int i = 0; i < 4; ++i) {
        r.X += w[i] * p[i]->X;
        r.Y += w[i] * p[i]->Y;
        r.Z += w[i] * p[i]->Z;
    }
    return r;
}

}  // namespace

SampleSums sumsOfLight(LightSpan light) {
    const SpectralTables& t = spectralTables();
    // The light's own sums in double, and the light times each observer
    // function rounded once to single for the sample sums.
    double white2[3] = {}, white10[3] = {};
    float weighted2[3][kSamples], weighted10[3][kSamples];
    for (int k = 0; k < kSamples; ++k) {
        const double power = light[k];
        for (int c = 0; c < 3; ++c) {
            const double p2 = power * t.cmf2[c][k], p10 = power * t.cmf10[c][k];
            white2[c] += p2;
            white10[c] += p10;
            weighted2[c][k] = static_cast<float>(p2);
            weighted10[c][k] = static_cast<float>(p10);
        }
    }
    SampleSums sums;
    sums.white2 = {white2[0], white2[1], white2[2]};
    sums.white10 = {white10[0], white10[1], white10[2]};
    F8 tcs[3 * kTcsVectors], ces[3 * kCesVectors];
    sumSamples(weighted2, weighted10, tcs, ces);
    // Vector v of a block holds X, Y, Z of samples 8 v ... 8 v + 7 in turn.
    const auto at = [](const F8* vectors, int sample, int c) {
        return double(vectors[3 * (sample / kVectorLanes) + c][sample % kVectorLanes]);
    };
    for (int i = 0; i < kTcsCount; ++i) sums.tcs[i] = {at(tcs, i, 0), at(tcs, i, 1), at(tcs, i, 2)};
    for (int j = 0; j < kCesCount; ++j) sums.ces[j] = {at(ces, j, 0), at(ces, j, 1), at(ces, j, 2)};
    return sums;
}

SampleSums sumsOfPlanckianDirect(double kelvin) {
    Samples spectrum{};
    for (int k = 0; k < kSamples; ++k) spectrum[k] = planckRadiance(kFirstNm + k, kelvin);
    return sumsInDouble(spectrum);
}

SampleSums sumsOfPlanckian(double kelvin) {
    const std::vector<SampleSums>& grid = planckianGrid();
    const double position = (1e6 / kelvin - kFirstMired) / kMiredStep;
    int first = static_cast<int>(std::floor(position)) - 1;
    if (first < 0) first = 0;
    if (first > kNodes - 4) first = kNodes - 4;
    // Lagrange weights of the four nodes first ... first + 3.
    const double x = position - first;
    const std::array<double, 4> w = {
        -(x - 1) * (x - 2) * (x - 3) / 6.0,
        x * (x - 2) * (x - 3) / 2.0,
        -x * (x - 1) * (x - 3) / 2.0,
        x * (x - 1) * (x - 2) / 6.0,
    };
    const SampleSums* n[4] = {&grid[first], &grid[first + 1], &grid[first + 2], &grid[first + 3]};
    SampleSums sums;
    sums.white2 = combine(w, {&n[0]->white2, &n[1]->white2, &n[2]->white2, &n[3]->white2});
    sums.white10 = combine(w, {&n[0]->white10, &n[1]->white10, &n[2]->white10, &n[3]->white10});
    for (int i = 0; i < kTcsCount; ++i)
        sums.tcs[i] = combine(w, {&n[0]->tcs[i], &n[1]->tcs[i], &n[2]->tcs[i], &n[3]->tcs[i]});
    for (int j = 0; j < kCesCount; ++j)
        sums.ces[j] = combine(w, {&n[0]->ces[j], &n[1]->ces[j], &n[2]->ces[j], &n[3]->ces[j]});
    return sums;
}

SampleSums sumsOfDaylight(double m1, double m2) {
    static const std::array<SampleSums, 3> components = [] {
        const SpectralTables& t = spectralTables();
        return std::array<SampleSums, 3>{sumsInDouble(t.daylight[0]), sumsInDouble(t.daylight[1]),
                                         sumsInDouble(t.daylight[2])};
    }();
    return mixSums(1.0, components[0], 1.0, mixSums(m1, components[1], m2, components[2]));
}

SampleSums mixSums(double a, const SampleSums& x, double b, const SampleSums& y) {
    const auto mix = [a, b](const Xyz& p, const Xyz& q) {
        return Xyz{a * p.X + b * q.X, a * p.Y + b * q.Y, a * p.Z + b * q.Z};
    };
    SampleSums sums;
    sums.white2 = mix(x.white2, y.white2);
    sums.white10 = mix(x.white10, y.white10);
    for (int i = 0; i < kTcsCount; ++i) sums.tcs[i] = mix(x.tcs[i], y.tcs[i]);
    for (int j = 0; j < kCesCount; ++j) sums.ces[j] = mix(x.ces[j], y.ces[j]);
    return sums;
}

}  // namespace tinta::metrics
