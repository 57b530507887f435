// SPDX-License-Identifier: GPL-3.0-or-later
// A table built from lists of times and voltages, and tables compared bit for bit, for the tests.
#pragma once

#include <cstddef>
#include <vector>

#include "signal/support_table.h"

// A table of the points (t[i], u[i]) with t_calc derived, as the panel leaves it.
inline SupportTable Table_of(const std::vector<long double>& t, const std::vector<long double>& u)
{
    SupportTable table;
    table.nstuetz = static_cast<int>(t.size());
    for (int i = 1; i <= table.nstuetz; ++i) {
        table.t[i] = t[static_cast<std::size_t>(i - 1)];
        table.u[i] = u[static_cast<std::size_t>(i - 1)];
    }
    Derive_t_calc(table);
    return table;
}

// The same table bit for bit: count, entered times, voltages and derived times, all 20 rows.
inline bool Same_table(const SupportTable& a, const SupportTable& b)
{
    if (a.nstuetz != b.nstuetz) return false;
    for (int i = 1; i <= max_points; ++i) {
        if (a.t[i] != b.t[i] || a.u[i] != b.u[i] || a.t_calc[i] != b.t_calc[i]) return false;
    }
    return true;
}
