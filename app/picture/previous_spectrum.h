// SPDX-License-Identifier: GPL-3.0-or-later
// "Vorheriges Spektrum zeigen": the spectrum of the table shown before the last change of the
// table, drawn in faint grey under the new curves.
#pragma once

#include <optional>

#include "canvas/canvas.h"
#include "signal/support_table.h"
#include "spectrum/spectrum.h"

class PreviousSpectrum {
public:
    // Called with the table of every picture drawn: when it differs from the last one, the
    // last one becomes the previous table. gesture_start: the table is a frame of a drag that
    // began at that table; all its frames are one change from it, shown against it, and noted
    // as a change once a picture is drawn after the drag.
    void Note_table(const SupportTable& table, const SupportTable* gesture_start = nullptr);

    // When on and there is a previous table, draws its four curves in the scales of the
    // diagrams of now, the spectrum being drawn (same value ranges as the new curves; the parts
    // beyond a diagram's scale are left out, so the curves stay inside its plot area). The
    // previous spectrum is computed once for each previous table and scale, not per drawing.
    // Draw before the spectrum diagrams, which then draw their grid, axes and curves over it.
    void Draw(Canvas& canvas, const Spectrum& now, const DisplayState& display);

    bool enabled = false;
    // The colour of the previous curves: a grey close to the background.
    static constexpr TColor Ghost_colour(const DisplayState& display)
    {
        return display.white_background ? 0xC8C8C8 : 0x5A5A5A;
    }

private:
    std::optional<SupportTable> shown_;
    std::optional<SupportTable> previous_;
    std::optional<SupportTable> ghost_;  // the table whose curves Draw draws
    // The spectrum of computed_of in the scale computed_linear, once computed.
    std::optional<SupportTable> computed_of_;
    bool computed_linear_ = true;
    Spectrum ghost_spectrum_;
};
