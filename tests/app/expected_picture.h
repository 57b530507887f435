// SPDX-License-Identifier: GPL-3.0-or-later
// The picture the form should show for a predefined function, drawn without the form.
#pragma once

#include <QImage>

#include "canvas/canvas.h"
#include "canvas/picture.h"
#include "signal/support_table.h"
#include "spectrum/spectrum.h"
#include "spectrum/spectrum_diagrams.h"
#include "timeplot/time_diagrams.h"

// Client-area image of table drawn in display, as the redraw cycle draws it: background, time
// diagrams, spectrum.
inline QImage Expected_picture_of(const SupportTable& table, const DisplayState& display)
{
    Spectrum spectrum;
    QImage image = New_picture_image(display);
    Canvas canvas(image);
    Paint_background(canvas, display, client_width, client_height);
    Draw_time_signal(canvas, table, display);
    Draw_spectrum(canvas, table, display, spectrum);
    return image;
}

// The same for predefined function k + 1.
inline QImage Expected_picture(unsigned k, const DisplayState& display)
{
    SupportTable table;
    Load_signal(table, k);
    return Expected_picture_of(table, display);
}
