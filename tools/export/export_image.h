// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "signal/support_table.h"

// Draws the whole picture of table (time diagrams and spectrum) as the window shows it, black on
// white or (invert) white on black, magnitude linear or in dB, and writes the picture area
// (client columns 210..1015, rows 0..713, 806 x 714 pixels) to path as PNG or BMP, chosen by the
// ending ".png" or ".bmp" (any case). Needs a QGuiApplication (the texts), but no display.
// At a scale above 1 (up to 8) the picture is drawn at that resolution, through the same
// drawing calls: the area is then scale times as large (806 s x 714 s, rounded).
// The file is written whole or not at all (fileio/atomic_write.h).
// On failure returns false with a German reason in error and leaves no file at path.
bool Write_picture_file(const SupportTable& table, bool linear_scale, bool invert,
                        const std::string& path, std::string& error, double scale = 1.0);

// Whether path ends in ".png" or ".bmp" (any case), the endings Write_picture_file writes.
bool Picture_ending_known(const std::string& path);

// The picture as Write_picture_file writes it, as the bytes of a PNG or BMP file chosen by the
// ending of path (which must be known), at the given scale.
std::string Encode_picture(const SupportTable& table, bool linear_scale, bool invert,
                           const std::string& path, double scale = 1.0);
