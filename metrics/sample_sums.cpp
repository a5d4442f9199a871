#include "metrics/sample_sums.h"

#include <array>
#include <cmath>
#include <mutex>
#include <vector>

#include "metrics/sprague.h"
#include "metrics/vector_math.h"

namespace tinta::metrics {
namespace {

// Every sum is made on the 81 wavelengths 380, 385, ..., 780 nm of the
// samples' own tables, exactly.  The 1-nm radiance factors are linear
// combinations of those 5-nm ones: the CIE 13.3 samples linear between them
// (CIE 015), and the CIE 224 samples by Sprague's interpolation with the end
// values repeated beyond the table, which reproduces every value of the
// published 1-nm table to 1e-14 (the tests check it).  So with R(l) =
// sum over n of L(l, n) R(n),
//   sum over l of S(l) x(l) R(l) = sum over n of R(n) W(n),
//   W(n) = sum over l of S(l) x(l) L(l, n),
// and the 113 samples' sums take 81 terms instead of 401.  The node weights
// W need S(l) times a band of light-independent products x(l) L(l, n), made
// once.  Everything runs in double.
constexpr int kNodes = 81;
constexpr int kNodeStepNm = 5;

// Four doubles side by side: X, Y, Z and a spare lane, or four samples.
using simd::D4;

// The 1-nm wavelengths that weigh on one node: 5 n - 14 ... 5 n + 14 for
// Sprague's six points, 5 n - 4 ... 5 n + 4 for linear interpolation.
constexpr int kSpragueBand = 29;
constexpr int kLinearBand = 9;

template <int Width>
struct Band {
    int first = 0;          // the first wavelength's index
    D4 weight[Width] = {};  // x(l) L(l, n), y(l) L(l, n), z(l) L(l, n), 0
};

// The samples' radiance factors at the nodes, sample j in lane j % 4 of
// vector j / 4, the lanes past the last sample zero.
constexpr int kTcsVectors = (kTcsCount + 3) / 4;  // 4
constexpr int kCesVectors = (kCesCount + 3) / 4;  // 25

using Interpolation = std::vector<std::array<double, kNodes>>;  // L(l, n), l by l

Interpolation linearInterpolation() {
    Interpolation l(kSamples, std::array<double, kNodes>{});
    for (int k = 0; k < kSamples; ++k) {
        const int node = k / kNodeStepNm, step = k % kNodeStepNm;
        l[k][node] += 1 - step / double(kNodeStepNm);
        if (step != 0) l[k][node + 1] += step / double(kNodeStepNm);
    }
    return l;
}

Interpolation spragueInterpolation() {
    Interpolation l(kSamples, std::array<double, kNodes>{});
    for (int k = 0; k < kSamples; ++k) {
        const int node = k / kNodeStepNm;
        const std::array<double, 6> w = spragueWeights(k % kNodeStepNm);
        for (int i = 0; i < 6; ++i) {
            int n = node - 2 + i;
            n = n < 0 ? 0 : n > kNodes - 1 ? kNodes - 1 : n;
            l[k][n] += w[i];
        }
    }
    return l;
}

// The bands of one observer (the spare lane 0).
template <int Width>
void buildBands(const Interpolation& l, const std::array<Samples, 3>& cmf, Band<Width>* bands) {
    for (int n = 0; n < kNodes; ++n) {
        int first = n * kNodeStepNm - Width / 2;
        first = first < 0 ? 0 : first > kSamples - Width ? kSamples - Width : first;
        bands[n].first = first;
        for (int i = 0; i < Width; ++i) {
            const int k = first + i;
            bands[n].weight[i] = D4{cmf[0][k], cmf[1][k], cmf[2][k], 0.0} * l[k][n];
        }
    }
}

struct NodeTables {
    alignas(64) Band<kLinearBand> bands2[kNodes];    // CIE 1931 2-degree; linear
    alignas(64) Band<kSpragueBand> bands10[kNodes];  // CIE 1964 10-degree; Sprague
    alignas(64) D4 tcs[kNodes * kTcsVectors] = {};
    alignas(64) D4 ces[kNodes * kCesVectors] = {};

    NodeTables() {
        const SpectralTables& t = spectralTables();
        buildBands(linearInterpolation(), t.cmf2, bands2);
        buildBands(spragueInterpolation(), t.cmf10, bands10);
        for (int n = 0; n < kNodes; ++n) {
            const int k = n * kNodeStepNm;
            for (int i = 0; i < kTcsCount; ++i) tcs[n * kTcsVectors + i / 4][i % 4] = t.tcs[i][k];
            for (int j = 0; j < kCesCount; ++j) ces[n * kCesVectors + j / 4][j % 4] = t.ces[j][k];
        }
    }
};

const NodeTables& nodeTables() {
    static const NodeTables tables;
    return tables;
}

// The node weights of V nodes from first on: V independent sums side by
// side, each term by term in wavelength order.
template <int V, int Width>
[[gnu::always_inline]] inline void weighBlock(const double* spectrum, const Band<Width>* bands,
                                              int first, D4* out) {
    D4 sum[V] = {};
    for (int i = 0; i < Width; ++i)
        for (int v = 0; v < V; ++v)
            sum[v] = sum[v] + spectrum[bands[first + v].first + i] * bands[first + v].weight[i];
    for (int v = 0; v < V; ++v) out[first + v] = sum[v];
}

template <int Width>
[[gnu::always_inline]] inline void weighNodes(const double* spectrum, const Band<Width>* bands,
                                              D4* out) {
    constexpr int kBlock = 8;
    int first = 0;
    for (; first + kBlock <= kNodes; first += kBlock)
        weighBlock<kBlock>(spectrum, bands, first, out);
    for (; first < kNodes; ++first) weighBlock<1>(spectrum, bands, first, out);
}

// X, Y, Z of V vectors of samples (4 V samples from vector first on), each
// sum term by term in node order.  Blocks of at most four vectors keep
// twelve sums and four factors in the sixteen AVX2 registers.
template <int V>
[[gnu::always_inline]] inline void sumBlock(const D4* rows, int rowVectors, int first,
                                            const D4* weights, D4* out) {
    D4 x[V] = {}, y[V] = {}, z[V] = {};
    const D4* row = rows + first;
    for (int n = 0; n < kNodes; ++n, row += rowVectors) {
        const double wx = weights[n][0], wy = weights[n][1], wz = weights[n][2];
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

// Built for AVX2 as well as the baseline, chosen when the program starts;
// both give the same bits (no fused multiply-add in either).
__attribute__((target_clones("avx2", "default"))) void sumsAtNodes(const double* spectrum,
                                                                   D4* weights2, D4* weights10,
                                                                   D4* tcsOut, D4* cesOut) {
    const NodeTables& table = nodeTables();
    weighNodes(spectrum, table.bands2, weights2);
    weighNodes(spectrum, table.bands10, weights10);
    sumBlock<kTcsVectors>(table.tcs, kTcsVectors, 0, weights2, tcsOut);
    for (int first = 0; first + 4 <= kCesVectors; first += 4)
        sumBlock<4>(table.ces, kCesVectors, first, weights10, cesOut);
    sumBlock<1>(table.ces, kCesVectors, kCesVectors - 1, weights10, cesOut);
}

// Every sum of a spectrum given at 1 nm.
SampleSums sumsOfSpectrum(const double* spectrum) {
    D4 weights2[kNodes], weights10[kNodes], tcs[3 * kTcsVectors], ces[3 * kCesVectors];
    sumsAtNodes(spectrum, weights2, weights10, tcs, ces);
    // The interpolation of a constant is that constant (each wavelength's
    // weights add up to 1), so the light's own sums are the sums of the
    // node weights.
    D4 white2 = {}, white10 = {};
    for (int n = 0; n < kNodes; ++n) {
        white2 = white2 + weights2[n];
        white10 = white10 + weights10[n];
    }
    SampleSums sums;
    sums.white2 = {white2[0], white2[1], white2[2]};
    sums.white10 = {white10[0], white10[1], white10[2]};
    // Vector v of a block holds X, Y, Z of samples 4 v ... 4 v + 3 in turn.
    const auto at = [](const D4* vectors, int sample, int c) {
        return vectors[3 * (sample / 4) + c][sample % 4];
    };
    for (int i = 0; i < kTcsCount; ++i) sums.tcs[i] = {at(tcs, i, 0), at(tcs, i, 1), at(tcs, i, 2)};
    for (int j = 0; j < kCesCount; ++j) sums.ces[j] = {at(ces, j, 0), at(ces, j, 1), at(ces, j, 2)};
    return sums;
}

// Every sum directly, wavelength by wavelength at 1 nm: the tests' reference.
Xyz sumXyz(const Samples& spectrum, const std::array<Samples, 3>& cmf, const Samples* factor) {
    Xyz xyz;
    for (int k = 0; k < kSamples; ++k) {
        const double power = factor ? spectrum[k] * (*factor)[k] : spectrum[k];
        xyz.X += power * cmf[0][k];
        xyz.Y += power * cmf[1][k];
        xyz.Z += power * cmf[2][k];
    }
    return xyz;
}

SampleSums directSums(const Samples& spectrum) {
    const SpectralTables& t = spectralTables();
    SampleSums sums;
    sums.white2 = sumXyz(spectrum, t.cmf2, nullptr);
    sums.white10 = sumXyz(spectrum, t.cmf10, nullptr);
    for (int i = 0; i < kTcsCount; ++i) sums.tcs[i] = sumXyz(spectrum, t.cmf2, &t.tcs[i]);
    for (int j = 0; j < kCesCount; ++j) sums.ces[j] = sumXyz(spectrum, t.cmf10, &t.ces[j]);
    return sums;
}

Samples planckianSpectrum(double kelvin) {
    static const std::array<PlanckWavelength, kSamples> wavelengths = [] {
        std::array<PlanckWavelength, kSamples> w{};
        for (int k = 0; k < kSamples; ++k) w[k] = planckWavelength(kFirstNm + k);
        return w;
    }();
    Samples spectrum{};
    for (int k = 0; k < kSamples; ++k) spectrum[k] = planckRadiance(wavelengths[k], kelvin);
    return spectrum;
}

// The Planckian grid: nodes every 2 mired from 190 to 1010 mired (5263 K
// down to 990 K), so that the four-point stencil of any 1000-5000 K stays
// inside.  With 2 mired the cubic's error is below 1e-7 of each sum.
constexpr double kFirstMired = 190;
constexpr double kMiredStep = 2;
constexpr int kGridNodes = 411;

// The grid, its nodes made the first time a light's temperature needs
// them: a batch of lights near one temperature makes a handful of the 411,
// and threads that need different nodes make them at the same time.  A
// node holds the same numbers however it was made.
class PlanckianGrid {
public:
    const SampleSums& operator[](int n) const {
        std::call_once(m_made[n], [&] {
            // Scaled to Y10 = 1, so that the grid holds slowly varying
            // ratios instead of powers that change by orders of magnitude.
            const Samples spectrum = planckianSpectrum(1e6 / (kFirstMired + kMiredStep * n));
            const SampleSums sums = sumsOfSpectrum(spectrum.data());
            m_nodes[n] = mixSums(1.0 / sums.white10.Y, sums, 0.0, sums);
        });
        return m_nodes[n];
    }

private:
    mutable std::array<SampleSums, kGridNodes> m_nodes{};
    mutable std::array<std::once_flag, kGridNodes> m_made;
};

const PlanckianGrid& planckianGrid() {
    static const PlanckianGrid grid;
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
    alignas(32) double spectrum[kSamples];
    for (int k = 0; k < kSamples; ++k) spectrum[k] = light[k];
    return sumsOfSpectrum(spectrum);
}

SampleSums sumsOfPlanckianDirect(double kelvin) { return directSums(planckianSpectrum(kelvin)); }

SampleSums sumsOfLightDirect(LightSpan light) {
    Samples spectrum{};
    for (int k = 0; k < kSamples; ++k) spectrum[k] = light[k];
    return directSums(spectrum);
}

SampleSums sumsOfPlanckian(double kelvin) {
    const PlanckianGrid& grid = planckianGrid();
    const double position = (1e6 / kelvin - kFirstMired) / kMiredStep;
    int first = static_cast<int>(std::floor(position)) - 1;
    if (first < 0) first = 0;
    if (first > kGridNodes - 4) first = kGridNodes - 4;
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
        return std::array<SampleSums, 3>{sumsOfSpectrum(t.daylight[0].data()),
                                         sumsOfSpectrum(t.daylight[1].data()),
                                         sumsOfSpectrum(t.daylight[2].data())};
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
