// SPDX-License-Identifier: GPL-3.0-or-later
// Small drawing steps the diagrams share: pixel rounding, pens and lines.
#pragma once

// Small drawing steps the diagrams share.

#include <cmath>

#include "canvas/canvas.h"

// A computed value becomes a pixel coordinate only through this: the nearest integer, ties to
// even (172.5 -> 172, 287.5 -> 288), in the default rounding mode.
inline int To_pixel(long double v)
{
    return static_cast<int>(std::lrint(v));
}

inline void Set_pen(Canvas& canvas, TColor colour, int width, PenStyle style)
{
    canvas.pen.Color = colour;
    canvas.pen.Width = width;
    canvas.pen.Style = style;
}

// MoveTo (x1, y1), LineTo (x2, y2): the end pixel is left out.
inline void Line(Canvas& canvas, int x1, int y1, int x2, int y2)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}
