// SPDX-License-Identifier: GPL-3.0-or-later
// The --points text "t1:u1,t2:u2,..." read into a table with the window's rules.
#pragma once

#include <optional>
#include <string>

#include "signal/support_table.h"

// Fills table from the text "t1:u1,t2:u2,..." (dot as decimal separator) with the window's
// rules: the count and every value judged as typed, then the plausibility check; on success
// the computing times are derived. Returns the program's message when the pulse is refused
// (table is then partly filled and must not be used).
std::optional<std::string> Table_from_points(const std::string& list, SupportTable& table);
