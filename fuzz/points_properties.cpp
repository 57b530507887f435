// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/points_properties.h"

#include <cstring>

#include "fuzz/same_table.h"
#include "signal/entry_rules.h"
#include "signal/number_text.h"
#include "signal/plausibility.h"
#include "signal/points_text.h"

namespace {

// How the program's refusals begin: the count or a value as typed, the form of a point, and
// the plausibility check.
const char* const refusal_starts[] = {
    "Ihre Eingabe   ",
    "St\u00fctzstelle ",
    "Die erste St\u00fctzstelle   m u s s",
    "Es sind weniger als zwei St\u00fctzstellen",
    "Die letzte St\u00fctzstelle   m u s s",
    "Die Zeiten m\u00fcssen aufsteigend",
    "Aufeinander folgende St\u00fctzwerte",
    "St\u00fctzstellen d\u00fcrfen nicht identisch",
};

}  // namespace

std::string Check_points_text(std::string_view text)
{
    SupportTable table;
    // Table_from_points returns a refusal, or nothing once it has filled table.
    const std::optional<std::string> refusal = Table_from_points(std::string(text), table);
    if (refusal) {
        for (const char* start : refusal_starts) {
            // A refusal passes only when it begins with one of the known starts and has more text
            // after it, so a bare "Ihre Eingabe   " with nothing following fails.
            if (refusal->rfind(start, 0) == 0 && refusal->size() > std::strlen(start)) return {};
        }
        return "the refusal is none of the program's messages";
    }
    if (table.nstuetz < count_min || table.nstuetz > count_max) return "an accepted table has a count out of range";
    for (int i = 1; i <= table.nstuetz; ++i) {
        // The test is written as the negation of "within the limits", so a NaN, which fails every
        // comparison, counts as out of range.
        if (!(table.t[i] >= value_min && table.t[i] <= value_max && table.u[i] >= value_min &&
              table.u[i] <= value_max))
            return "an accepted table holds a value out of range";
    }
    if (Check_plausibility(table).fault != PlausibilityFault::none) return "an accepted table is not plausible";
    // Deriving the computing times again on a copy must change nothing. A difference means the
    // reader left t_calc stale or wrong.
    SupportTable derived = table;
    Derive_t_calc(derived);
    if (!Same_table(derived, table)) return "the computing times of an accepted table are not derived";

    // The table written with exact values reads back to itself.
    std::string exact;
    // The points are joined as "t:u" pairs separated by commas, each value by Format_exact, so
    // every number should parse back to the same extended value.
    for (int i = 1; i <= table.nstuetz; ++i) {
        if (i > 1) exact += ',';
        exact += Format_exact(table.t[i]) + ':' + Format_exact(table.u[i]);
    }
    SupportTable again;
    // Both a refusal of this text and a table that differs from the first break the property.
    if (Table_from_points(exact, again) || !Same_table(again, table)) {
        return "the exact text of an accepted table does not read back to it";
    }
    return {};
}
