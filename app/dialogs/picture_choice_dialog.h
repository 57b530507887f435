// SPDX-License-Identifier: GPL-3.0-or-later
// What a picture saved or copied from the window holds and how finely it is drawn, and the small
// dialog that asks for it.
#pragma once

#include <optional>

#include <QString>

class QWidget;

struct PictureChoice {
    // false: the picture alone, as mirafeld-export draws it; true: as the window shows it, with
    // what is painted over it and the controls lying on it (the scale switch).
    bool as_shown = false;
    // Drawn 1, 2 or 3 times as finely; 0: as finely as the screen shows it.
    int resolution = 1;

    bool operator==(const PictureChoice&) const = default;
};

// The scale the picture is drawn at for choice on a screen whose picture scale is screen_scale.
double Picture_choice_scale(const PictureChoice& choice, double screen_scale);

// Asks over parent, in a modal dialog with the caption title, for what to save or copy, with
// last chosen at first; screen_scale gives the screen's size in the dialog's text. Returns the
// choice, or none when the dialog is cancelled.
std::optional<PictureChoice> Ask_picture_choice(QWidget* parent, const QString& title,
                                                const PictureChoice& last, double screen_scale);
