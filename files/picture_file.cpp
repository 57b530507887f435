// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/picture_file.h"

#include <QBuffer>
#include <QByteArray>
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

// Only the ending counts, in any case: "Bild.PNG" gives png, while "bild.png.bak" gives none.
std::optional<PictureFormat> Picture_format_of(const std::string& path)
{
    const QString file_name = QString::fromStdString(path);
    if (file_name.endsWith(".png", Qt::CaseInsensitive)) return PictureFormat::png;
    if (file_name.endsWith(".bmp", Qt::CaseInsensitive)) return PictureFormat::bmp;
    return std::nullopt;
}

// invert clears white_background and draws in clWhite; otherwise the drawing is clBlack on white.
// linear_scale only chooses the magnitude axis.
DisplayState Picture_display(bool linear_scale, bool invert)
{
    DisplayState display;
    display.white_background = !invert;
    display.draw_colour = invert ? clWhite : clBlack;
    display.linear_scale = linear_scale;
    return display;
}

QImage Picture_image(const SupportTable& table, const DisplayState& display, double scale,
                     const DrawUnderSpectrum& under)
{
    // The spectrum computed while drawing is not needed here, so a local one is filled and
    // dropped. The whole client-sized image is drawn, and only the picture area at scale is copied
    // out of it.
    Spectrum spectrum;
    return Whole_picture(table, display, scale, spectrum, under).copy(Picture_area_at(scale));
}

QImage Whole_picture(const SupportTable& table, const DisplayState& display, double scale,
                     Spectrum& spectrum, const DrawUnderSpectrum& under)
{
    // The steps run in painting order: each draws over the earlier ones. The spectrum must be
    // computed before under and the spectrum diagrams use it.
    QImage image = New_picture_image(display, scale);
    Canvas canvas(image);
    canvas.Set_scale(scale);
    Paint_background(canvas, display, window_width, window_height);
    Draw_time_signal(canvas, table, display);
    Compute_spectrum(table, display.linear_scale, spectrum);
    if (under) under(canvas, spectrum);
    Draw_spectrum_diagrams(canvas, spectrum, display);
    return image;
}

std::string Encode_image(const QImage& image, PictureFormat format)
{
    // The image is encoded into memory through a buffer over bytes; any format other than bmp is
    // saved as PNG.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format == PictureFormat::bmp ? "BMP" : "PNG");
    return bytes.toStdString();
}

std::string Encode_picture(const SupportTable& table, bool linear_scale, bool invert,
                           PictureFormat format, double scale)
{
    return Encode_image(Picture_image(table, Picture_display(linear_scale, invert), scale), format);
}

bool Write_picture_file(const SupportTable& table, bool linear_scale, bool invert,
                        const std::string& path, std::string& error, double scale)
{
    // The format is taken from the ending first, so a path with another ending is refused before
    // anything is drawn or written.
    const std::optional<PictureFormat> format = Picture_format_of(path);
    if (!format) {
        error = "Unbekannte Dateiendung (erlaubt sind .png und .bmp): " + path;
        return false;
    }
    const WriteResult written =
        Write_file_atomically(path, Encode_picture(table, linear_scale, invert, *format, scale));
    // error is set only on failure; on success it keeps whatever the caller put there.
    if (!written.ok) error = written.reason;
    return written.ok;
}
