// SPDX-License-Identifier: GPL-3.0-or-later
// Boxes of text painted over the picture: their font, size and painting, and colours.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringList>

#include "canvas/canvas.h"
#include "canvas/colours.h"

class QPainter;

// Between a box's frame and its text, in px.
inline constexpr int box_padding = 4;

// v with decimals digits after the point, whatever the locale. What rounds to zero prints
// without a sign ("0.00", never "-0.00").
QString Fixed_text(long double v, int decimals);

// Arial 12 px.
QFont Readout_font();
// The colour c with the opacity alpha (0..255).
QColor Colour_of(TColor c, int alpha = 255);
// Lines of text in a box with the background's colour and a frame in the drawing colour.
void Paint_text_box(QPainter& painter, const QRect& box, const QStringList& lines,
                    const DisplayState& display);
// The size of the box Paint_text_box paints for lines.
QSize Text_box_size(const QStringList& lines);
