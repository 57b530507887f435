// SPDX-License-Identifier: GPL-3.0-or-later
// The transform at any frequency, on scaled copies of the grid, and a spectrum made of its values.
#pragma once

#include <array>
#include <complex>
#include <vector>

#include "signal/one_based.h"
#include "signal/support_table.h"
#include "spectrum/spectrum.h"

class GridWorkers;

// Complex values at the n_omega points of a frequency list, 1-based.
using GridValues = OneBased<std::complex<long double>, n_omega>;

// U(omega) = integral of U(t) exp(-j omega t) dt of the polyline (t_calc[i], u[i]) at any
// angular frequency omega in rad/s, V s, without the zero clamp: segment by segment in closed
// form, as the antiderivative exp(-j omega t) (j U(t) / omega + slope / omega^2) at its ends
// gathered point by point, or by Compute_spectrum's series around the midpoint where |omega|
// times the half length is below 0.125; sin and cos by sincosl. The area for |omega| < 1e-10.
std::complex<long double> Transform_at(const SupportTable& table, long double omega);

// exp(j p omega_k) for the products p = factor * t_calc[i] of a transform, in two factors each:
// p's 32 steps within a block of grid points and its 32 block starts (64 sincosl). A second
// transform whose products have the same bits (the same times, or mirrored ones) takes them
// again.
struct GridPhases {
    using Row = std::array<std::complex<long double>, 64>;  // steps r = 0..31, then block starts
    std::vector<long double> p;
    std::vector<Row> rows;
};

// out[k] = U(factor * omega_k) for k = 1..n_omega (factor != 0; -1 gives U(-f)), as
// Transform_at computes it, except that exp(j factor omega_k t) comes from Grid_phasors where
// |factor * omega_k| >= 0.125 rad/s: 64 sincosl per support time instead of 1000, each value a
// few units in the last place off. Shared out over workers; phases keeps what it made.
void Transform_on_grid(const SupportTable& table, long double factor, GridValues& out,
                       GridWorkers& workers, GridPhases& phases);
void Transform_on_grid(const SupportTable& table, long double factor, GridValues& out);

// out[k] = exp(j p omega_k) for k = 1..n_omega: sincosl at the start of each block of 32 grid
// points times sincosl of the offset within the block (64 sincosl, one complex product each).
void Grid_phasors(long double p, GridValues& out);

// Fills out from U at the grid points as Compute_spectrum fills it from its own values: the
// zero clamp of the parts, |U| normalised (or in dB below the peak when not linear_scale), the
// phase of the clamped parts, U_abs_max and U_range. The points are shared out over the grid
// workers.
void Spectrum_from_values(const GridValues& values, bool linear_scale, Spectrum& out);
