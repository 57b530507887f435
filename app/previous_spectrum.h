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
    // last one becomes the previous table.
    void Note_table(const SupportTable& table);

    // When on and there is a previous table, draws its four curves in the scales of the
    // diagrams of table (same value ranges as the new curves, clipped to each diagram's frame).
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
};
