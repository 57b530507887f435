// SPDX-License-Identifier: GPL-3.0-or-later
// The plausibility check of the table before a computation, with its message.
#pragma once

#include <string>

#include "signal/support_table.h"

// Which check of the table failed before a computation.
enum class PlausibilityFault {
    none,
    first_voltage,   // u[1] is not 0
    too_few_points,  // fewer than two points: there is no last point and no segment
    last_voltage,    // u[nstuetz] is not 0
    descending,      // t[i+1] < t[i]
    zero_pair,       // two neighbouring points at 0 s and 0 V
    identical_pair,  // two neighbouring points with equal time and voltage
};

struct Plausibility {
    PlausibilityFault fault;
    std::string message;  // the text to show ("\r" for line breaks); empty when fault is none
    int point = 0;        // where the fault shows: 1, nstuetz, or the second point of the pair
};

// Checks the entered times t and the voltages u in the order first voltage, point count,
// last voltage, ascending times, zero pairs, identical pairs; reports the first failure with
// the pair of lowest index. Exact comparisons, no tolerance.
Plausibility Check_plausibility(const SupportTable& table);
