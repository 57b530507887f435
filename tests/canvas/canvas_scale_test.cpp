// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas at a scale above 1: the same calls land where the 1x ones land, scaled, with
// lines of even width and texts rendered at the scaled size.
#include "canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr TColor paper = clWhite;
constexpr TColor ink = 0x0000FF;  // red

using Pixels = std::set<std::pair<int, int>>;

QImage Image(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(To_rgb(paper));
    return image;
}

Pixels Pixels_in(const QImage& image, TColor colour)
{
    Pixels found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == To_rgb(colour)) found.insert({x, y});
    return found;
}

// Draws with canvas at scale on a (width x height) client area and returns the image.
QImage Draw(double scale, int width, int height, const std::function<void(Canvas&)>& draw)
{
    QImage image = Image(static_cast<int>(std::ceil(width * scale)), static_cast<int>(std::ceil(height * scale)));
    Canvas canvas(image);
    canvas.Set_scale(scale);
    canvas.pen.Color = ink;
    canvas.brush.Style = BrushStyle::bsClear;
    canvas.font.Color = ink;
    draw(canvas);
    return image;
}

bool Near_any(const Pixels& pixels, int x_from, int y_from, int x_to, int y_to)
{
    for (int y = y_from - 1; y <= y_to + 1; ++y)
        for (int x = x_from - 1; x <= x_to + 1; ++x)
            if (pixels.count({x, y}) != 0) return true;
    return false;
}

// Whether the ink of the scaled image lies where the 1x ink lies, scaled, within a device
// pixel, and every 1x ink pixel has scaled ink within a device pixel of its scaled box.
::testing::AssertionResult Lands_where_scaled(const QImage& one, const QImage& scaled, double s)
{
    const Pixels at_one = Pixels_in(one, ink);
    const Pixels at_s = Pixels_in(scaled, ink);
    if (at_one.empty() || at_s.empty()) return ::testing::AssertionFailure() << "nothing painted";
    // Device pixels the 1x ink covers, scaled.
    Pixels covered;
    const auto lo = [s](int v) { return static_cast<int>(std::floor(v * s)); };
    const auto hi = [s](int v) { return static_cast<int>(std::ceil((v + 1) * s)) - 1; };
    for (auto [x, y] : at_one) {
        for (int dy = lo(y); dy <= hi(y); ++dy)
            for (int dx = lo(x); dx <= hi(x); ++dx) covered.insert({dx, dy});
        if (!Near_any(at_s, lo(x), lo(y), hi(x), hi(y)))
            return ::testing::AssertionFailure() << "no scaled ink near 1x pixel " << x << "," << y;
    }
    for (auto [x, y] : at_s)
        if (!Near_any(covered, x, y, x, y))
            return ::testing::AssertionFailure() << "device pixel " << x << "," << y << " far from the 1x ink";
    return ::testing::AssertionSuccess();
}

const double scales[] = {1.25, 1.5, 2.0};

struct Scene {
    const char* what;
    std::function<void(Canvas&)> draw;
};

const Scene scenes[] = {
    {"frame", [](Canvas& c) { c.Rectangle(5, 6, 90, 70); }},
    {"axis with arrowhead",
     [](Canvas& c) {
         c.MoveTo(10, 40);
         c.LineTo(80, 40);
         c.MoveTo(80, 40);
         c.LineTo(74, 34);
         c.MoveTo(80, 40);
         c.LineTo(74, 46);
     }},
    {"sloped lines",
     [](Canvas& c) {
         c.MoveTo(3, 3);
         c.LineTo(91, 27);
         c.LineTo(20, 71);
         c.LineTo(21, 5);
     }},
    {"3 px curve",
     [](Canvas& c) {
         c.pen.Width = 3;
         c.MoveTo(10, 50);
         for (int x = 10; x <= 85; ++x) c.LineTo(x, 40 + static_cast<int>(std::lround(20 * std::sin(x / 9.0))));
     }},
    {"support point circle", [](Canvas& c) { c.Ellipse(40, 30, 51, 41); }},
    {"flat ellipse, wide pen",
     [](Canvas& c) {
         c.pen.Width = 3;
         c.Ellipse(12, 20, 80, 44);
     }},
};

TEST(ScaledCanvas, Frames_axes_curves_and_circles_land_where_the_1x_ones_land_scaled)
{
    for (const Scene& scene : scenes) {
        const QImage one = Draw(1.0, 96, 76, scene.draw);
        for (const double s : scales) {
            SCOPED_TRACE(testing::Message() << scene.what << " at " << s);
            EXPECT_TRUE(Lands_where_scaled(one, Draw(s, 96, 76, scene.draw), s));
        }
    }
}

TEST(ScaledCanvas, At_scale_2_frames_and_axes_are_the_1x_ones_doubled)
{
    const auto draw = [](Canvas& c) {
        c.Rectangle(5, 6, 90, 70);
        c.MoveTo(10, 40);
        c.LineTo(80, 40);
        c.MoveTo(45, 8);
        c.LineTo(45, 66);
    };
    const QImage one = Draw(1.0, 96, 76, draw);
    EXPECT_EQ(Draw(2.0, 96, 76, draw), one.scaled(192, 152));
}

// Crisp lines: every horizontal line has the same width in device pixels along its length,
// round(s) for the 1 px pen and round(3 s) for the 3 px one.
TEST(ScaledCanvas, Lines_have_one_even_width_along_their_length)
{
    for (const double s : scales) {
        for (const int width : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "pen " << width << " at " << s);
            const QImage image = Draw(s, 100, 40, [width](Canvas& c) {
                c.pen.Width = width;
                for (int y = 5; y <= 33; y += 7) {  // rows at every phase of the scale
                    c.MoveTo(10, y);
                    c.LineTo(90, y);
                }
            });
            const int expected = static_cast<int>(std::lround(width * s));
            for (int x = static_cast<int>(15 * s); x <= static_cast<int>(85 * s); ++x) {
                int runs = 0;
                for (int y = 0; y < image.height(); ++y) {
                    if (image.pixel(x, y) != To_rgb(ink) || (y > 0 && image.pixel(x, y - 1) == To_rgb(ink)))
                        continue;
                    int length = 0;
                    while (y + length < image.height() && image.pixel(x, y + length) == To_rgb(ink)) ++length;
                    ASSERT_EQ(length, expected) << "column " << x << " row " << y;
                    ++runs;
                }
                ASSERT_EQ(runs, 5) << "column " << x;
            }
        }
    }
}

// Dotted lines keep an even rhythm: every dot and every gap is round(s) device pixels long.
TEST(ScaledCanvas, Dots_and_gaps_are_all_the_same_length)
{
    for (const double s : scales) {
        SCOPED_TRACE(testing::Message() << "scale " << s);
        const QImage image = Draw(s, 100, 20, [](Canvas& c) {
            c.pen.Style = PenStyle::psDot;
            c.MoveTo(5, 10);
            c.LineTo(95, 10);
        });
        const int y = static_cast<int>(10.5 * s);
        const int run = static_cast<int>(std::lround(s));
        std::set<int> lengths;
        int x = 0;
        while (x < image.width() && image.pixel(x, y) != To_rgb(ink)) ++x;
        const int first = x;
        int last = x;
        while (x < image.width()) {
            const bool painted = image.pixel(x, y) == To_rgb(ink);
            int length = 0;
            while (x < image.width() && (image.pixel(x, y) == To_rgb(ink)) == painted) ++x, ++length;
            if (x < image.width() && painted) last = x;
            if (x < image.width()) lengths.insert(length);
        }
        EXPECT_EQ(lengths, std::set<int>{run});
        EXPECT_NEAR(first, 5 * s, 1.0);
        EXPECT_NEAR(last, 95 * s, run + 1.0);
    }
}

// Bounding box of the pixels that are not paper.
QRect Ink_box(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != To_rgb(paper)) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(ScaledCanvas, Text_is_rendered_at_the_scaled_size_not_enlarged)
{
    const char* const text = "| U max ( f ) | = 2.00E+000 Vs";
    const auto draw = [text](Canvas& c) { c.TextOut(7, 5, text); };
    const QImage one = Draw(1.0, 200, 30, draw);
    const QRect box_one = Ink_box(one);
    for (const double s : scales) {
        SCOPED_TRACE(testing::Message() << "scale " << s);
        const QImage scaled = Draw(s, 200, 30, draw);
        const QRect box = Ink_box(scaled);
        // Where the 1x text lies, scaled, within the rounding of the glyphs' hinting.
        EXPECT_NEAR(box.left(), box_one.left() * s, 2.0);
        EXPECT_NEAR(box.top(), box_one.top() * s, 2.0);
        EXPECT_NEAR(box.width(), box_one.width() * s, 0.05 * box_one.width() * s + 2);
        EXPECT_NEAR(box.height(), box_one.height() * s, 2.0);
        // Not an enlarged bitmap: the enlarged 1x text differs from it in many pixels.
        const QImage enlarged = one.scaled(scaled.size());
        int differing = 0, inked = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                inked += scaled.pixel(x, y) != To_rgb(paper) ? 1 : 0;
                differing += scaled.pixel(x, y) != enlarged.pixel(x, y) ? 1 : 0;
            }
        EXPECT_GT(differing, inked / 3);
    }
    // At scale 2 an enlarged bitmap would consist of equal 2 x 2 blocks; the text does not.
    const QImage at_two = Draw(2.0, 200, 30, draw);
    int uneven_blocks = 0;
    for (int y = 0; y + 1 < at_two.height(); y += 2)
        for (int x = 0; x + 1 < at_two.width(); x += 2) {
            const QRgb p = at_two.pixel(x, y);
            if (at_two.pixel(x + 1, y) != p || at_two.pixel(x, y + 1) != p || at_two.pixel(x + 1, y + 1) != p)
                ++uneven_blocks;
        }
    EXPECT_GT(uneven_blocks, 100);
}

TEST(ScaledCanvas, Scale_1_after_another_scale_draws_as_before)
{
    const auto draw = [](Canvas& c) {
        c.pen.Width = 3;
        c.MoveTo(3, 3);
        c.LineTo(60, 30);
        c.pen.Width = 1;
        c.pen.Style = PenStyle::psDashDot;
        c.Rectangle(2, 2, 70, 40);
        c.TextOut(10, 10, "Zeit");
    };
    QImage fresh = Draw(1.0, 80, 50, draw);
    QImage image = Image(80, 50);
    Canvas canvas(image);
    canvas.Set_scale(2.0);
    canvas.TextOut(0, 0, "Zeit");  // leaves a text rendered at scale 2 behind
    image.fill(To_rgb(paper));
    canvas.Set_scale(1.0);
    canvas.pen.Color = ink;
    canvas.brush.Style = BrushStyle::bsClear;
    canvas.font.Color = ink;
    draw(canvas);
    EXPECT_EQ(image, fresh);
}

}  // namespace
