#pragma once

#include <string>

#include "signal/support_table.h"

// Draws the whole picture of table (time diagrams and spectrum) as the window shows it, black on
// white or (invert) white on black, magnitude linear or in dB, and writes the picture area
// (client columns 210..1015, rows 0..713, 806 x 714 pixels) to path as PNG or BMP, chosen by the
// ending ".png" or ".bmp" (any case). Needs a QGuiApplication (the texts), but no display.
// At a scale above 1 (up to 8) the picture is drawn at that resolution, through the same
// drawing calls: the area is then scale times as large (806 s x 714 s, rounded).
// On failure returns false with a German reason in error and leaves no file at path.
bool Write_picture_file(const SupportTable& table, bool linear_scale, bool invert,
                        const std::string& path, std::string& error, double scale = 1.0);
