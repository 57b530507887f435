// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/picture.h"

#include <algorithm>
#include <cmath>

QImage New_picture_image(const DisplayState& display, double scale)
{
    // Rounding up keeps the whole client area covered at any scale: at 1.5 the image is 1529 by
    // 1101 device pixels (from 1528.5 and 1101).
    QImage image(static_cast<int>(std::ceil(client_width * scale)),
                 static_cast<int>(std::ceil(client_height * scale)), QImage::Format_RGB32);
    if (scale != 1.0) image.setDevicePixelRatio(scale);
    image.fill(To_rgb(Background_colour(display)));
    return image;
}

double Picture_scale(double ratio)
{
    return std::clamp(ratio, 1.0, 8.0);
}

QRect Scaled_rect(const QRect& rect, double scale)
{
    const auto device = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    // The right edge is the start of the next client pixel less one, so at 1.5 picture_area
    // (210..1015, 0..713) becomes 315..1523, 0..1070.
    return {QPoint(device(rect.left()), device(rect.top())),
            QPoint(device(rect.right() + 1) - 1, device(rect.bottom() + 1) - 1)};
}

QRect Picture_area_at(double scale)
{
    return Scaled_rect(picture_area, scale);
}

void Paint_background(Canvas& canvas, const DisplayState& display, int width, int height)
{
    const TColor background = Background_colour(display);
    // The pen takes the background colour too, so the rectangle's outline does not show in
    // draw_colour.
    canvas.pen.Color = background;
    canvas.brush.Style = BrushStyle::bsSolid;
    canvas.brush.Color = background;
    canvas.Rectangle(0, 0, width, height);
    canvas.brush.Style = BrushStyle::bsClear;
    canvas.pen.Color = display.draw_colour;
    canvas.font.Color = display.draw_colour;
}
