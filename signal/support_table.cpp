// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/support_table.h"

#include <cassert>
#include <cmath>
#include <initializer_list>

namespace {

// One predefined function: its list item text and its times and voltages in point order; t and u
// must have the same length, at most max_points.
struct Predefined {
    std::string_view item_text;
    std::initializer_list<long double> t;
    std::initializer_list<long double> u;
};

// Every value is the extended number nearest to the decimal as written (L literals).
const Predefined predefined[predefined_count] = {
    {"1 : Ger. Rechteck : dt = 2 s ", {-1.0L, -1.0L, 1.0L, 1.0L}, {0.0L, 1.0L, 1.0L, 0.0L}},
    {"2 : Ger. Rechteck : dt = 1 s", {-0.5L, -0.5L, 0.5L, 0.5L}, {0.0L, 1.0L, 1.0L, 0.0L}},
    {"3 : Ger. Rechteck : dt = 0.5 s", {-0.25L, -0.25L, 0.25L, 0.25L}, {0.0L, 1.0L, 1.0L, 0.0L}},
    {"4 : Ger. Rechteck : dt = 0.25 s",
     {-0.125L, -0.125L, 0.125L, 0.125L},
     {0.0L, 1.0L, 1.0L, 0.0L}},
    {"5 : Ung. Dreieck : dt = 2 s", {-1.0L, -0.5L, 0.5L, 1.0L}, {0.0L, -1.0L, 1.0L, 0.0L}},
    {"6 : Ung. Dreieck : dt = 1 s", {-0.5L, -0.25L, 0.25L, 0.5L}, {0.0L, -1.0L, 1.0L, 0.0L}},
    {"7 : Ung. Trapez : dt = 2 s",
     {-1.0L, -0.6666666667L, -0.3333333333L, 0.3333333333L, 0.6666666667L, 1.0L},
     {0.0L, -1.0L, -1.0L, 1.0L, 1.0L, 0.0L}},
    {"8 : Ung. Trapez : dt = 1 s",
     {-0.5L, -0.3333333333L, -0.1666666667L, 0.1666666667L, 0.3333333333L, 0.5L},
     {0.0L, -1.0L, -1.0L, 1.0L, 1.0L, 0.0L}},
    {"9 : Ung. Sinusimpuls : dt = 2 s",
     {-1.0L, -0.875L, -0.75L, -0.625L, -0.5L, -0.375L, -0.25L, -0.125L, 0.125L, 0.25L, 0.375L,
      0.5L, 0.625L, 0.75L, 0.875L, 1.0L},
     {0.0L, -0.3827L, -0.7071L, -0.9239L, -1.0L, -0.9239L, -0.7071L, -0.3827L, 0.3827L, 0.7071L,
      0.9239L, 1.0L, 0.9239L, 0.7071L, 0.3827L, 0.0L}},
    {"10 : Ger. Dreieck : dt = 2 s", {-1.0L, 0.0L, 1.0L}, {0.0L, 1.0L, 0.0L}},
    {"11 : 1-cos\u00b2 Impuls : dt = 2 s",
     {-1.0L, -0.875L, -0.75L, -0.625L, -0.5L, -0.375L, -0.25L, -0.125L, 0.0L, 0.125L, 0.25L,
      0.375L, 0.5L, 0.625L, 0.75L, 0.875L, 1.0L},
     {0.0L, 0.0381L, 0.1464L, 0.3087L, 0.5L, 0.6913L, 0.8536L, 0.9619L, 1.0L, 0.9619L, 0.8536L,
      0.6913L, 0.5L, 0.3087L, 0.1464L, 0.0381L, 0.0L}},
    {"12 : Ger. Trapez : dt = 2 s",
     {-1.0L, -0.333333333333L, 0.333333333333L, 1.0L},
     {0.0L, 1.0L, 1.0L, 0.0L}},
    {"13 : Rechteck : dt = 1 s", {0.0L, 0.0L, 1.0L, 1.0L}, {0.0L, 1.0L, 1.0L, 0.0L}},
    {"14 : Dreieck : dt = 1 s", {0.0L, 0.5L, 1.0L}, {0.0L, 1.0L, 0.0L}},
    {"15 : Allgemeines Signal",
     {-1.0L, -0.75L, -0.5L, -0.5L, 0.0L, 0.0L, 0.5L, 1.0L},
     {0.0L, 0.5L, 0.0L, -0.5L, -0.5L, 0.0L, 1.0L, 0.0L}},
};

}  // namespace

std::string_view Predefined_item_text(int k)
{
    assert(k >= 0 && k < predefined_count);
    return predefined[k].item_text;
}

void Load_signal(SupportTable& table, unsigned k)
{
    assert(k < static_cast<unsigned>(predefined_count));
    // All three arrays are cleared first, so rows above the new count are zero and nothing of the
    // previous table survives.
    table.u.fill(0.0L);
    table.t_calc.fill(0.0L);
    table.t.fill(0.0L);

    const Predefined& f = predefined[k];
    assert(f.t.size() == f.u.size());
    // The lists are copied into rows 1, 2, ... in order; the count is the length of the time list.
    int i = 1;
    for (long double v : f.t) table.t[i++] = v;
    i = 1;
    for (long double v : f.u) table.u[i++] = v;
    table.nstuetz = static_cast<int>(f.t.size());

    // t_calc is derived here, so a loaded function is ready for U_of_t without a further call.
    Derive_t_calc(table);
}

void Derive_t_calc(SupportTable& table)
{
    assert(table.nstuetz >= 0 && table.nstuetz <= max_points);
    const int n = table.nstuetz;
    // Rows without an equal neighbour keep their entered time. Example: predefined 1 with t = -1,
    // -1, 1, 1 gives t_calc = -1 - 2e-12, -1 + 2e-12, 1 - 2e-12, 1 + 2e-12.
    for (int i = 1; i <= n; ++i) table.t_calc[i] = table.t[i];
    // Compare the entered times, not t_calc: a later pair may overwrite a pulled-apart entry.
    for (int i = 1; i <= n - 1; ++i) {
        // Example: entered times 0, 0, 0 give -2e-12, +2e-12 after the first pair; the second pair
        // then sets rows 2 and 3 to -2e-12 and +2e-12, leaving rows 1 and 2 equal as a zero-length
        // segment.
        if (table.t[i] == table.t[i + 1]) {
            table.t_calc[i] = table.t[i] - t_split;
            table.t_calc[i + 1] = table.t[i + 1] + t_split;
        }
    }
}

long double U_of_t(const SupportTable& table, long double x)
{
    assert(table.nstuetz >= 0 && table.nstuetz <= max_points);
    const int n = table.nstuetz;
    const auto& tc = table.t_calc;
    const auto& u = table.u;

    // Stays 0 when no segment contains x, which covers times before the first point and tables
    // with fewer than two points.
    long double result = 0.0L;
    for (int i = 1; i <= n - 1; ++i) {
        // A zero-length segment adds nothing; its neighbours give the value at that time.
        if (tc[i] == tc[i + 1]) continue;
        // Every segment is tested, so at a shared end the later segment's value overwrites the
        // earlier one; the value is interpolated from the segment's left point. Example: t_calc 0
        // and 1, u 0 and 1, x = 0.25 gives 0.25 V.
        if (tc[i] <= x && x <= tc[i + 1]) {
            result = (u[i + 1] - u[i]) / (tc[i + 1] - tc[i]) * (x - tc[i]) + u[i];
        }
    }
    // Any time past the last computing time gives 0, whatever a segment set before.
    if (n >= 1 && x > tc[n]) result = 0.0L;
    return result;
}

EvenOddParts Even_odd_parts(const SupportTable& table, long double t)
{
    // Example: U(t) = 1 V and U(-t) = 0 V give even 0.5 V and odd 0.5 V.
    const long double now = U_of_t(table, t);
    const long double mirror = U_of_t(table, -t);
    return {(now + mirror) / 2.0L, (now - mirror) / 2.0L};
}

bool Same_points(const SupportTable& a, const SupportTable& b)
{
    // Only rows 1..nstuetz are compared; rows above the count may differ, unlike in Same_rows.
    if (a.nstuetz != b.nstuetz) return false;
    for (int i = 1; i <= a.nstuetz; ++i) {
        if (a.t[i] != b.t[i] || a.u[i] != b.u[i]) return false;
    }
    return true;
}

std::optional<int> Predefined_function_of(const SupportTable& table)
{
    // Plain == treats -0.0 and 0.0 as equal; the sign test keeps a table holding -0 from naming a
    // function stored with +0.
    const auto identical = [](long double a, long double b) {
        return a == b && std::signbit(a) == std::signbit(b);
    };
    for (int k = 0; k < predefined_count; ++k) {
        // Each function is loaded into a fresh table, so the comparison sees the values
        // Load_signal would store.
        SupportTable function;
        Load_signal(function, static_cast<unsigned>(k));
        if (function.nstuetz != table.nstuetz) continue;
        bool same = true;
        for (int i = 1; i <= table.nstuetz && same; ++i)
            same = identical(function.t[i], table.t[i]) && identical(function.u[i], table.u[i]);
        // The first match in list order wins.
        if (same) return k;
    }
    return std::nullopt;
}
