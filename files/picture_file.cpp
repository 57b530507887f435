// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/picture_file.h"

#include <cmath>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include "canvas/picture.h"
#include "files/atomic_write.h"
#include "spectrum/spectrum_diagrams.h"
#include "timeplot/time_diagrams.h"

namespace {

// Outer size of the window the background is painted over, as in the window.
constexpr int window_width = 1024;
constexpr int window_height = 740;

}  // namespace

std::optional<PictureFormat> Picture_format_of(const std::string& path)
{
    const QString file_name = QString::fromStdString(path);
    if (file_name.endsWith(".png", Qt::CaseInsensitive)) return PictureFormat::png;
    if (file_name.endsWith(".bmp", Qt::CaseInsensitive)) return PictureFormat::bmp;
    return std::nullopt;
}

std::string Encode_picture(const SupportTable& table, bool linear_scale, bool invert,
                           PictureFormat format, double scale)
{
    DisplayState display;
    display.white_background = !invert;
    display.draw_colour = invert ? clWhite : clBlack;
    display.linear_scale = linear_scale;

    QImage image = New_picture_image(display, scale);
    Canvas canvas(image);
    canvas.Set_scale(scale);
    Paint_background(canvas, display, window_width, window_height);
    Draw_time_signal(canvas, table, display);
    Spectrum spectrum;
    Draw_spectrum(canvas, table, display, spectrum);
    // The device pixels of the area's client pixels.
    const auto device = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    const QImage picture = image.copy(QRect(QPoint(device(picture_area.left()), device(picture_area.top())),
                                            QPoint(device(picture_area.right() + 1) - 1,
                                                   device(picture_area.bottom() + 1) - 1)));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format == PictureFormat::bmp ? "BMP" : "PNG");
    return bytes.toStdString();
}

bool Write_picture_file(const SupportTable& table, bool linear_scale, bool invert,
                        const std::string& path, std::string& error, double scale)
{
    const std::optional<PictureFormat> format = Picture_format_of(path);
    if (!format) {
        error = "Unbekannte Dateiendung (erlaubt sind .png und .bmp): " + path;
        return false;
    }
    const WriteResult written =
        Write_file_atomically(path, Encode_picture(table, linear_scale, invert, *format, scale));
    if (!written.ok) error = written.reason;
    return written.ok;
}
