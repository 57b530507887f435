// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing surface of the picture and its pixel rules.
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
//
// At a scale s above 1 (Set_scale) the same calls, still in client pixels, draw the picture at
// s times the resolution: client pixel x covers device pixels [x s, (x + 1) s) of the image.
// - A pen is n device pixels across: n = round(s) for width 1, round(3 s) for width 3. A path
//   runs Bresenham's way between device pixels, and client point x of it becomes the device
//   pixel D(x) = round((x + 0.5) s - n / 2): the top-left corner of the n x n nib painted
//   there, so the line stays centred on the client pixel's middle. The 1 px pen's nib is
//   square, the 3 px pen's a disc. LineTo leaves out the end pixel's nib (but paints at least
//   the start's); Rectangle and Ellipse lay their outline through the D of their outermost
//   client pixels.
// - A style's runs (1 and 1; 6, 2, 1 and 2) show as round(run s) device pixels each along a
//   1 px pen's line, so dots and dashes keep an even rhythm.
// - TextOut renders the text at 11 s px (not an enlarged bitmap) with its cell's corner at the
//   device pixel (round(x s), round(y s)).
// At s = 1 these rules are the ones above, pixel for pixel.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <array>
#include <unordered_map>
#include <utility>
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

    // Device pixels per client pixel, 1 to 8 (see the rules above); the image is then the
    // client area's size times scale. Clears the rendered texts.
    void Set_scale(double scale);
    double Scale() const { return scale_; }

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

    // Device pixels one painted path pixel covers: for each row dy = 0 .. size - 1 below the
    // path pixel, the columns first..last to its right.
    struct Nib {
        int size = 1;
        std::vector<std::pair<int, int>> rows;
    };

    // Paints the pen's path from (xa, ya) towards (xb, yb), the end pixel included when
    // with_end; the style pattern starts at position phase. Returns the phase after it.
    int Stroke(int xa, int ya, int xb, int yb, bool with_end, int phase);
    // Device pixel D(x) of client coordinate x for a nib n device pixels across.
    std::int64_t Device(int x, int n) const;
    const Nib& Pen_nib() const { return pen.Width == 3 ? wide_nib_ : thin_nib_; }

    QImage& image_;
    double scale_ = 1.0;
    Nib thin_nib_;  // the 1 px pen's
    Nib wide_nib_;  // the 3 px pen's
    // On (1) and off (0) per path pixel of psSolid, psDot and psDashDot at this scale.
    std::array<std::vector<std::uint8_t>, 3> patterns_;
    std::unordered_map<std::string, TextInk, TextHash, std::equal_to<>> text_ink_;
    int x_ = 0;
    int y_ = 0;
};

// QImage pixel value of a colour.
QRgb To_rgb(TColor c);
