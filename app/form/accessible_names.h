// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers hear: German accessible names and descriptions of the window's controls
// and of its picture.
#pragma once

#include <QString>

class QWidget;

// Names and describes every control of the window, found by their object names; called once,
// after they are built.
void Name_controls(QWidget& window);

// What the picture shows, for its description.
struct PictureFacts {
    bool drawn = false;             // false: cleared since the table changed
    QString function;               // the chosen predefined function, empty for the user's own
    int nstuetz = 0;                // support points in use
    bool linear_scale = true;       // false: the magnitude in dB
    bool white_background = true;   // false: white on black
    long double U_abs_max_Vs = 0;   // the largest |U(f)| in V s
};

// The picture's description: the function (or "eigene Eingabe"), the magnitude scale, |U max|
// as the picture writes it, and where each diagram lies; or that nothing is drawn.
QString Picture_description(const PictureFacts& facts);
