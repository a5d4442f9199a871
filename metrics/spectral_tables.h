// metrics/spectral_tables.h
#pragma once
#include <array>
#include <span>

namespace tinta::metrics {

// Every metric works on whole nanometres from 380 to 780 nm; element k of a
// spectrum is the value at 380 + k nm.
inline constexpr int kFirstNm = 380;
inline constexpr int kLastNm = 780;
inline constexpr int kSamples = kLastNm - kFirstNm + 1;  // 401

inline constexpr int kTcsCount = 14;  // CIE 13.3 test colour samples
inline constexpr int kCesCount = 99;  // CIE 224 colour evaluation samples

using LightSpan = std::span<const float, kSamples>;
using Samples = std::array<double, kSamples>;

// The published tables on the metrics' wavelengths, built once from the
// embedded CSV files.  The 5-nm tables (the test colour samples, the
// daylight components and D65) are interpolated linearly to 1 nm, as CIE 015
// prescribes between tabulated values.
struct SpectralTables {
    std::array<Samples, 3> cmf2;   // CIE 1931 2-degree x, y, z bar; y bar is V(lambda)
    std::array<Samples, 3> cmf10;  // CIE 1964 10-degree x10, y10, z10 bar
    std::array<Samples, kTcsCount> tcs;
    std::array<Samples, kCesCount> ces;
    std::array<Samples, 3> daylight;   // S0, S1, S2
    std::array<Samples, 5> alphaOpic;  // CIE S 026 s_alpha, each 1 at its peak
    Samples d65;                       // CIE D65, 100 at 560 nm
};

// Built on the first call, thread-safely, and never changed afterwards.
[[nodiscard]] const SpectralTables& spectralTables();

// Planck's law without the first radiation constant (it cancels in every
// ratio): lambda^-5 / (exp(c2 / (lambda T)) - 1), lambda in metres, with
// c2 = 1.4388e-2 m K as CIE 015 uses.
[[nodiscard]] double planckRadiance(double wavelengthNm, double kelvin);

// The parts of planckRadiance that depend on the wavelength alone, made once
// for a sum over many temperatures: its wavelength in metres and that to the
// fifth power.
struct PlanckWavelength {
    double metres = 0;
    double fifthPower = 0;
};
[[nodiscard]] PlanckWavelength planckWavelength(double wavelengthNm);

// planckRadiance(wavelengthNm, kelvin), to the bit, for w =
// planckWavelength(wavelengthNm).
[[nodiscard]] double planckRadiance(const PlanckWavelength& w, double kelvin);

}  // namespace tinta::metrics
