// SPDX-License-Identifier: GPL-3.0-or-later
// Operations on the whole table (shift, stretch, mirror, gain) with exact decimal results.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "signal/support_table.h"

enum class TableOperationKind {
    shift,    // t -> t + amount (tau in s)
    stretch,  // t -> amount * t (a > 0): the new pulse is u(t / a)
    mirror,   // t -> -t, the rows reversed so that the times still rise; amount unused
    gain,     // u -> amount * u (c != 0; a negative c reverses the polarity)
};

struct TableOperation {
    TableOperationKind kind = TableOperationKind::shift;
    long double amount = 0.0L;
};

// Applies op to points 1..nstuetz of table. Every new value is the exact decimal result of the
// operation on the decimal texts of the old value and of the amount (Format_shortest), read as
// a value edit reads a typed text: shifting 0.1 by 0.2 stores what typing "0.3" stores. All
// digits are kept, as typed values keep them; the edits show them rounded as usual.
// Refused, with the German message to show and table untouched, when a new time or voltage
// would leave -1..+1 or the plausibility check refuses the new table. On success the rows
// above nstuetz are as they were and t_calc is derived. The amount must be finite, a > 0 for a
// stretch and c != 0 for a gain (Judge_amount_text checks a typed amount).
std::optional<std::string> Apply_operation(SupportTable& table, const TableOperation& op);

// What op did, for the line that names the theorem after it: "Verschoben um τ = 0.1 s",
// "Gedehnt mit a = 2" (a >= 1) or "Gestaucht mit a = 0.5", "Gespiegelt (t → −t)",
// "Spannung skaliert mit c = -0.5". The amount as a person writes it, exact to its decimal.
std::string Operation_done_text(const TableOperation& op);

struct AmountEntry {
    bool ok;
    long double value;    // the accepted amount when ok
    std::string message;  // the error text to show ("\r" for line breaks) when not ok
};

// Judges the typed amount of an operation of kind like a value edit (commas become points, the
// value grammar, the extended range), then its own limit: a stretch factor above 0, a gain
// other than 0; a shift takes any number (Apply_operation judges where the points land).
AmountEntry Judge_amount_text(TableOperationKind kind, std::string_view text);
