// SPDX-License-Identifier: GPL-3.0-or-later
// Colours in the form library's layout and the display state of the picture.
#pragma once

#include <cstdint>

// A colour as the form library keeps it: 0x00BBGGRR (red is 0x0000FF).
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

// Fixed display colours; none changes with the background.
inline constexpr TColor grid_colour = 0x008000;      // green: dotted grid lines
inline constexpr TColor even_colour = 0x00FF00;      // lime: even-part curve
inline constexpr TColor odd_colour = 0x0000FF;       // red: odd-part curve
inline constexpr TColor signal_colour = 0xFF00FF;    // fuchsia: U(t) polyline
inline constexpr TColor re_colour = 0x00FF00;        // lime: real-part curve
inline constexpr TColor im_colour = 0x0000FF;        // red: imaginary-part curve
inline constexpr TColor spectrum_colour = 0xFF00FF;  // fuchsia: magnitude and phase curves

// What the diagrams draw with; changed only by the display controls.
struct DisplayState {
    bool white_background = true;  // false: black picture with white drawing
    TColor draw_colour = clBlack;  // frames, axes, limit lines, markers and texts
    bool linear_scale = true;      // false: magnitude in dB from -60 to 0
};

// Background colour of the picture for a display state.
inline constexpr TColor Background_colour(const DisplayState& d)
{
    return d.white_background ? clWhite : clBlack;
}
