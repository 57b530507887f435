// SPDX-License-Identifier: GPL-3.0-or-later
// Where the real and imaginary part come from: U(f) = integral of U(t) (cos wt - j sin wt) dt,
// so Re U(f) is the net area under U_g(t) cos(wt) and Im U(f) the one under -U_u(t) sin(wt).
#pragma once

#include "signal/support_table.h"

// Net areas in V s: re of U_g(t) cos(omega t), im of -U_u(t) sin(omega t) over all t.
struct ProductAreas {
    long double re = 0.0L;
    long double im = 0.0L;
};

// Integrates both products numerically in extended precision, piece by piece between the
// times +-t_calc[i] (where the parts are straight), each piece in steps of at most 0.05 s
// with 10-point Gauss-Legendre. Exact to about 1e-15 V s for |omega| up to 10 pi.
ProductAreas Product_areas(const SupportTable& table, long double omega);
