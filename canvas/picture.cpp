#include "canvas/picture.h"

QImage New_picture_image(const DisplayState& display)
{
    QImage image(client_width, client_height, QImage::Format_RGB32);
    image.fill(To_rgb(Background_colour(display)));
    return image;
}

void Paint_background(Canvas& canvas, const DisplayState& display, int width, int height)
{
    const TColor background = Background_colour(display);
    canvas.pen.Color = background;
    canvas.brush.Style = BrushStyle::bsSolid;
    canvas.brush.Color = background;
    canvas.Rectangle(0, 0, width, height);
    canvas.brush.Style = BrushStyle::bsClear;
    canvas.pen.Color = display.draw_colour;
    canvas.font.Color = display.draw_colour;
}
