// SPDX-License-Identifier: GPL-3.0-or-later
// Random plausible tables for the property tests.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "signal/support_table.h"

// A random table the plausibility check accepts: 2..20 points, times ascending in -1..1 with
// some equal neighbours (vertical edges), voltages in -1..1 with the first and the last 0,
// no two neighbours identical. About half the values lie on the 0.01 grid, the rest anywhere.
inline SupportTable Random_plausible_table(std::mt19937& rng)
{
    std::uniform_int_distribution<int> count(2, max_points);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> hundredths(-100, 100);
    std::bernoulli_distribution coin(0.5);
    std::bernoulli_distribution rare(0.15);
    const bool on_grid = coin(rng);
    const auto value = [&]() -> long double {
        return on_grid ? hundredths(rng) / 100.0L : static_cast<long double>(unit(rng));
    };

    SupportTable table;
    table.nstuetz = count(rng);
    const int n = table.nstuetz;
    std::vector<long double> times;
    for (int i = 0; i < n; ++i) times.push_back(value());
    std::sort(times.begin(), times.end());
    for (int i = 1; i <= n; ++i) {
        table.t[i] = times[static_cast<std::size_t>(i - 1)];
        // A vertical edge now and then.
        if (i > 1 && rare(rng)) table.t[i] = table.t[i - 1];
    }
    for (int i = 2; i < n; ++i) {
        do {
            table.u[i] = value();
        } while (table.t[i] == table.t[i - 1] && table.u[i] == table.u[i - 1]);
    }
    table.u[1] = 0.0L;
    table.u[n] = 0.0L;
    // The last point at 0 V must not sit on its neighbour either.
    if (table.t[n] == table.t[n - 1] && table.u[n - 1] == 0.0L) {
        if (n > 2) {
            table.u[n - 1] = 0.5L;
        } else {
            table.t[1] = -1.0L;
            table.t[2] = 1.0L;
        }
    }
    Derive_t_calc(table);
    return table;
}
