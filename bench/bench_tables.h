// SPDX-License-Identifier: GPL-3.0-or-later
// Tables the benchmarks compute and draw.
#pragma once

#include "signal/support_table.h"

// The largest table the program takes: 20 points, times ascending over -1..1 with two jumps,
// first and last voltage 0.
inline SupportTable Twenty_point_table()
{
    SupportTable table;
    table.nstuetz = max_points;
    const long double t[max_points] = {-1,     -0.9L, -0.8L, -0.8L, -0.6L, -0.45L, -0.3L,
                                       -0.2L,  -0.1L, 0,     0.05L, 0.2L,  0.3L,   0.3L,
                                       0.45L,  0.6L,  0.7L,  0.8L,  0.9L,  1};
    const long double u[max_points] = {0,     0.3L,  0.6L, -0.2L, -0.5L, -0.9L, -0.4L,
                                       0.1L,  0.8L,  1,    0.7L,  0.2L,  0.5L,  -0.3L,
                                       -0.6L, -0.1L, 0.4L, 0.25L, 0.1L,  0};
    for (int i = 1; i <= max_points; ++i) {
        table.t[i] = t[i - 1];
        table.u[i] = u[i - 1];
    }
    Derive_t_calc(table);
    return table;
}
