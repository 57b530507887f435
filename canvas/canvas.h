#pragma once

// Drawing surface of the picture, painting into an RGB image of the form's client area.
// Pixel rules (client pixels, x to the right, y downwards):
// - LineTo(x, y) paints from the current position to (x, y), including the start pixel and
//   excluding the end pixel, and makes (x, y) the current position. MoveTo only moves it.
//   The path is Bresenham's: one pixel per step along the longer axis, the other coordinate
//   rounded to the nearest pixel, exact halves rounded away from the start.
// - Rectangle(x1, y1, x2, y2) outlines (x1, y1)..(x2 - 1, y2 - 1) with the pen and fills the
//   inside with the brush colour when the brush is solid. Swapped corners are put in order;
//   an empty box (x1 == x2 or y1 == y2) paints nothing.
// - Ellipse(x1, y1, x2, y2) outlines the ellipse inscribed in that same box: it touches the
//   box's outermost pixels x1, x2 - 1, y1 and y2 - 1, centred on ((x1 + x2 - 1) / 2,
//   (y1 + y2 - 1) / 2) (between two pixels when the box is an even number of pixels across).
//   A solid brush fills the inside too. The outline is always solid, whatever the pen style.
//   Neither Rectangle nor Ellipse moves the current position.
// - A pen of width 3 paints a 3 px wide line along the 1 px line's path: each painted path
//   pixel gets the 3 x 3 block around it (the disc 3 px across, which gives round caps and
//   joins). Unlike width 1, width 3 also paints at the end pixel, so both ends get a cap.
// - Pen styles, counted in path pixels from the start of each LineTo (and once around a
//   rectangle): psDot paints 1, leaves 1; psDashDot paints 6, leaves 2, paints 1, leaves 2.
//   With a clear brush the gaps are left untouched (what lies below shows through); with a
//   solid brush they are painted in the brush colour.
// - TextOut(x, y, text) puts the top-left corner of the text cell at (x, y), so the baseline
//   lies at y + ascent: Arial (Liberation Sans) with a character height of 11 px, regular,
//   fully hinted and antialiased in grey levels, in the font colour, on a transparent
//   background. Each distinct text is rendered once per canvas and then only copied.
// Everything outside the image is clipped quietly.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QImage>

#include "canvas/colours.h"

enum class PenStyle { psSolid, psDot, psDashDot };
enum class BrushStyle { bsSolid, bsClear };

struct Pen {
    TColor Color = clBlack;
    int Width = 1;  // 1 or 3; any other width paints as 1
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
    // Paints into image (Format_RGB32), which must outlive the canvas. The image may be
    // replaced or resized between calls; the text needs a QGuiApplication.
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
    // The pixels of one text: coverage 0..255 of a box at (left, top) from the cell's corner.
    struct TextInk {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage;  // row by row
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    const TextInk& Ink_of(std::string_view utf8_text);

    // Paints the pen's path from (xa, ya) towards (xb, yb), the end pixel included when
    // with_end; the style pattern starts at position phase. Returns the phase after it.
    int Stroke(int xa, int ya, int xb, int yb, bool with_end, int phase);

    QImage& image_;
    std::unordered_map<std::string, TextInk, TextHash, std::equal_to<>> text_ink_;
    int x_ = 0;
    int y_ = 0;
};

// QImage pixel value of a colour.
QRgb To_rgb(TColor c);
