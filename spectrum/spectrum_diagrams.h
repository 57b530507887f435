// SPDX-License-Identifier: GPL-3.0-or-later
// The four spectrum diagrams drawn on the canvas.
#pragma once

#include "canvas/canvas.h"
#include "signal/support_table.h"
#include "spectrum/spectrum.h"

struct SpectrumCache;

// Computes the spectrum of table into spectrum (Compute_spectrum with display.linear_scale),
// then draws the real-part, imaginary-part, magnitude and phase diagrams (columns 600..1015).
// Expects the canvas as clearing leaves it and leaves the pen in draw_colour, width 1, solid.
// With a cache, the spectrum reuses the sines and cosines of times it has seen (the same bits).
void Draw_spectrum(Canvas& canvas, const SupportTable& table, const DisplayState& display,
                   Spectrum& spectrum, SpectrumCache* cache = nullptr);
// The drawing half of Draw_spectrum, for a spectrum computed with display.linear_scale.
void Draw_spectrum_diagrams(Canvas& canvas, const Spectrum& spectrum, const DisplayState& display);
