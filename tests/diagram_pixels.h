// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the pixels of a rendered picture in the diagram tests.
#pragma once

// Reading the pixels of a rendered picture in the diagram tests. Boxes are given by two
// corners, both inclusive.

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <QImage>

#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/picture.h"
#include "signal/support_table.h"

inline TColor Pixel(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return static_cast<TColor>(qRed(p)) | static_cast<TColor>(qGreen(p)) << 8 |
           static_cast<TColor>(qBlue(p)) << 16;
}

inline std::set<TColor> Colours_in(const QImage& image, int x1, int y1, int x2, int y2)
{
    std::set<TColor> colours;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) colours.insert(Pixel(image, x, y));
    return colours;
}

inline int Count_in(const QImage& image, int x1, int y1, int x2, int y2, TColor colour)
{
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += Pixel(image, x, y) == colour ? 1 : 0;
    return n;
}

// Longest run of consecutive pixels along column x, rows y1..y2, that are colour (painted
// true) or are not colour (painted false).
inline int Longest_run(const QImage& image, int x, int y1, int y2, TColor colour, bool painted)
{
    int longest = 0;
    int run = 0;
    for (int y = y1; y <= y2; ++y) {
        run = (Pixel(image, x, y) == colour) == painted ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Rows y1..y2 of column x that have colour.
inline std::set<int> Rows_of(const QImage& image, int x, int y1, int y2, TColor colour)
{
    std::set<int> rows;
    for (int y = y1; y <= y2; ++y)
        if (Pixel(image, x, y) == colour) rows.insert(y);
    return rows;
}

// Columns x1..x2 that are at least one third grid_colour over rows y1..y2: the vertical grid
// lines.
inline std::set<int> Green_columns(const QImage& image, int x1, int x2, int y1, int y2)
{
    std::set<int> columns;
    for (int x = x1; x <= x2; ++x)
        if (3 * Count_in(image, x, y1, x, y2, grid_colour) >= y2 - y1 + 1) columns.insert(x);
    return columns;
}

// Rows y1..y2 that are at least one third grid_colour over columns x1..x2: the horizontal
// grid lines.
inline std::set<int> Green_rows(const QImage& image, int x1, int x2, int y1, int y2)
{
    std::set<int> rows;
    for (int y = y1; y <= y2; ++y)
        if (3 * Count_in(image, x1, y, x2, y, grid_colour) >= x2 - x1 + 1) rows.insert(y);
    return rows;
}

inline DisplayState Display(bool white_background, bool linear_scale = true)
{
    DisplayState d;
    d.white_background = white_background;
    d.draw_colour = white_background ? clBlack : clWhite;
    d.linear_scale = linear_scale;
    return d;
}

// The client area and its canvas as clearing leaves them, ready for the diagrams.
struct Picture {
    explicit Picture(const DisplayState& d) : display(d), image(New_picture_image(d)), canvas(image)
    {
        Paint_background(canvas, display, 1024, 740);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    DisplayState display;
    QImage image;
    Canvas canvas;
};

// A table of the points (t, u) in this order, t_calc derived.
inline SupportTable Table_of(std::initializer_list<std::pair<long double, long double>> points)
{
    SupportTable table;
    for (const auto& [t, u] : points) {
        ++table.nstuetz;
        table.t[table.nstuetz] = t;
        table.u[table.nstuetz] = u;
    }
    Derive_t_calc(table);
    return table;
}

inline SupportTable Predefined_table(unsigned k)
{
    SupportTable table;
    Load_signal(table, k);
    return table;
}

// True when the picture shows text with its top-left corner at (x, y) in colour: the text is
// rendered alone on the picture's background and compared pixel by pixel inside its inked box
// (the text is antialiased, so ink is every pixel the text changes). Pixels of grid_colour may
// lie over the text (grid lines drawn after it), and the columns listed in skip_columns (lines
// drawn through the box) are not compared.
inline ::testing::AssertionResult Has_text(const QImage& picture, int x, int y,
                                           std::string_view text, TColor colour,
                                           std::initializer_list<int> skip_columns = {})
{
    const TColor background = colour == clBlack ? clWhite : clBlack;
    QImage reference(picture.size(), QImage::Format_RGB32);
    reference.fill(To_rgb(background));
    Canvas canvas(reference);
    canvas.brush.Style = BrushStyle::bsClear;
    canvas.font.Color = colour;
    canvas.TextOut(x, y, text);

    // A line of text of this size stays well inside 600 x 24 pixels.
    int left = reference.width(), top = reference.height(), right = -1, bottom = -1;
    for (int py = std::max(0, y - 4); py < std::min(reference.height(), y + 24); ++py) {
        for (int px = std::max(0, x - 4); px < std::min(reference.width(), x + 600); ++px) {
            if (Pixel(reference, px, py) == background) continue;
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
    }
    if (right < 0) return ::testing::AssertionFailure() << "\"" << text << "\" leaves no ink";

    int missing = 0;
    int extra = 0;
    for (int py = top; py <= bottom; ++py) {
        for (int px = left; px <= right; ++px) {
            if (std::find(skip_columns.begin(), skip_columns.end(), px) != skip_columns.end())
                continue;
            const TColor expected = Pixel(reference, px, py);
            const TColor seen = Pixel(picture, px, py);
            if (seen == expected || seen == grid_colour) continue;
            ++(expected == background ? extra : missing);
        }
    }
    if (missing == 0 && extra == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text << "\" at (" << x << ", " << y << "): " << missing
           << " ink pixels differ, " << extra << " other pixels are not background in the box ("
           << left << ", " << top << ")..(" << right << ", " << bottom << ")";
}

// Every pixel of the outline (x1, y1)..(x2, y2) is colour.
inline ::testing::AssertionResult Outline_is(const QImage& image, int x1, int y1, int x2, int y2,
                                             TColor colour)
{
    int wrong = 0;
    for (int x = x1; x <= x2; ++x) {
        wrong += Pixel(image, x, y1) != colour;
        wrong += Pixel(image, x, y2) != colour;
    }
    for (int y = y1; y <= y2; ++y) {
        wrong += Pixel(image, x1, y) != colour;
        wrong += Pixel(image, x2, y) != colour;
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " outline pixels of (" << x1 << ", " << y1
                                         << ")..(" << x2 << ", " << y2 << ") are not the colour";
}
