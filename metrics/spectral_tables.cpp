/*
 * Serves the embedded colour tables as 1-nm arrays and evaluates Planck's law. The first call of
 * spectralTables() resamples each table through column(), and later calls return the same object.
 * The Planck functions share no state with the tables; the overload taking nanometres goes through
 * planckWavelength(), so both give identical bits.
 */
#include "metrics/spectral_tables.h"

#include <cmath>

#include "metrics/embedded_tables.h"

namespace tinta::metrics {
namespace {

// The value of one column of a table at every whole nanometre 380...780,
// linear between the tabulated wavelengths.  Every table covers 380-780 nm
// and is evenly spaced (checked by the tests).
Samples column(const tables::EmbeddedTable& table, int columnIndex) {
    const double firstNm = table.at(0, 0);
    const double stepNm = table.at(1, 0) - firstNm;
    Samples samples{};
    for (int k = 0; k < kSamples; ++k) {
        const double position = (kFirstNm + k - firstNm) / stepNm;
        const int row = static_cast<int>(std::floor(position));
        const double t = position - row;
        const double below = table.at(row, columnIndex);
        // With 5-nm rows from 380, 383 nm gives position 0.6, so row 0 and t = 0.6. At 780 nm t is
        // 0, which keeps row + 1, past the last row, from being read.
        samples[k] = t == 0 ? below : below + t * (table.at(row + 1, columnIndex) - below);
    }
    return samples;
}

SpectralTables build() {
    SpectralTables t{};
    for (int c = 0; c < 3; ++c) {
        // Column 0 holds the wavelengths, so values start at column 1.
        t.cmf2[c] = column(tables::cie1931, c + 1);
        t.cmf10[c] = column(tables::cie1964, c + 1);
        t.daylight[c] = column(tables::cieDaylight, c + 1);
    }
    for (int i = 0; i < kTcsCount; ++i) t.tcs[i] = column(tables::cie13Tcs, i + 1);
    for (int i = 0; i < kCesCount; ++i) t.ces[i] = column(tables::cie224Ces, i + 1);
    for (int a = 0; a < 5; ++a) t.alphaOpic[a] = column(tables::cieAlphaOpic, a + 1);
    t.d65 = column(tables::cieD65, 1);
    return t;
}

}  // namespace

const SpectralTables& spectralTables() {
    static const SpectralTables tables = build();
    return tables;
}

PlanckWavelength planckWavelength(double wavelengthNm) {
    const double metres = wavelengthNm * 1e-9;
    return {metres, std::pow(metres, 5)};
}

double planckRadiance(const PlanckWavelength& w, double kelvin) {
    constexpr double kC2 = 1.4388e-2;  // m K
    // expm1 keeps the digits that exp(x) - 1 would lose at long wavelengths and high temperatures.
    return 1.0 / (w.fifthPower * std::expm1(kC2 / (w.metres * kelvin)));
}

double planckRadiance(double wavelengthNm, double kelvin) {
    return planckRadiance(planckWavelength(wavelengthNm), kelvin);
}

}  // namespace tinta::metrics
