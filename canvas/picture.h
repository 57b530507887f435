// SPDX-License-Identifier: GPL-3.0-or-later
// The client area that holds the picture: its size, a fresh image and its background.
#pragma once

#include <QRect>

#include "canvas/canvas.h"

// Size of the form's client area, which holds the whole picture, in pixels.
inline constexpr int client_width = 1019;
inline constexpr int client_height = 734;
// The part of the client area the diagrams are drawn in (right of the panel): what the export
// writes, what the read-outs may cover, what "Bild kopieren" copies.
inline constexpr QRect picture_area{210, 0, 806, 714};

// A fresh client-area image (Format_RGB32) in the background colour of display, scale times
// the client area's size (rounded up) with that device pixel ratio, for a Canvas of that scale.
QImage New_picture_image(const DisplayState& display, double scale = 1.0);

// The canvas scale for a screen of device pixel ratio ratio: 1 up to 8.
double Picture_scale(double ratio);

// The device pixels a rectangle of client pixels covers at that scale: client pixel x covers the
// device pixels round(x scale) .. round((x + 1) scale) - 1 (the same in y), so rectangles that
// touch stay touching.
QRect Scaled_rect(const QRect& rect, double scale);

// The device pixels picture_area covers in an image of that scale.
QRect Picture_area_at(double scale);

// The drawing half of clearing the picture: fills (0, 0)..(width - 1, height - 1) with the
// background colour, then leaves the brush clear and pen and font in draw_colour.
void Paint_background(Canvas& canvas, const DisplayState& display, int width, int height);
