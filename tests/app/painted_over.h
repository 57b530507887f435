// SPDX-License-Identifier: GPL-3.0-or-later
// How much of the window's screen is painted over its picture, for the tests of what attaches
// to the picture.
#pragma once

#include <QImage>
#include <QRegion>

#include "app/form/form1.h"
#include "app/form/radio_group.h"

// Pixels of area where the form's screen differs from its picture, the scale switch lying over
// the picture left out.
inline int Painted_over(TForm1& form, const QRegion& area)
{
    const QImage screen = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect scale_switch = form.RGlinear->geometry();
    int n = 0;
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (!scale_switch.contains(x, y)) n += (screen.pixel(x, y) ^ form.Picture().pixel(x, y)) & 0xFFFFFF ? 1 : 0;
    return n;
}
