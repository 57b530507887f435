// SPDX-License-Identifier: GPL-3.0-or-later
// The pulse rebuilt from its spectrum on the U(t) diagram's columns, as CSV.
#pragma once

#include <ostream>

#include "signal/support_table.h"

struct PulseSamples;

// Writes the pulse and u_F, the pulse rebuilt from the band -F..F of its spectrum (F in Hz,
// 0..1000), at the times of the U(t) diagram's columns as CSV: a comment line "# F_Hz=...",
// the header "j,t_s,U,u_F", then one row per column j = 0..345 from -1.2 s to +1.2 s: the time
// in s, U(t) and u_F(t) in V. Every number has 21 significant digits, so it reads back to the
// same extended value. With samples, a second comment line "# T_s=..." and a last column u_T:
// the pulse rebuilt from its samples by sinc interpolation (Sinc_rebuilt).
void Write_rebuilt_pulse_csv(std::ostream& out, const SupportTable& table, long double F,
                             const PulseSamples* samples = nullptr);
