// SPDX-License-Identifier: GPL-3.0-or-later
// The support-point table, the predefined functions, U(t) and its even and odd parts.
#pragma once

#include <optional>
#include <string_view>

#include "signal/one_based.h"

// Most support points a time function can have.
inline constexpr int max_points = 20;

// Distance by which two equal neighbouring entered times are pulled apart in t_calc, in s.
inline constexpr long double t_split = 2e-12L;

// The time function U(t): up to 20 support points (t[i], u[i]), i = 1..nstuetz,
// joined by straight lines, zero before the first and after the last point.
struct SupportTable {
    OneBased<long double, max_points> t;       // entered times in s
    OneBased<long double, max_points> u;       // voltages in V
    OneBased<long double, max_points> t_calc;  // times used for computing and drawing, in s
    int nstuetz = 0;                           // points in use, 0..20
};

// Number of predefined time functions (the items of the function list).
inline constexpr int predefined_count = 15;

// Item text of predefined function k + 1, k = 0..14 (item 0 ends with a blank).
std::string_view Predefined_item_text(int k);

// Replaces the whole table by predefined function k + 1 (k = 0..14) and derives t_calc.
// Entries above the new count are zero in all three arrays.
void Load_signal(SupportTable& table, unsigned k);

// Recomputes t_calc[1..nstuetz] from t: equal neighbouring entered times are pulled
// t_split apart each. Entries above nstuetz are not touched.
void Derive_t_calc(SupportTable& table);

// Whether a and b hold the same points: the same count and, for points 1..nstuetz, the same
// entered times and voltages (t_calc follows from t).
bool Same_points(const SupportTable& a, const SupportTable& b);

// The predefined function (k = 0..14, as Load_signal takes it) whose points table holds bit
// for bit (the sign of a zero too), if there is one.
std::optional<int> Predefined_function_of(const SupportTable& table);

// Voltage of the polyline through (t_calc[i], u[i]) at time x, in V; 0 before the first and
// after the last point, and 0 everywhere with fewer than two points. Where segments meet, the
// later one wins; a zero-length segment is passed over (its neighbours give the value).
long double U_of_t(const SupportTable& table, long double x);

// The even part (U(t) + U(-t)) / 2 and the odd part (U(t) - U(-t)) / 2 of the polyline at t,
// in V: the curves of the part diagrams and the factors of the spectrum's real and imaginary
// part.
struct EvenOddParts {
    long double even = 0.0L;
    long double odd = 0.0L;
};
EvenOddParts Even_odd_parts(const SupportTable& table, long double t);
inline long double Even_part(const SupportTable& table, long double t) { return Even_odd_parts(table, t).even; }
inline long double Odd_part(const SupportTable& table, long double t) { return Even_odd_parts(table, t).odd; }
