// SPDX-License-Identifier: GPL-3.0-or-later
// Whether two tables are the same to the last bit, for the properties that read a table back.
#pragma once

#include <cstring>

#include "signal/support_table.h"

// The 80 bits of an extended value (the padding of long double left out).
inline bool Same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The same count, and points 1..nstuetz with the same times, voltages and computing times.
inline bool Same_table(const SupportTable& a, const SupportTable& b)
{
    if (a.nstuetz != b.nstuetz) return false;
    for (int i = 1; i <= a.nstuetz; ++i) {
        if (!Same_bits(a.t[i], b.t[i]) || !Same_bits(a.u[i], b.u[i]) || !Same_bits(a.t_calc[i], b.t_calc[i]))
            return false;
    }
    return true;
}
