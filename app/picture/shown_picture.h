// SPDX-License-Identifier: GPL-3.0-or-later
// What the picture shows: the one copy the picture widget keeps and every read-out reads.
#pragma once

#include "canvas/canvas.h"
#include "signal/support_table.h"
#include "spectrum/spectrum.h"

struct ShownPicture {
    bool drawn = false;  // the diagrams are on the image (not just cleared)
    SupportTable table;  // the table drawn
    Spectrum spectrum;   // its spectrum
    DisplayState display;
};
