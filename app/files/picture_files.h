// SPDX-License-Identifier: GPL-3.0-or-later
// Saving from the window: the spectrum as CSV and the picture as PNG, the same bytes as
// mirafeld-export writes, and never a partial file.
#pragma once

#include <functional>

#include <QImage>
#include <QString>

#include "canvas/colours.h"
#include "signal/support_table.h"
#include "spectrum/spectrum.h"

// Writes the spectrum as `mirafeld-export --csv` does. On failure returns false with a German
// sentence that names the file and the reason; the file at path is then as before (a new file
// is written beside it and renamed over it when complete).
bool Save_spectrum_csv(const QString& path, const Spectrum& spectrum, QString& reason);

// Writes the picture of table in display's scale and background as `mirafeld-export --image`
// does: BMP for a name ending in ".bmp", PNG for ".png" (any case); any other name gets ".png"
// appended. Failure as above.
bool Save_picture_png(const QString& path, const SupportTable& table, const DisplayState& display,
                      QString& reason);

// The file Save_picture_png writes for path: path itself when it ends in ".png" or ".bmp" (any
// case), else path with ".png" appended.
QString Picture_target(const QString& path);

// Writes the image picture makes, named and written as Save_picture_png does; picture is called
// only once the target is known to be writable.
bool Save_picture_image(const QString& path, const std::function<QImage()>& picture, QString& reason);
