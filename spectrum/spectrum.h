// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum of the table on its frequency grid, computed in closed form.
#pragma once

#include <numbers>

#include "signal/one_based.h"
#include "signal/support_table.h"

class GridWorkers;

// The frequency grid: n_omega angular frequencies, step (omega_max - omega_min) / (n_omega - 1),
// omega_k = step * k + omega_min for k = 1..n_omega (so it starts one step above omega_min).
inline constexpr int n_omega = 1000;
inline constexpr long double omega_min = -2 * std::numbers::pi_v<long double>;
inline constexpr long double omega_max = 10 * std::numbers::pi_v<long double>;
// Lower end of the logarithmic magnitude scale, dB.
inline constexpr int db_floor = -60;
// Real and imaginary parts smaller in magnitude than this times the largest |U| on the grid
// are what cancelling terms leave over (the computation's rounding stays below it: at most
// 7e-16 of |U max| on the steepest tables tested, a few 1e-18 on most):
// the spectrum stores them as +0, and every read-out prints them as 0. Relative, so that a
// pulse of microvolts or microseconds keeps its parts.
inline constexpr long double zero_clamp = 1e-15L;
// The logarithmic scale takes a magnitude below this times the largest as this: -120 dB.
inline constexpr long double level_floor = 1e-6L;
// U_range of a spectrum that is 0 everywhere, V s.
inline constexpr long double empty_range = 1e-6L;

// The transform U(omega) = integral of U(t) exp(-j omega t) dt on the grid, 1-based k = 1..1000.
struct Spectrum {
    OneBased<long double, n_omega> U_re;   // V s, +0 where |U_re| < U_zero
    OneBased<long double, n_omega> U_im;   // V s, +0 where |U_im| < U_zero
    OneBased<long double, n_omega> U_abs;  // |U| / U_abs_max (0..1), or dB below the peak (-60..0)
    OneBased<long double, n_omega> U_phi;  // degrees, -180..+180, from the clamped parts
    long double U_abs_max = 0.0L;          // largest |U| in V s (linear) or largest level in dB; never 0
    long double U_range = 0.0L;            // largest |U_re| or |U_im| after the clamp; empty_range for 0
    long double U_zero = 0.0L;             // the zero clamp: zero_clamp times the largest |U|, V s
};

// Angular frequency of grid point k (1..n_omega) in rad/s.
long double Omega_of_k(int k);

// Frequency in Hz of the angular frequency omega in rad/s.
inline long double Hz_of_omega(long double omega) { return omega / (2 * std::numbers::pi_v<long double>); }

// Computes the spectrum of the polyline (t_calc[i], u[i]), i = 1..nstuetz, in closed form,
// segment by segment, in extended precision. linear_scale chooses what U_abs and U_abs_max
// hold. Zero-length segments are skipped; fewer than two points give a zero spectrum.
// The grid points are shared out over all cores (Shared_grid_workers); every value is the same,
// bit for bit, as one thread computes it.
void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out);
// The same on the given workers (a single-thread GridWorkers computes everything in the caller).
void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      GridWorkers& workers);
