#pragma once

// Drawing surface of the picture, painting into an RGB image of the form's client area.
// Pixel rules (client pixels, x to the right, y downwards):
// - LineTo(x, y) paints from the current position to (x, y), including the start pixel and
//   excluding the end pixel, and makes (x, y) the current position. MoveTo only moves it.
// - Rectangle(x1, y1, x2, y2) outlines (x1, y1)..(x2 - 1, y2 - 1) with the pen and fills the
//   inside with the brush colour when the brush is solid.
// - Ellipse(x1, y1, x2, y2) outlines the ellipse inscribed in that same box.
//   Neither Rectangle nor Ellipse moves the current position.
// - A pen of width 3 paints a 3 px wide line along the 1 px line's path, with round caps and
//   joins. Dot and dash-dot pens leave their gaps untouched (what lies below shows through).
// - TextOut(x, y, text) puts the top-left corner of the text cell at (x, y): Arial with
//   character height 11 px, in the font colour, on a transparent background.
// Everything outside the image is clipped quietly.

#include <string_view>

#include <QImage>

#include "canvas/colours.h"

enum class PenStyle { psSolid, psDot, psDashDot };
enum class BrushStyle { bsSolid, bsClear };

struct Pen {
    TColor Color = clBlack;
    int Width = 1;  // 1 or 3
    PenStyle Style = PenStyle::psSolid;
};

struct Brush {
    BrushStyle Style = BrushStyle::bsSolid;
    TColor Color = clWhite;
};

struct Font {
    TColor Color = clBlack;
};

class Canvas {
public:
    // Paints into image (Format_RGB32), which must outlive the canvas.
    explicit Canvas(QImage& image);

    Pen pen;
    Brush brush;
    Font font;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    void TextOut(int x, int y, std::string_view utf8_text);

    int Pen_x() const { return x_; }
    int Pen_y() const { return y_; }

private:
    QImage& image_;
    int x_ = 0;
    int y_ = 0;
};

// QImage pixel value of a colour.
QRgb To_rgb(TColor c);
