// SPDX-License-Identifier: GPL-3.0-or-later
// "Vorheriges Spektrum zeigen": the spectrum of the table shown before the last change of the
// table, drawn in faint grey under the new curves.
#pragma once

#include <optional>

#include "canvas/canvas.h"
#include "signal/support_table.h"

class PreviousSpectrum {
public:
    // Called with the table of every picture drawn: when it differs from the last one, the
    // last one becomes the previous table. gesture_start: the table is a frame of a drag that
    // began at that table; all its frames are one change from it, shown against it, and noted
    // as a change once a picture is drawn after the drag.
    void Note_table(const SupportTable& table, const SupportTable* gesture_start = nullptr);

    // When on and there is a previous table, draws its four curves in the scales of the
    // diagrams of table (same value ranges as the new curves; the parts beyond a diagram's
    // scale are left out, so the curves stay inside its plot area).
    // Draw before Draw_spectrum, which then draws its grid, axes and curves over it.
    void Draw(Canvas& canvas, const SupportTable& table, const DisplayState& display) const;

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
};
