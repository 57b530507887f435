// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/canvas.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "canvas/picture.h"

namespace {

// Four colours that differ in every channel, so a pixel's colour tells which call painted it.
// under marks pixels that must stay untouched.
constexpr TColor paper = clWhite;
constexpr TColor ink = 0x0000FF;    // red
constexpr TColor under = 0xFF0000;  // blue
constexpr TColor fill = 0x00FF00;   // lime

QImage Image(int width, int height, TColor colour = paper)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(To_rgb(colour));
    return image;
}

bool Is(const QImage& image, int x, int y, TColor colour)
{
    // An exact comparison: an antialiased or blended pixel does not count as the colour.
    return image.pixel(x, y) == To_rgb(colour);
}

using Pixels = std::set<std::pair<int, int>>;

std::size_t Count_in(const QImage& image, TColor colour)
{
    std::size_t n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += Is(image, x, y, colour) ? 1 : 0;
    return n;
}

// Every pixel of the image in the given colour.
Pixels Pixels_in(const QImage& image, TColor colour)
{
    Pixels found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Is(image, x, y, colour)) found.insert({x, y});
    return found;
}

struct Box {
    int left, top, right, bottom;
};

Box Bounds(const Pixels& pixels)
{
    // Starts from sentinels, so an empty set gives left > right. That fails any expectation of
    // real bounds.
    Box b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (auto [x, y] : pixels) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

// Whether the pixels form one 8-connected piece.
bool Connected(const Pixels& pixels)
{
    // An empty set counts as not connected, so a call that painted nothing fails.
    if (pixels.empty()) return false;
    // A depth-first flood from one pixel over its eight neighbours. The set is one piece only if
    // every pixel is reached; (0,0) and (1,1) are connected, (0,0) and (2,0) are not.
    Pixels seen{*pixels.begin()};
    std::vector<std::pair<int, int>> todo{*pixels.begin()};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::pair<int, int> n{x + dx, y + dy};
                if (pixels.count(n) && seen.insert(n).second) todo.push_back(n);
            }
    }
    return seen.size() == pixels.size();
}

TEST(Canvas, LineTo_paints_the_start_pixel_and_not_the_end_pixel)
{
    struct Case {
        int x0, y0, x1, y1;
    };
    // Horizontal, vertical and diagonal lines, each in both directions, plus steep and shallow
    // slopes.
    const Case cases[] = {
        {2, 5, 12, 5}, {12, 5, 2, 5}, {6, 1, 6, 9}, {6, 9, 6, 1}, {1, 1, 9, 9}, {9, 2, 1, 7}, {3, 8, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        QImage image = Image(16, 12);
        Canvas canvas(image);
        canvas.pen.Color = ink;
        canvas.MoveTo(c.x0, c.y0);
        EXPECT_EQ(Count_in(image, ink), 0u) << "MoveTo paints nothing";
        canvas.LineTo(c.x1, c.y1);
        EXPECT_EQ(canvas.Pen_x(), c.x1);
        EXPECT_EQ(canvas.Pen_y(), c.y1);
        EXPECT_TRUE(Is(image, c.x0, c.y0, ink));
        EXPECT_FALSE(Is(image, c.x1, c.y1, ink));
        const Pixels line = Pixels_in(image, ink);
        // One pixel per step along the longer axis, the end excluded. (2,5)→(12,5) paints x 2..11,
        // 10 pixels; (3,8)→(5,0) paints 8.
        const std::size_t steps = static_cast<std::size_t>(std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)));
        EXPECT_EQ(line.size(), steps) << "one pixel per step along the longer axis";
        EXPECT_TRUE(Connected(line));
    }
}

TEST(Canvas, Sloped_lines_stay_within_half_a_pixel_of_the_ideal_line)
{
    const std::pair<int, int> ends[] = {{17, 5}, {17, -6}, {-13, 9}, {4, 17}, {-3, -16}, {16, 8}};
    for (auto [dx, dy] : ends) {
        SCOPED_TRACE(testing::Message() << "delta " << dx << "," << dy);
        QImage image = Image(40, 40);
        Canvas canvas(image);
        canvas.pen.Color = ink;
        canvas.MoveTo(20, 20);
        canvas.LineTo(20 + dx, 20 + dy);
        for (auto [x, y] : Pixels_in(image, ink)) {
            // Distance along the shorter axis from the ideal line through the two ends.
            const double off = std::abs(dx) >= std::abs(dy)
                                   ? (y - 20) - static_cast<double>(dy) * (x - 20) / dx
                                   : (x - 20) - static_cast<double>(dx) * (y - 20) / dy;
            EXPECT_LE(std::abs(off), 0.5) << "pixel " << x << "," << y;
        }
    }
}

TEST(Canvas, Rectangle_outlines_up_to_x2_minus_1_and_fills_only_with_a_solid_brush)
{
    for (const BrushStyle style : {BrushStyle::bsClear, BrushStyle::bsSolid}) {
        SCOPED_TRACE(style == BrushStyle::bsSolid ? "solid brush" : "clear brush");
        QImage image = Image(20, 16, under);
        Canvas canvas(image);
        canvas.pen.Color = ink;
        canvas.brush.Style = style;
        canvas.brush.Color = fill;
        canvas.MoveTo(1, 1);
        // Rectangle(3,2,13,10) covers x 3..12 and y 2..9: the right and bottom coordinates are
        // exclusive. The pen position (1,1) must not move.
        canvas.Rectangle(3, 2, 13, 10);
        EXPECT_EQ(canvas.Pen_x(), 1);
        EXPECT_EQ(canvas.Pen_y(), 1);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside_box = x >= 3 && x <= 12 && y >= 2 && y <= 9;
                const bool on_outline = inside_box && (x == 3 || x == 12 || y == 2 || y == 9);
                const TColor expected = on_outline ? ink
                                        : inside_box && style == BrushStyle::bsSolid ? fill
                                                                                     : under;
                EXPECT_TRUE(Is(image, x, y, expected)) << "pixel " << x << "," << y;
            }
    }
}

TEST(Canvas, Ellipse_lies_in_its_box_centred_on_it)
{
    QImage image = Image(560, 480, under);
    Canvas canvas(image);
    canvas.pen.Color = ink;
    canvas.brush.Style = BrushStyle::bsClear;
    canvas.MoveTo(7, 8);
    // An 11 × 11 box far from the origin. Bounds must be 526..536 and 450..460 with the centre at
    // (531,455).
    canvas.Ellipse(526, 450, 537, 461);
    EXPECT_EQ(canvas.Pen_x(), 7);
    EXPECT_EQ(canvas.Pen_y(), 8);
    const Pixels ring = Pixels_in(image, ink);
    const Box b = Bounds(ring);
    EXPECT_EQ(b.left, 526);
    EXPECT_EQ(b.right, 536);
    EXPECT_EQ(b.top, 450);
    EXPECT_EQ(b.bottom, 460);
    for (int i : {450, 460}) EXPECT_TRUE(Is(image, 531, i, ink)) << "top and bottom at the centre column";
    for (int i : {526, 536}) EXPECT_TRUE(Is(image, i, 455, ink)) << "left and right at the centre row";
    EXPECT_TRUE(Is(image, 531, 455, under)) << "a clear brush leaves the inside";
    for (auto [x, y] : ring) {
        // Each ring pixel must have its mirror images across the centre column, across the centre
        // row and across the diagonal, where x and y offsets swap. This makes the outline a
        // symmetric circle.
        EXPECT_TRUE(ring.count({2 * 531 - x, y}) && ring.count({x, 2 * 455 - y}) && ring.count({y - 455 + 531, x - 531 + 455}))
            << "a circle symmetric about its centre: " << x << "," << y;
    }

    canvas.brush.Style = BrushStyle::bsSolid;
    canvas.brush.Color = fill;
    canvas.Ellipse(526, 450, 537, 461);
    // Refilling with a solid brush must leave the outline pixels exactly as the clear call drew
    // them.
    EXPECT_EQ(Pixels_in(image, ink), ring) << "the outline does not change with the brush";
    EXPECT_TRUE(Is(image, 531, 455, fill));
}

// Every box size up to 24 x 24, odd and even, round and flat: the outline touches all four
// sides of its box and no more, is one closed piece, and a solid brush fills exactly what it
// encloses.
TEST(Canvas, Ellipse_outline_is_closed_and_fits_its_box_at_every_size)
{
    // 576 boxes from 1 × 1 to 24 × 24 at (3,2). The largest ends at 27, so corner (0,0) of the 30
    // × 30 image always lies outside.
    for (int w = 1; w <= 24; ++w)
        for (int h = 1; h <= 24; ++h) {
            SCOPED_TRACE(testing::Message() << "box " << w << " x " << h);
            QImage image = Image(30, 30, under);
            Canvas canvas(image);
            canvas.pen.Color = ink;
            canvas.brush.Color = fill;
            canvas.Ellipse(3, 2, 3 + w, 2 + h);
            const Pixels ring = Pixels_in(image, ink);
            const Box b = Bounds(ring);
            ASSERT_EQ(b.left, 3);
            ASSERT_EQ(b.right, 3 + w - 1);
            ASSERT_EQ(b.top, 2);
            ASSERT_EQ(b.bottom, 2 + h - 1);
            ASSERT_TRUE(Connected(ring));
            // Point symmetry about the box centre. For w = 4 column 3 pairs with column 6.
            for (auto [x, y] : ring) ASSERT_TRUE(ring.count({2 * 3 + w - 1 - x, 2 * 2 + h - 1 - y})) << "point symmetric";
            // What a 4-connected walk from the corner reaches without crossing the outline is
            // outside: it must be untouched, and the rest must be outline or fill.
            Pixels outside{{0, 0}};
            std::vector<std::pair<int, int>> todo{{0, 0}};
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                // The walk is 4-connected, so it cannot slip between two diagonally touching
                // outline pixels into the inside.
                for (auto [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}})
                    if (nx >= 0 && ny >= 0 && nx < 30 && ny < 30 && !ring.count({nx, ny}) && outside.insert({nx, ny}).second)
                        todo.push_back({nx, ny});
            }
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) {
                    // Everything neither outline nor reached from the corner counts as enclosed
                    // and must be fill.
                    const TColor expected = ring.count({x, y}) ? ink : outside.count({x, y}) ? under : fill;
                    ASSERT_TRUE(Is(image, x, y, expected)) << "pixel " << x << "," << y;
                }
        }
}

TEST(Canvas, Pen_styles_leave_their_gaps_untouched)
{
    struct Case {
        PenStyle style;
        const char* pattern;  // from the start pixel on, repeating: 'x' painted, '.' a gap
    };
    const Case cases[] = {
        {PenStyle::psSolid, "x"},
        {PenStyle::psDot, "x."},
        {PenStyle::psDashDot, "xxxxxx..x.."},
    };
    for (const Case& c : cases)
        for (const BrushStyle brush : {BrushStyle::bsClear, BrushStyle::bsSolid})
            for (const bool vertical : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.pattern << (brush == BrushStyle::bsSolid ? ", solid brush" : ", clear brush")
                                                << (vertical ? ", vertical" : ", horizontal"));
                QImage image = Image(40, 40);
                Canvas canvas(image);
                canvas.brush.Style = brush;
                canvas.brush.Color = fill;
                // A solid line below, then the styled one over it.
                for (const auto& [colour, style] : {std::pair{under, PenStyle::psSolid}, std::pair{ink, c.style}}) {
                    canvas.pen.Color = colour;
                    canvas.pen.Style = style;
                    canvas.MoveTo(2, 2);
                    canvas.LineTo(vertical ? 2 : 38, vertical ? 38 : 2);
                }
                // A clear brush leaves the gaps as they were, a solid one paints them.
                const TColor gap = brush == BrushStyle::bsSolid ? fill : under;
                const std::string pattern = c.pattern;
                // Checks the 36 pixels from the start at 2 to 37. The end pixel 38 is never
                // painted. For "xxxxxx..x..", i = 8 is painted and i = 9, 10 are gaps.
                for (int i = 0; i < 36; ++i) {
                    const TColor expected = pattern[static_cast<std::size_t>(i) % pattern.size()] == 'x' ? ink : gap;
                    EXPECT_TRUE(Is(image, vertical ? 2 : 2 + i, vertical ? 2 + i : 2, expected)) << "pixel " << i;
                }
            }
}

TEST(Canvas, Wide_pen_paints_three_pixels_across_with_round_ends)
{
    QImage image = Image(40, 40);
    Canvas canvas(image);
    canvas.pen.Color = ink;
    canvas.pen.Width = 3;
    canvas.MoveTo(5, 10);
    canvas.LineTo(30, 10);
    canvas.MoveTo(20, 15);
    canvas.LineTo(20, 35);
    for (int x = 4; x <= 31; ++x) {
        SCOPED_TRACE(testing::Message() << "column " << x);
        EXPECT_TRUE(Is(image, x, 8, paper));
        EXPECT_TRUE(Is(image, x, 9, ink) && Is(image, x, 10, ink) && Is(image, x, 11, ink));
        EXPECT_TRUE(Is(image, x, 12, paper));
    }
    for (int y = 14; y <= 36; ++y) {
        SCOPED_TRACE(testing::Message() << "row " << y);
        EXPECT_TRUE(Is(image, 18, y, paper));
        EXPECT_TRUE(Is(image, 19, y, ink) && Is(image, 20, y, ink) && Is(image, 21, y, ink));
        EXPECT_TRUE(Is(image, 22, y, paper));
    }
    // The caps reach one pixel beyond each end, the end pixel included, and no further.
    for (int y = 9; y <= 11; ++y) EXPECT_TRUE(Is(image, 3, y, paper) && Is(image, 32, y, paper));
    for (int x = 19; x <= 21; ++x) EXPECT_TRUE(Is(image, x, 13, paper) && Is(image, x, 37, paper));
    // Horizontal 28 × 3 = 84 and vertical 23 × 3 (rows 14..36) = 69 pixels, 153 in all. The two
    // lines do not overlap because the vertical one starts at row 14.
    EXPECT_EQ(Count_in(image, ink), 28u * 3 + 23u * 3);
}

TEST(Canvas, Clipping_keeps_the_on_image_part_of_the_path)
{
    // The same strokes on a small image and, shifted, on one large enough to hold them: the
    // small image must show exactly its window of the large one.
    const auto draw = [](QImage& image, int shift) {
        // Both images get the same strokes, shifted by 150 on the large one. Clipping must keep
        // the dash-dot phase along the path, and the caps and fills that cross the small image's
        // edges.
        Canvas canvas(image);
        canvas.pen.Color = ink;
        canvas.brush.Color = fill;
        for (const int width : {1, 3}) {
            canvas.pen.Width = width;
            canvas.pen.Style = width == 1 ? PenStyle::psDashDot : PenStyle::psSolid;
            canvas.MoveTo(-37 + shift, -20 + shift);
            canvas.LineTo(80 + shift, 61 + shift);
            canvas.LineTo(-5 + shift, 25 + shift);
            canvas.LineTo(22 + shift, -90 + shift);
        }
        // Drawn with the 3 px solid pen left over from the loop's last pass.
        canvas.Rectangle(-10 + shift, 20 + shift, 30 + shift, 45 + shift);
        canvas.Ellipse(25 + shift, -30 + shift, 70 + shift, 12 + shift);
    };
    QImage small = Image(40, 30);
    draw(small, 0);
    QImage large = Image(300, 300);
    draw(large, 150);
    EXPECT_EQ(small, large.copy(150, 150, 40, 30));
}

TEST(Canvas, Far_away_and_extreme_coordinates_are_clipped_quietly)
{
    QImage image = Image(30, 20);
    Canvas canvas(image);
    canvas.pen.Color = ink;
    canvas.brush.Style = BrushStyle::bsClear;
    for (const int width : {1, 3}) {
        canvas.pen.Width = width;
        // Endpoints at the int limits must not overflow or wrap. The horizontal line at y 5 must
        // still cover every column from 0 to 29.
        canvas.MoveTo(INT_MIN, INT_MIN);
        canvas.LineTo(INT_MAX, INT_MAX);
        canvas.LineTo(INT_MIN, INT_MAX);
        canvas.LineTo(INT_MAX, INT_MIN);
        canvas.MoveTo(INT_MIN, 5);
        canvas.LineTo(INT_MAX, 5);
        canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
        canvas.Ellipse(-50000, -50000, 50000, 50000);
        canvas.Ellipse(INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX);
        canvas.TextOut(INT_MAX, INT_MAX, "x");
        canvas.TextOut(INT_MIN, INT_MIN, "x");
        canvas.TextOut(-3, -5, "Zeit");
        canvas.TextOut(25, 15, "Zeit");
    }
    for (int x = 0; x < 30; ++x) EXPECT_TRUE(Is(image, x, 5, ink)) << "column " << x;

    QImage empty;
    // A canvas on a null image must take every call and paint nothing. The test passes when
    // nothing crashes.
    Canvas nowhere(empty);
    nowhere.MoveTo(0, 0);
    nowhere.LineTo(10, 10);
    nowhere.Rectangle(0, 0, 5, 5);
    nowhere.Ellipse(0, 0, 5, 5);
    nowhere.TextOut(0, 0, "x");
}

TEST(Canvas, Text_sits_below_and_right_of_its_corner_in_the_font_colour)
{
    // Includes non-ASCII characters, a degree sign and an umlaut, and a long line.
    for (const char* text : {"Zeit", "1 Hz", "Phase in °", "Dargestellter Bereich : U min =-1.00E+000 V", "Tä"}) {
        SCOPED_TRACE(text);
        QImage image = Image(300, 40, under);
        Canvas canvas(image);
        canvas.font.Color = ink;
        canvas.pen.Color = fill;  // the pen plays no part in text
        canvas.TextOut(20, 10, text);
        Pixels changed;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p == To_rgb(under)) continue;
                changed.insert({x, y});
                // Ink over blue: the font colour alone or its blend with what lay below.
                EXPECT_EQ(qGreen(p), 0);
                // Antialiased edges are blends of red ink over the blue ground, so green stays 0
                // and red plus blue stays about 255.
                EXPECT_NEAR(qRed(p) + qBlue(p), 255, 1) << "pixel " << x << "," << y;
            }
        const auto strong = std::count_if(changed.begin(), changed.end(),
                                          [&](auto p) { return qRed(image.pixel(p.first, p.second)) >= 200; });
        EXPECT_GE(strong, 4) << "stems close to the full font colour";
        ASSERT_FALSE(changed.empty());
        const Box b = Bounds(changed);
        EXPECT_GE(b.left, 20);
        EXPECT_LE(b.left, 22);
        EXPECT_GE(b.top, 10);
        EXPECT_LE(b.top, 13);
        EXPECT_LE(b.bottom, 10 + 14) << "within the text cell";
        // size() counts bytes, so a non-ASCII character counts more than once. For "Zeit" the
        // right edge must pass 32.
        EXPECT_GT(b.right, 20 + 3 * static_cast<int>(std::string_view(text).size())) << "about 5 px a character";
    }
    // The cell is anchored at its corner: text moves with it, pixel for pixel, also where the
    // image's edge cuts it.
    QImage a = Image(60, 40);
    // b is drawn 7 right and 13 down from a. cut is drawn 7 left and 7 up from a, partly off the
    // image.
    QImage b = Image(60, 40);
    QImage cut = Image(60, 40);
    // Each temporary canvas paints as it draws, before the next statement.
    Canvas(a).TextOut(5, 4, "Zeit");
    Canvas(b).TextOut(12, 17, "Zeit");
    Canvas(cut).TextOut(-2, -3, "Zeit");
    EXPECT_EQ(a.copy(0, 0, 40, 20), b.copy(7, 13, 40, 20));
    EXPECT_EQ(a.copy(7, 7, 40, 20), cut.copy(0, 0, 40, 20));
}

TEST(Canvas, Colours_are_0x00BBGGRR)
{
    EXPECT_EQ(To_rgb(0x0000FF), qRgb(255, 0, 0));
    EXPECT_EQ(To_rgb(0x00FF00), qRgb(0, 255, 0));
    EXPECT_EQ(To_rgb(0xFF0000), qRgb(0, 0, 255));
    // To_rgb reverses the byte order of 0x00BBGGRR: 0x123456 gives red 0x56, green 0x34, blue
    // 0x12.
    EXPECT_EQ(To_rgb(0x123456), qRgb(0x56, 0x34, 0x12));
    EXPECT_EQ(To_rgb(grid_colour), qRgb(0, 0x80, 0));

    QImage image = Image(4, 4, clBlack);
    Canvas canvas(image);
    canvas.pen.Color = 0x0000FF;
    canvas.MoveTo(0, 1);
    canvas.LineTo(4, 1);
    // A pen colour of 0x0000FF must come out as pure red on the image.
    EXPECT_EQ(image.pixel(2, 1), qRgb(255, 0, 0));
}

TEST(Picture, Background_fills_the_client_area_and_leaves_pen_and_font_in_the_drawing_colour)
{
    for (const bool white : {true, false}) {
        SCOPED_TRACE(white ? "white picture" : "black picture");
        DisplayState display;
        display.white_background = white;
        display.draw_colour = white ? clBlack : clWhite;
        const TColor background = white ? clWhite : clBlack;

        QImage image = New_picture_image(display);
        EXPECT_EQ(image.size(), QSize(client_width, client_height));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        // Every pixel of the new image has the background colour.
        EXPECT_EQ(Count_in(image, background), std::size_t{client_width} * client_height);

        // Paint_background runs on an image already filled with lime. It must repaint every pixel,
        // and it must set up brush, pen colour and font colour while keeping pen width and style.
        image.fill(To_rgb(fill));
        Canvas canvas(image);
        canvas.pen.Width = 3;
        canvas.pen.Style = PenStyle::psDot;
        Paint_background(canvas, display, 1024, 740);
        EXPECT_EQ(Count_in(image, background), std::size_t{client_width} * client_height);
        EXPECT_EQ(canvas.brush.Style, BrushStyle::bsClear);
        EXPECT_EQ(canvas.pen.Color, display.draw_colour);
        EXPECT_EQ(canvas.font.Color, display.draw_colour);
        EXPECT_EQ(canvas.pen.Width, 3) << "width untouched";
        EXPECT_EQ(canvas.pen.Style, PenStyle::psDot) << "style untouched";
    }
}

}  // namespace
