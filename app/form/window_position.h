// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window goes on the screen.
#pragma once

struct WindowPosition {
    int left;
    int top;
};

// Outer frame position that centres a window of outer size window_width x window_height on a
// screen_width x screen_height display, leaving 28 px at the bottom for a task bar. Halves
// are truncated toward zero; a window larger than the screen gets negative coordinates.
constexpr WindowPosition Centred_position(int screen_width, int screen_height, int window_width,
                                          int window_height)
{
    return WindowPosition{(screen_width - window_width) / 2,
                          (screen_height - 28 - window_height) / 2};
}
