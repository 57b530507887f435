// SPDX-License-Identifier: GPL-3.0-or-later
// The pulse sampled every T seconds: its samples, the spectrum of the samples, the pulse rebuilt
// from them by sinc interpolation, their DFT and how far the sampled spectrum strays from U(f).
#pragma once

#include <complex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "signal/support_table.h"
#include "spectrum/transform_values.h"

// The sampling interval T is a whole number of hundredths of a second ("steps"), 0.01..0.5 s.
inline constexpr int sample_step_min = 1;
inline constexpr int sample_step_max = 50;
// Longest DFT; lengths above the number of samples are zero padding.
inline constexpr int dft_length_max = 4096;

// T in s of a step count: the extended value nearest to step / 100, as typing it stores it.
long double Sample_interval(int step);

// The samples u(nT) at every nT within the pulse's support t_calc[1]..t_calc[nstuetz].
struct PulseSamples {
    int step = 0;                // T in hundredths of a second
    long double T = 0.0L;        // Sample_interval(step), s
    int n_first = 0;             // index n of the first sample, taken at n T
    std::vector<long double> u;  // u(nT) in V for n = n_first, n_first + 1, ...; empty: none

    int Count() const { return static_cast<int>(u.size()); }
    // Time of sample n in s: the extended value nearest to n * step / 100.
    long double Time(int n) const;
};

// Samples the polyline (t_calc[i], u[i]) every T = step / 100 s (step 1..50). Where nT is an
// entered time at which the pulse jumps (two points at one time, or the first or last point
// with a voltage other than 0) the sample is the mean of the values on both sides; elsewhere
// it is U_of_t(nT). Fewer than two points give no samples.
PulseSamples Sample_pulse(const SupportTable& table, int step);

// The spectrum of the samples, U_T(omega) = T sum u(nT) exp(-j omega n T), in V s at the angular
// frequency omega in rad/s; periodic in omega with period 2 pi / T. Summed by Horner's rule in
// powers of exp(-j omega T) (two sincosl), to a few units in the last place of T sum |u(nT)|.
std::complex<long double> Sampled_spectrum_at(const PulseSamples& samples, long double omega);
// The same at the grid's angular frequencies Omega_of_k(k), k = 1..n_omega.
void Sampled_spectrum_on_grid(const PulseSamples& samples, GridValues& out);

// The pulse rebuilt from its samples, u_T(t) = sum u(nT) sinc((t - nT) / T) with
// sinc(x) = sin(pi x) / (pi x), in V at time t in s, summed over all samples: one sinl per time
// (sin(pi (x - n)) is (-1)^n sin(pi x)), u(nT) itself at t = nT.
long double Sinc_rebuilt_at(const PulseSamples& samples, long double t);
// The same at each times[k] into out[k]; times and out have the same size.
void Sinc_rebuilt(const PulseSamples& samples, std::span<const long double> times, std::span<long double> out);

// The N-point DFT of the samples (FFTW, long double), scaled by T: element k = 0..N-1 is
// T X[k] with X[k] = sum over m of x[m] exp(-j 2 pi k m / N), where x[n mod N] = u(nT) and the
// other elements are 0 (zero padding). So T X[k] = U_T(2 pi f_k) with f_k = k / (N T).
// N from the number of samples (at least 1) to dft_length_max.
std::vector<std::complex<long double>> Scaled_dft(const PulseSamples& samples, int N);

// Frequency in Hz of DFT element k = 0..N-1: k / (N T) for k <= N / 2, (k - N) / (N T) above,
// where the DFT holds the negative frequencies.
long double Dft_frequency(int k, int N, long double T);

// The aliasing: the largest |U_T(f) - U(f)| over the grid's frequencies with |f| <= 1 / (2 T),
// relative to the largest |U(f)| over the whole grid. exact holds U at the grid points (without
// the zero clamp), sampled U_T; 0 when the pulse's spectrum is 0 everywhere.
long double Aliasing(const GridValues& sampled, const GridValues& exact, long double T);

// Everything the sampled view shows and the export writes for one T and N.
struct SampledSpectrum {
    PulseSamples samples;
    int N = 0;                                   // DFT length
    GridValues exact;                            // U at the grid points, V s, without the zero clamp
    GridValues sampled;                          // U_T at the grid points, V s
    std::vector<std::complex<long double>> dft;  // T X[k], k = 0..N-1, V s
    long double aliasing = 0.0L;                 // Aliasing(sampled, exact, T)
};

// Samples table every step / 100 s and computes the rest with a DFT of length N; N = 0 takes
// the number of samples (at least 1). N must lie from that number to dft_length_max. exact,
// when given, is U of this table on the grid as Transform_on_grid computes it (kept from
// another T), which spares the transform.
SampledSpectrum Sample_spectrum(const SupportTable& table, int step, int N = 0, const GridValues* exact = nullptr);

// A sampling interval or DFT length as typed: accepted (the value) or refused with the German
// message to show ("\r" for line breaks).
struct SamplingEntry {
    bool ok = false;
    int value = 0;        // T in steps (hundredths of a second), or N
    std::string message;  // when not ok
};

// Judges a typed T in s like a value edit (commas become points, the value grammar), then the
// range 0.01..0.5 s and the snap to whole hundredths of a second.
SamplingEntry Judge_sample_interval_text(std::string_view text);
// Judges a typed DFT length: a whole number from sample_count (at least 1) to dft_length_max.
SamplingEntry Judge_dft_length_text(std::string_view text, int sample_count);
