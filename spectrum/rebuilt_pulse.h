// SPDX-License-Identifier: GPL-3.0-or-later
// The pulse rebuilt from the band -F..F of its spectrum, in closed form.
#pragma once

#include <span>

#include "signal/support_table.h"

// The band-limited pulse u_F(t) = integral over f = -F..F of U(f) exp(j 2 pi f t) df in V,
// where U is the spectrum of the polyline through (t_calc[i], u[i]), i = 1..nstuetz, zero
// outside (as Compute_spectrum transforms it). Computed as the polyline convolved with
// sin(2 pi F t) / (pi t), segment by segment with the sine integral, at each times[k] (s, any
// value) into out[k]; times and out have the same size. F in Hz, finite and >= 0; F = 0 and
// tables of fewer than two points give 0. Accurate to about 1e-14 V at 5 Hz (1e-13 V at
// 1000 Hz), also at and beside jumps and for F near 0, where u_F is about 2 F times the area.
// Pure: no state, safe to call from any thread.
void Rebuilt_pulse(const SupportTable& table, long double F, std::span<const long double> times,
                   std::span<long double> out);

// The same at one time t in s.
long double Rebuilt_pulse_at(const SupportTable& table, long double F, long double t);

// How far u_F overshoots a jump for large F, as a fraction of the jump's height:
// Si(pi) / pi - 1/2, above the higher level and below the lower one, 1 / (2 F) beside the jump.
inline constexpr long double gibbs_overshoot = 0.0894898722360836351L;
