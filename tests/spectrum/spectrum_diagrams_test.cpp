// SPDX-License-Identifier: GPL-3.0-or-later
// The four spectrum diagrams, checked on the pixels of the drawn picture.
#include "spectrum/spectrum_diagrams.h"

#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/diagram_pixels.h"

namespace {

// Rows of one diagram as the picture must show them.
struct Diagram {
    const char* name;
    int f_axis_y;
    int top_y;        // upper end of the scale, a limit line
    int base_y;       // lower end of the scale
    int axis_bottom;  // first row below the value axis
    int region_top;   // rows region_top..region_bottom belong to this diagram alone
    int region_bottom;
};

const Diagram real_diagram{"real", 107, 27, 187, 192, 1, 209};
const Diagram imaginary_diagram{"imaginary", 315, 235, 395, 400, 211, 419};
const Diagram magnitude_diagram{"magnitude", 585, 445, 585, 592, 421, 600};
const Diagram phase_diagram{"phase", 660, 626, 694, 704, 606, 711};
const Diagram* const diagrams[] = {&real_diagram, &imaginary_diagram, &magnitude_diagram,
                                   &phase_diagram};

const std::set<int> grid_columns_off_axis{605, 732, 795, 858, 922, 985};
constexpr int axis_x = 668;
const int label_columns[] = {658, 722, 785, 848, 912, 975};  // "0 Hz" .. "5 Hz"

struct SpectrumPicture : Picture {
    SpectrumPicture(const SupportTable& table, const DisplayState& display) : Picture(display)
    {
        Draw_spectrum(canvas, table, display, spectrum);
    }
    Spectrum spectrum;
};

std::string Title(const char* name, const char* range)
{
    return std::string(name) + " { U ( f ) }   [ Bereich -" + range + " Vs ... +" + range +
           " Vs ]";
}

// Rows of the diagram's region where colour appears in any column of the plot.
std::set<int> Rows_with(const QImage& image, const Diagram& d, TColor colour)
{
    std::set<int> rows;
    for (int y = d.region_top; y <= d.region_bottom; ++y)
        if (Count_in(image, 601, y, 1014, y, colour) > 0) rows.insert(y);
    return rows;
}

// Column of grid point k, stated independently of the drawing code.
int Column_of_k(int k)
{
    return 605 + static_cast<int>(std::lrint(k * 380 / 1000.0L));
}

class SpectrumDiagramsOnBackground : public ::testing::TestWithParam<bool> {};

// With no support points every curve is flat, so the fixed elements can be read off cleanly.
TEST_P(SpectrumDiagramsOnBackground, FixedElementsSitWhereStated)
{
    const DisplayState display = Display(GetParam());
    const TColor draw = display.draw_colour;
    const TColor background = Background_colour(display);
    const SpectrumPicture p(SupportTable{}, display);
    const QImage& image = p.image;

    EXPECT_TRUE(Outline_is(image, 600, 0, 1015, 210, draw));
    EXPECT_TRUE(Outline_is(image, 600, 210, 1015, 420, draw));
    EXPECT_TRUE(Outline_is(image, 600, 420, 1015, 712, draw));
    for (int y : {100, 300, 500, 650}) {
        EXPECT_EQ(Pixel(image, 599, y), background);
        EXPECT_EQ(Pixel(image, 1016, y), background);
        EXPECT_EQ(Pixel(image, 601, y), background);
    }
    EXPECT_EQ(Pixel(image, 800, 713), background);

    for (const Diagram* d : diagrams) {
        SCOPED_TRACE(d->name);
        const int y = d->f_axis_y;
        // Frequency axis: beyond the curves it runs on to the tip at column 1005.
        for (int x = 987; x <= 1005; ++x) EXPECT_EQ(Pixel(image, x, y), draw) << x;
        EXPECT_EQ(Pixel(image, 1006, y), background);
        EXPECT_EQ(Pixel(image, 990, y - 1), background);
        EXPECT_EQ(Pixel(image, 990, y + 1), background);
        EXPECT_EQ(Pixel(image, 1002, y - 3), draw);
        EXPECT_EQ(Pixel(image, 1002, y + 3), draw);
        EXPECT_TRUE(Has_text(image, 995, y + 6, "f", draw));

        // Value axis on column 668 from 20 rows above the scale, arrowhead up; only the flat
        // curve on the frequency axis crosses it.
        const int tip = d->top_y - 20;
        for (int row = tip; row < d->axis_bottom; ++row) {
            if (row >= y - 1 && row <= y + 1) continue;
            EXPECT_EQ(Pixel(image, axis_x, row), draw) << row;
        }
        EXPECT_NE(Pixel(image, axis_x, tip - 1), draw);
        EXPECT_EQ(Pixel(image, axis_x - 3, tip + 3), draw);
        EXPECT_EQ(Pixel(image, axis_x + 3, tip + 3), draw);

        // Dotted limit line with a tick mark at the scale's upper end (and at the lower end,
        // except in the magnitude diagram, whose lower end is the frequency axis).
        std::set<int> limit_rows{d->top_y};
        if (d != &magnitude_diagram) limit_rows.insert(d->base_y);
        for (int row : limit_rows) {
            SCOPED_TRACE(row);
            const int dots = Count_in(image, 606, row, 660, row, draw);
            EXPECT_GE(dots, 20);
            EXPECT_LE(dots, 35);
            EXPECT_EQ(Count_in(image, 665, row, 671, row, draw), 7);
            EXPECT_NE(Pixel(image, 987, row), draw);
        }

        // The vertical grid, one dotted line per whole frequency; the value axis lies over 0 Hz.
        const int lower = d == &magnitude_diagram ? 583 : y - 3;
        EXPECT_EQ(Green_columns(image, 601, 1014, d->top_y + 3, lower), grid_columns_off_axis);
    }
    EXPECT_EQ(Green_rows(image, 606, 984, 447, 583), (std::set<int>{473, 501, 529, 557}));

    EXPECT_TRUE(Has_text(image, 719, 588, "1 Hz", draw));
    EXPECT_TRUE(Has_text(image, 782, 588, "2 Hz", draw));
    EXPECT_TRUE(Has_text(image, 658, 431, "1", draw));
    EXPECT_TRUE(Has_text(image, 678, 422, "| U ( f ) | / | U max ( f ) |", draw));
    EXPECT_TRUE(Has_text(image, 835, 427, "| U max ( f ) | = 1.00E-010 Vs", draw));
    EXPECT_TRUE(Has_text(image, 673, 613, "180°", draw));
    EXPECT_TRUE(Has_text(image, 673, 695, "-180°", draw));
    EXPECT_TRUE(Has_text(image, 678, 602, "Phi", draw));
    EXPECT_TRUE(Has_text(image, 678, 5, Title("Realteil", "1.00E-006"), draw));
    EXPECT_TRUE(Has_text(image, 678, 213, Title("Imaginärteil", "1.00E-006"), draw));
    for (int j = 0; j <= 5; ++j) {
        const std::string label = std::to_string(j) + " Hz";
        EXPECT_TRUE(Has_text(image, label_columns[j], 194, label, draw));
        EXPECT_TRUE(Has_text(image, label_columns[j], 402, label, draw));
    }

    // A zero spectrum: every curve lies on its frequency axis, in its own colour.
    EXPECT_EQ(Rows_with(image, real_diagram, re_colour), (std::set<int>{106, 107, 108}));
    EXPECT_EQ(Rows_with(image, imaginary_diagram, im_colour), (std::set<int>{314, 315, 316}));
    EXPECT_EQ(Rows_with(image, magnitude_diagram, spectrum_colour),
              (std::set<int>{584, 585, 586}));
    EXPECT_EQ(Rows_with(image, phase_diagram, spectrum_colour), (std::set<int>{659, 660, 661}));
    EXPECT_EQ(Pixel(image, 604, 107), re_colour);
    EXPECT_EQ(Pixel(image, 986, 107), re_colour);
    EXPECT_EQ(Pixel(image, 603, 107), background);

    EXPECT_EQ(p.canvas.pen.Color, draw);
    EXPECT_EQ(p.canvas.pen.Width, 1);
    EXPECT_EQ(p.canvas.pen.Style, PenStyle::psSolid);
}

INSTANTIATE_TEST_SUITE_P(WhiteAndBlack, SpectrumDiagramsOnBackground, ::testing::Bool());

TEST(SpectrumDiagrams, LogarithmicScaleOfZeroSpectrumSitsAtZeroDecibel)
{
    const SpectrumPicture p(SupportTable{}, Display(true, false));
    const QImage& image = p.image;

    EXPECT_EQ(Rows_with(image, magnitude_diagram, spectrum_colour),
              (std::set<int>{444, 445, 446}));
    EXPECT_EQ(Green_rows(image, 606, 984, 447, 583), (std::set<int>{492, 538}));
    EXPECT_TRUE(Has_text(image, 835, 427, "| U max ( f ) | = 1.00E-006 Vs", clBlack));
    EXPECT_TRUE(Has_text(image, 658, 431, "1", clBlack));
}

// The even rectangle from -1 s to +1 s: U(f) = 2 sin(w) / w, real.
TEST(SpectrumDiagrams, EvenRectangleInLinearScale)
{
    const SpectrumPicture p(Predefined_table(0), Display(true));
    const QImage& image = p.image;

    EXPECT_TRUE(Has_text(image, 835, 427, "| U max ( f ) | = 2.00E+000 Vs", clBlack));
    EXPECT_TRUE(Has_text(image, 678, 5, Title("Realteil", "2.00E+000"), clBlack));
    EXPECT_TRUE(Has_text(image, 678, 213, Title("Imaginärteil", "2.00E+000"), clBlack));

    // The magnitude peaks at 0 Hz on the scale's top row, the real part likewise.
    EXPECT_EQ(*Rows_with(image, magnitude_diagram, spectrum_colour).begin(), 444);
    EXPECT_EQ(Pixel(image, axis_x, 445), spectrum_colour);
    EXPECT_EQ(*Rows_with(image, real_diagram, re_colour).begin(), 26);
    EXPECT_EQ(Pixel(image, axis_x, 27), re_colour);
    // The imaginary part is clamped to 0 throughout.
    EXPECT_EQ(Rows_with(image, imaginary_diagram, im_colour), (std::set<int>{314, 315, 316}));
    EXPECT_EQ(Colours_in(image, 604, 314, 986, 316), (std::set<TColor>{im_colour}));
    // The phase is 0 or +180 degrees, never negative.
    const std::set<int> phase_rows = Rows_with(image, phase_diagram, spectrum_colour);
    EXPECT_EQ(*phase_rows.begin(), 625);
    EXPECT_EQ(*phase_rows.rbegin(), 661);
    EXPECT_GE(Count_in(image, 605, 626, 985, 626, spectrum_colour), 100);
    EXPECT_GE(Count_in(image, 605, 660, 985, 660, spectrum_colour), 100);
}

// Levels at or below -60 dB lie on the frequency axis; the curve never goes below it.
TEST(SpectrumDiagrams, LogarithmicScaleFloorsOnRow585)
{
    const SpectrumPicture p(Predefined_table(0), Display(true, false));
    const QImage& image = p.image;

    int floored = 0;
    for (int k = 1; k <= n_omega; ++k) {
        if (p.spectrum.U_abs[k] > -60.0L) continue;
        ++floored;
        EXPECT_EQ(Pixel(image, Column_of_k(k), 585), spectrum_colour) << k;
    }
    EXPECT_GT(floored, 0);
    const std::set<int> rows = Rows_with(image, magnitude_diagram, spectrum_colour);
    EXPECT_EQ(*rows.begin(), 444);
    EXPECT_EQ(*rows.rbegin(), 586);
    EXPECT_TRUE(Has_text(image, 835, 427, "| U max ( f ) | = 2.00E+000 Vs", clBlack));
    EXPECT_EQ(Green_rows(image, 606, 984, 447, 583), (std::set<int>{492, 538}));
}

// Every curve runs through (column of k, row of its value) for k = 1..1000, starting at column
// 605 with the first value: the curve pixels equal those of that polyline drawn alone.
TEST(SpectrumDiagrams, CurvesFollowTheSpectrumPointByPoint)
{
    for (bool linear : {true, false}) {
        SCOPED_TRACE(linear ? "linear" : "logarithmic");
        const SpectrumPicture p(Predefined_table(14), Display(true, linear));
        const Spectrum& s = p.spectrum;
        struct Curve {
            const Diagram& diagram;
            const OneBased<long double, n_omega>& v;
            TColor colour;
            long double lower;
            long double upper;
            int plot_height;
        };
        const Curve curves[] = {
            {real_diagram, s.U_re, re_colour, -s.U_range, s.U_range, 160},
            {imaginary_diagram, s.U_im, im_colour, -s.U_range, s.U_range, 160},
            {magnitude_diagram, s.U_abs, spectrum_colour, linear ? 0.0L : -60.0L,
             linear ? 1.0L : 0.0L, 140},
            {phase_diagram, s.U_phi, spectrum_colour, -180.0L, 180.0L, 68},
        };
        for (const Curve& c : curves) {
            SCOPED_TRACE(c.diagram.name);
            const auto row = [&c](long double v) {
                return c.diagram.base_y -
                       static_cast<int>(std::lrint((v - c.lower) / (c.upper - c.lower) *
                                                   c.plot_height));
            };
            QImage reference(p.image.size(), QImage::Format_RGB32);
            reference.fill(To_rgb(clWhite));
            Canvas canvas(reference);
            canvas.pen = Pen{c.colour, 3, PenStyle::psSolid};
            canvas.MoveTo(605, row(c.v[1]));
            for (int k = 1; k <= n_omega; ++k) canvas.LineTo(Column_of_k(k), row(c.v[k]));

            int differing = 0;
            for (int y = c.diagram.region_top; y <= c.diagram.region_bottom; ++y)
                for (int x = 601; x <= 1014; ++x)
                    differing += (Pixel(p.image, x, y) == c.colour) !=
                                 (Pixel(reference, x, y) == c.colour);
            EXPECT_EQ(differing, 0);
        }
    }
}

// The odd rectangle: -1 V from -1 s to 0 s, +1 V from 0 s to 1 s. Its spectrum is imaginary,
// so the phase is +90 degrees (row 643) below 0 Hz and -90 degrees (row 677) above.
TEST(SpectrumDiagrams, OddRectanglePhaseAtPlusAndMinus90Degrees)
{
    const SpectrumPicture p(
        Table_of({{-1, 0}, {-1, -1}, {0, -1}, {0, 1}, {1, 1}, {1, 0}}), Display(true));
    const QImage& image = p.image;

    EXPECT_EQ(Rows_of(image, 630, 606, 711, spectrum_colour), (std::set<int>{642, 643, 644}));
    EXPECT_EQ(Rows_of(image, 800, 606, 711, spectrum_colour), (std::set<int>{676, 677, 678}));
    EXPECT_EQ(Rows_with(image, real_diagram, re_colour), (std::set<int>{106, 107, 108}));
}

}  // namespace
