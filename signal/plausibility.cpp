// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/plausibility.h"

#include <cassert>

namespace {

// Decimal text of a point index, used to name the rows in the messages.
std::string Num(int i) { return std::to_string(i); }

}  // namespace

// Each check returns at once, so a table with several faults reports only the first in the
// header's order; the loops run i = 1..n-1 so that i + 1 never passes nstuetz.
Plausibility Check_plausibility(const SupportTable& table)
{
    const int n = table.nstuetz;
    assert(n >= 0 && n <= max_points);
    const auto& t = table.t;
    const auto& u = table.u;

    // Tested before the count, so even a table with n = 0 is refused here when its first row holds
    // a voltage other than 0.
    if (u[1] != 0.0L) {
        return {PlausibilityFault::first_voltage,
                "Die erste St\u00fctzstelle   m u s s   die Spannung  u 1 = 0 V   haben !\r\r",
                1};
    }
    // With n = 0 or 1 the reported point is the count itself.
    if (n < 2) {
        return {PlausibilityFault::too_few_points,
                "Es sind weniger als zwei St\u00fctzstellen festgelegt !\r\r"
                "Geben Sie unter  Anzahl der St\u00fctzstellen  eine Zahl von 2 bis 20 ein\r"
                "oder w\u00e4hlen Sie eine Zeitfunktion aus.\r",
                n};
    }
    if (u[n] != 0.0L) {
        return {PlausibilityFault::last_voltage,
                "Die letzte St\u00fctzstelle   m u s s   die Spannung  u " + Num(n) +
                    " = 0 V   haben !\r\r",
                n};
    }
    // Equal neighbouring times pass: they form a vertical edge, which Derive_t_calc later pulls
    // apart.
    for (int i = 1; i <= n - 1; ++i) {
        if (t[i + 1] < t[i]) {
            return {PlausibilityFault::descending,
                    "Die Zeiten m\u00fcssen aufsteigend eingegeben werden !\r\rHier ist   t " +
                        Num(i) + " > t " + Num(i + 1) + "\r",
                    i + 1};
        }
    }
    for (int i = 1; i <= n - 1; ++i) {
        // Caught before the identical-pair check, which such a pair would also fail, so it gets
        // its own message.
        if (t[i] == 0.0L && t[i + 1] == 0.0L && u[i] == 0.0L && u[i + 1] == 0.0L) {
            return {PlausibilityFault::zero_pair,
                    "Aufeinander folgende St\u00fctzwerte d\u00fcrfen nicht Null sein !\r\r"
                    "Hier sind   t " + Num(i) + " = 0 ; u " + Num(i) + " = 0   UND   t " +
                        Num(i + 1) + " = 0 ; u " + Num(i + 1) + " = 0\r",
                    i + 1};
        }
    }
    for (int i = 1; i <= n - 1; ++i) {
        // Example: (0.5 s, 1 V) followed by (0.5 s, 1 V) fails here, while (0.5 s, 1 V) then (0.5
        // s, 0 V) is a vertical edge and passes.
        if (t[i] == t[i + 1] && u[i] == u[i + 1]) {
            return {PlausibilityFault::identical_pair,
                    "St\u00fctzstellen d\u00fcrfen nicht identisch sein !\r\rHier sind t " +
                        Num(i) + " = t " + Num(i + 1) + "  UND  u " + Num(i) + " = u " +
                        Num(i + 1) + "\r",
                    i + 1};
        }
    }
    // An empty message and point 0 mark success.
    return {PlausibilityFault::none, {}, 0};
}
