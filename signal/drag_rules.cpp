// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/drag_rules.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include "signal/entry_rules.h"

namespace {

bool Identical(long double t1, long double u1, long double t2, long double u2)
{
    return t1 == t2 && u1 == u2;
}

// The grid value nearest to x on the side of direction (+1 above, -1 below), never x itself;
// an infinity of that sign when the range -1..1 has none.
long double Grid_beyond(long double x, int direction, SnapStep step)
{
    const long double unit = step == SnapStep::hundredth ? 0.01L : 0.001L;
    const long double k = std::nearbyint(x / unit);
    for (int d = -1; d <= 2; ++d) {
        const long double g = Snap_value((k + direction * d) * unit, step);
        if (direction > 0 ? g > x : g < x) return g;
    }
    return direction * std::numeric_limits<long double>::infinity();
}

// The times a point between the rows lo and lo + 1 of table may take: from lo's time to lo + 1's,
// but short of a neighbour's time where that neighbour already shares it with its own other
// neighbour (a third equal time). Rows 0 and n + 1 stand for the range limits -1 and 1.
// Returns false when no time is left, as between two rows of equal time.
bool Time_range(const SupportTable& table, int lo, SnapStep step, long double& from,
                long double& to)
{
    const int n = table.nstuetz;
    if (lo >= 1 && lo + 1 <= n && table.t[lo] == table.t[lo + 1]) return false;
    from = value_min;
    to = value_max;
    if (lo >= 1) {
        from = std::max(table.t[lo], value_min);
        if (lo >= 2 && table.t[lo - 1] == table.t[lo]) from = Grid_beyond(table.t[lo], +1, step);
    }
    if (lo + 1 <= n) {
        to = std::min(table.t[lo + 1], value_max);
        if (lo + 2 <= n && table.t[lo + 2] == table.t[lo + 1]) {
            to = Grid_beyond(table.t[lo + 1], -1, step);
        }
    }
    return from <= to;
}

// Place of a point that must not be identical to (lo_t, lo_u) or (hi_t, hi_u), its time within
// from..to; keep_u fixes the voltage (the first and the last point). Returns false when the
// snapped place is identical to a neighbour.
bool Place_between(long double lo_t, long double lo_u, long double hi_t, long double hi_u,
                   long double from, long double to, const long double* keep_u,
                   long double t_want, long double u_want, SnapStep step, PointPlace& place)
{
    place.t = std::clamp(Snap_value(t_want, step), from, to);
    place.u = keep_u != nullptr ? *keep_u : Snap_value(u_want, step);
    return !Identical(place.t, place.u, lo_t, lo_u) && !Identical(place.t, place.u, hi_t, hi_u);
}

void Remove_row(SupportTable& table, int i)
{
    const int n = table.nstuetz;
    for (int k = i; k < n; ++k) {
        table.t[k] = table.t[k + 1];
        table.u[k] = table.u[k + 1];
        table.t_calc[k] = table.t_calc[k + 1];
    }
    table.t[n] = 0.0L;
    table.u[n] = 0.0L;
    table.t_calc[n] = 0.0L;
    table.nstuetz = n - 1;
}

}  // namespace

long double Snap_value(long double x, SnapStep step)
{
    const int per_unit = step == SnapStep::hundredth ? 100 : 1000;
    const int digits = step == SnapStep::hundredth ? 2 : 3;
    long double scaled = std::nearbyint(x * per_unit);
    if (!(scaled >= -per_unit)) scaled = -per_unit;  // also NaN
    if (scaled > per_unit) scaled = per_unit;
    const int k = static_cast<int>(scaled);
    // The decimal text of k / per_unit, then the value edit's own reader.
    const int whole = std::abs(k) / per_unit;
    std::string fraction = std::to_string(std::abs(k) % per_unit);
    fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
    const std::string text = (k < 0 ? "-" : "") + std::to_string(whole) + "." + fraction;
    const ValueEntry entry = Judge_value_text(text);
    assert(entry.ok);
    return entry.value;
}

PointPlace Constrain_drag(const SupportTable& table, int i, long double t_want,
                          long double u_want, SnapStep step)
{
    const int n = table.nstuetz;
    assert(n >= 2 && i >= 1 && i <= n);
    const bool end = i == 1 || i == n;
    // A missing neighbour is a limit of the range, which no point can be identical to.
    const long double lo_t = i > 1 ? table.t[i - 1] : value_min;
    const long double lo_u = i > 1 ? table.u[i - 1] : 2.0L;
    const long double hi_t = i < n ? table.t[i + 1] : value_max;
    const long double hi_u = i < n ? table.u[i + 1] : 2.0L;
    // Point i left out, its neighbours i - 1 and i + 1 are rows lo and lo + 1 of the rest.
    SupportTable rest = table;
    for (int k = i; k < n; ++k) rest.t[k] = rest.t[k + 1];
    rest.nstuetz = n - 1;
    long double from = 0, to = 0;
    PointPlace place{};
    if (!Time_range(rest, i - 1, step, from, to)) {
        // Already between two equal times (a typed table): it keeps its time.
        from = to = table.t[i];
    }
    if (!Place_between(lo_t, lo_u, hi_t, hi_u, from, to, end ? &table.u[i] : nullptr, t_want,
                       u_want, step, place)) {
        return {table.t[i], table.u[i]};
    }
    return place;
}

void Move_point(SupportTable& table, int i, PointPlace place)
{
    assert(i >= 1 && i <= table.nstuetz);
    table.t[i] = place.t;
    table.u[i] = place.u;
    Derive_t_calc(table);
}

bool Insert_point(SupportTable& table, int after, long double t_want, long double u_want,
                  SnapStep step)
{
    const int n = table.nstuetz;
    assert(after >= 1 && after < n);
    if (n >= max_points) return false;
    long double from = 0, to = 0;
    PointPlace place{};
    if (!Time_range(table, after, step, from, to) ||
        !Place_between(table.t[after], table.u[after], table.t[after + 1], table.u[after + 1],
                       from, to, nullptr, t_want, u_want, step, place)) {
        return false;
    }
    for (int k = n; k > after; --k) {
        table.t[k + 1] = table.t[k];
        table.u[k + 1] = table.u[k];
    }
    table.t[after + 1] = place.t;
    table.u[after + 1] = place.u;
    table.nstuetz = n + 1;
    Derive_t_calc(table);
    return true;
}

bool Delete_point(SupportTable& table, int i)
{
    const int n = table.nstuetz;
    assert(i >= 1 && i <= n);
    if (i == 1 || i == n) return false;
    if (Identical(table.t[i - 1], table.u[i - 1], table.t[i + 1], table.u[i + 1])) return false;
    Remove_row(table, i);
    Derive_t_calc(table);
    return true;
}
