// SPDX-License-Identifier: GPL-3.0-or-later
// What dragging, inserting and deleting support points may do to the table: plain functions
// on the table, no window. A plausible table (one the plausibility check accepts, all values in
// -1..1) stays plausible under every one of them.
#pragma once

#include "signal/support_table.h"

// Grid a dragged or inserted position snaps to: 0.01 (s or V), or 0.001 with Shift held.
enum class SnapStep { hundredth, thousandth };

// The grid value nearest x, clamped to -1..1, exactly as typing its decimal text ("0.37",
// "-0.125") into a value edit stores it.
long double Snap_value(long double x, SnapStep step);

struct PointPlace {
    long double t;  // entered time in s
    long double u;  // voltage in V
};

// Where point i (1..nstuetz) of a plausible table lands when dragged toward (t_want, u_want):
// both snapped; t kept within -1..1 and between its neighbours' times (equal to a neighbour
// is allowed); u within -1..1; the first and the last point keep their u and move in time
// only. A place identical to a neighbour's is refused: the point stays where it is.
PointPlace Constrain_drag(const SupportTable& table, int i, long double t_want,
                          long double u_want, SnapStep step);

// Moves point i to place and derives t_calc.
void Move_point(SupportTable& table, int i, PointPlace place);

// Inserts a point between points after and after + 1 (1 <= after < nstuetz), placed like a
// dragged one between those two. Returns false and leaves the table alone when it holds 20
// points or the snapped place would be identical to one of the two.
bool Insert_point(SupportTable& table, int after, long double t_want, long double u_want,
                  SnapStep step);

// Deletes inner point i (1 < i < nstuetz). Returns false and leaves the table alone for the
// first and the last point, and where the two points that would meet are identical.
bool Delete_point(SupportTable& table, int i);
