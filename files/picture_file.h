// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of a table as the bytes of a PNG or BMP file, and written to one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QImage>

#include "canvas/canvas.h"
#include "signal/support_table.h"
#include "spectrum/spectrum.h"

// The file formats the picture is written in.
enum class PictureFormat { png,
                           bmp };

// The format a file name asks for by its ending ".png" or ".bmp" (any case), or none.
std::optional<PictureFormat> Picture_format_of(const std::string& path);

// Draws the whole picture of table (time diagrams and spectrum) as the window shows it, black on
// white or (invert) white on black, magnitude linear or in dB, and writes the picture area
// (client columns 210..1015, rows 0..713, 806 x 714 pixels) to path as PNG or BMP, chosen by the
// ending ".png" or ".bmp" (any case). Needs a QGuiApplication (the texts), but no display.
// At a scale above 1 (up to 8) the picture is drawn at that resolution, through the same
// drawing calls: the area is then scale times as large (806 s x 714 s, rounded).
// The file is written whole or not at all (files/atomic_write.h).
// On failure returns false with a German reason in error and leaves no file at path.
bool Write_picture_file(const SupportTable& table, bool linear_scale, bool invert,
                        const std::string& path, std::string& error, double scale = 1.0);

// The picture as Write_picture_file writes it, as the bytes of a file in format, at the given
// scale.
std::string Encode_picture(const SupportTable& table, bool linear_scale, bool invert,
                           PictureFormat format, double scale = 1.0);

// The display the picture is drawn in: black on white or (invert) white on black, magnitude
// linear or in dB.
DisplayState Picture_display(bool linear_scale, bool invert);

// Draws between the time diagrams and the spectrum diagrams, given the spectrum computed for them.
using DrawUnderSpectrum = std::function<void(Canvas& canvas, const Spectrum& spectrum)>;

// The picture area of the picture of table in display, drawn at scale (1 to 8) as
// Write_picture_file writes it: Format_RGB32, 806 s x 714 s pixels (rounded as
// Picture_area_at), with the device pixel ratio scale. under, if given, draws between the time
// diagrams and the spectrum diagrams, which are drawn over it.
QImage Picture_image(const SupportTable& table, const DisplayState& display, double scale = 1.0,
                     const DrawUnderSpectrum& under = {});

// The whole client-sized image of table in display at scale, as the window's redraw cycle draws
// it: background, time diagrams, spectrum (computed into spectrum), under, spectrum diagrams.
QImage Whole_picture(const SupportTable& table, const DisplayState& display, double scale,
                     Spectrum& spectrum, const DrawUnderSpectrum& under = {});

// image as the bytes of a file in format.
std::string Encode_image(const QImage& image, PictureFormat format);
