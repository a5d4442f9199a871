#include "metrics/sample_sums.h"

#include <cmath>
#include <vector>

namespace tinta::metrics {
namespace {

// Sample x observer products, one row of lanes per wavelength: lanes
// 3 i ... 3 i + 2 are TCS i times x, y, z bar (2-degree), then from lane
// kCesLane the CES times x10, y10, z10 bar; the rest of the row is zero.
constexpr int kCesLane = 3 * kTcsCount;
constexpr int kUsedLanes = kCesLane + 3 * kCesCount;  // 339
constexpr int kVectorLanes = 8;
constexpr int kBlockVectors = 4;  // four vectors of sums stay in registers
constexpr int kBlockLanes = kVectorLanes * kBlockVectors;
constexpr int kBlocks = (kUsedLanes + kBlockLanes - 1) / kBlockLanes;
constexpr int kRowVectors = kBlocks * kBlockVectors;

using F8 = float __attribute__((vector_size(kVectorLanes * sizeof(float))));

struct ProductTable {
    std::vector<F8> rows;  // kSamples * kRowVectors
};

ProductTable buildProducts() {
    const SpectralTables& t = spectralTables();
    ProductTable table;
    table.rows.assign(static_cast<std::size_t>(kSamples) * kRowVectors, F8{});
    for (int k = 0; k < kSamples; ++k) {
        float* lanes =
            reinterpret_cast<float*>(&table.rows[static_cast<std::size_t>(k) * kRowVectors]);
        for (int i = 0; i < kTcsCount; ++i)
            for (int c = 0; c < 3; ++c)
                lanes[3 * i + c] = static_cast<float>(t.tcs[i][k] * t.cmf2[c][k]);
        for (int j = 0; j < kCesCount; ++j)
            for (int c = 0; c < 3; ++c)
                lanes[kCesLane + 3 * j + c] = static_cast<float>(t.ces[j][k] * t.cmf10[c][k]);
    }
    return table;
}

const ProductTable& products() {
    static const ProductTable table = buildProducts();
    return table;
}

// Each lane's sum runs term by term in wavelength order, so the result does
// not depend on the vector width: the AVX2 build for processors that have it
// and the SSE2 one give the same bits (no fused multiply-add in either).
__attribute__((target_clones("avx2", "default"))) void sumProducts(LightSpan light, float* out) {
    const F8* rows = products().rows.data();
    for (int b = 0; b < kBlocks; ++b) {
        F8 s0{}, s1{}, s2{}, s3{};
        const F8* row = rows + b * kBlockVectors;
        for (int k = 0; k < kSamples; ++k, row += kRowVectors) {
            const float power = light[k];
            s0 = s0 + power * row[0];
            s1 = s1 + power * row[1];
            s2 = s2 + power * row[2];
            s3 = s3 + power * row[3];
        }
        const F8 sums[kBlockVectors] = {s0, s1, s2, s3};
        for (int v = 0; v < kBlockVectors; ++v)
            for (int l = 0; l < kVectorLanes; ++l)
                out[b * kBlockLanes + v * kVectorLanes + l] = sums[v][l];
    }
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
    SampleSums sums;
    sums.white2 = sumXyz(light, t.cmf2, nullptr);
    sums.white10 = sumXyz(light, t.cmf10, nullptr);
    alignas(32) float lanes[kBlocks * kBlockLanes];
    sumProducts(light, lanes);
    for (int i = 0; i < kTcsCount; ++i)
        sums.tcs[i] = {lanes[3 * i], lanes[3 * i + 1], lanes[3 * i + 2]};
    for (int j = 0; j < kCesCount; ++j) {
        const float* p = lanes + kCesLane + 3 * j;
        sums.ces[j] = {p[0], p[1], p[2]};
    }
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
