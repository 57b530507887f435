// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/picture_files.h"

#include <optional>
#include <ostream>
#include <string>

#include "files/atomic_write.h"
#include "files/picture_file.h"
#include "files/spectrum_csv.h"

namespace {

// Whether the file was written (or may be); if not, reason takes the writer's German sentence.
bool Succeeded(const WriteResult& result, QString& reason)
{
    if (!result.ok) reason = QString::fromStdString(result.reason);
    return result.ok;
}

}  // namespace

bool Save_spectrum_csv(const QString& path, const Spectrum& spectrum, QString& reason)
{
    return Succeeded(Write_file_atomically(path.toStdString(),
                                           [&spectrum](std::ostream& out) { Write_spectrum_csv(out, spectrum); }),
                     reason);
}

QString Picture_target(const QString& path)
{
    // The format the name asks for, as the export tool reads it; a name without one gets ".png".
    return Picture_format_of(path.toStdString()) ? path : path + QStringLiteral(".png");
}

bool Save_picture_image(const QString& path, const std::function<QImage()>& picture, QString& reason)
{
    const std::string target = Picture_target(path).toStdString();
    const std::optional<PictureFormat> format = Picture_format_of(target);
    // Refuse a target that cannot be written before the picture is made.
    if (!Succeeded(Check_write_target(target), reason)) return false;
    return Succeeded(Write_file_atomically(target, Encode_image(picture(), *format)), reason);
}

bool Save_picture_png(const QString& path, const SupportTable& table, const DisplayState& display,
                      QString& reason)
{
    return Save_picture_image(
        path,
        [&] {
            return Picture_image(table, Picture_display(display.linear_scale, !display.white_background));
        },
        reason);
}
