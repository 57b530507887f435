// SPDX-License-Identifier: GPL-3.0-or-later
// The three time diagrams drawn on the canvas.
#pragma once

#include "canvas/canvas.h"
#include "signal/support_table.h"

// Draws the three time diagrams (columns 210..590): the signal with its support points at the
// bottom, its even part at the top and its odd part in the middle, time -1.2..+1.2 s, voltage
// -1..+1 V. Expects the canvas as clearing leaves it (brush clear, font in draw_colour) and
// leaves the pen in draw_colour, width 1, solid.
void Draw_time_signal(Canvas& canvas, const SupportTable& table, const DisplayState& display);
