// SPDX-License-Identifier: GPL-3.0-or-later
// The three time diagrams, checked on the pixels of the drawn picture.
#include "timeplot/time_diagrams.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/diagram_pixels.h"
#include "timeplot/time_geometry.h"

namespace {

const std::string range_text = "Dargestellter Bereich : U min =-1.00E+000 V ... U max =1.00E+000 V";

// Placement of one diagram as the picture must show it.
struct Diagram {
    const char* name;
    int frame_top;
    int frame_bottom;
    int zero_y;
    int axis_tip;     // upper end of the voltage axis
    int axis_bottom;  // first row below it
    std::set<int> grid_rows;
};

const Diagram signal_diagram{"signal", 420, 713, 566, 440, 683,
                             {678, 656, 633, 611, 589, 566, 544, 522, 500, 477, 455}};
const Diagram even_diagram{"even", 0, 210, 105, 15, 195,
                           {185, 169, 153, 137, 121, 105, 89, 73, 57, 41, 25}};
const Diagram odd_diagram{"odd", 210, 420, 315, 225, 405,
                          {395, 379, 363, 347, 331, 315, 299, 283, 267, 251, 235}};
const Diagram* const diagrams[] = {&signal_diagram, &even_diagram, &odd_diagram};

const std::set<int> grid_columns{244, 273, 301, 330, 359, 387, 416, 445, 474, 503, 531};
constexpr int axis_x = 387;

struct TimePicture : Picture {
    TimePicture(const SupportTable& table, const DisplayState& display) : Picture(display)
    {
        Draw_time_signal(canvas, table, display);
    }
};

// Smallest box holding every pixel of colour in (x1, y1)..(x2, y2), column skip left out.
QRect Box_of(const QImage& image, int x1, int y1, int x2, int y2, TColor colour, int skip)
{
    QRect box;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (x != skip && Pixel(image, x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

class TimeDiagramsOnBackground : public ::testing::TestWithParam<bool> {};

TEST_P(TimeDiagramsOnBackground, FramesAxesAndTextsSitWhereStated)
{
    const DisplayState display = Display(GetParam());
    const TColor draw = display.draw_colour;
    const TColor background = Background_colour(display);
    const TimePicture p(Predefined_table(0), display);
    const QImage& image = p.image;

    for (const Diagram* d : diagrams) {
        SCOPED_TRACE(d->name);
        EXPECT_TRUE(Outline_is(image, 210, d->frame_top, 590, d->frame_bottom, draw));
        const int mid = (d->frame_top + d->frame_bottom) / 2;
        EXPECT_EQ(Pixel(image, 209, mid), background);
        EXPECT_EQ(Pixel(image, 591, mid), background);
        EXPECT_EQ(Pixel(image, 211, mid), background);

        // The time axis ends at column 580 beyond every curve; its arrowhead points right.
        for (int x = 562; x <= 580; ++x) EXPECT_EQ(Pixel(image, x, d->zero_y), draw) << x;
        EXPECT_EQ(Pixel(image, 570, d->zero_y - 1), background);
        EXPECT_EQ(Pixel(image, 570, d->zero_y + 1), background);
        EXPECT_EQ(Pixel(image, 581, d->zero_y), background);
        EXPECT_EQ(Pixel(image, 577, d->zero_y - 3), draw);
        EXPECT_EQ(Pixel(image, 577, d->zero_y + 3), draw);

        // The voltage axis on column 387, its arrowhead pointing up; only the signal
        // polyline (rows 454..456) lies over it.
        for (int y = d->axis_tip; y < d->axis_bottom; ++y) {
            if (d == &signal_diagram && y >= 454 && y <= 456) continue;
            EXPECT_EQ(Pixel(image, axis_x, y), draw) << y;
        }
        EXPECT_NE(Pixel(image, axis_x, d->axis_tip - 1), draw);
        EXPECT_EQ(Pixel(image, axis_x - 3, d->axis_tip + 3), draw);
        EXPECT_EQ(Pixel(image, axis_x + 3, d->axis_tip + 3), draw);
    }
    // In the even and odd diagrams the zero line lies over the curve.
    for (int x = 215; x <= 580; ++x) {
        if (grid_columns.count(x) != 0) continue;
        EXPECT_EQ(Pixel(image, x, 105), draw) << x;
        EXPECT_EQ(Pixel(image, x, 315), draw) << x;
    }

    EXPECT_TRUE(Has_text(image, 560, 572, "Zeit", draw));
    // The support-point lines at -1 s and +1 s run through two of the labels.
    EXPECT_TRUE(Has_text(image, 215, 572, "-1.00 s", draw, {244}));
    EXPECT_TRUE(Has_text(image, 372, 572, "0 s", draw, {axis_x}));
    EXPECT_TRUE(Has_text(image, 510, 572, "1.00 s", draw, {531}));
    EXPECT_TRUE(Has_text(image, 342, 435, "U ( t )", draw));
    EXPECT_TRUE(Has_text(image, 405, 435, "U max =1.00E+000", draw));
    EXPECT_TRUE(Has_text(image, 230, 688, range_text, draw));
    EXPECT_TRUE(Has_text(image, 570, 111, "t", draw));
    EXPECT_TRUE(Has_text(image, 317, 3, "U ger ( t )", draw));
    EXPECT_TRUE(Has_text(image, 230, 195, range_text, draw, {axis_x}));
    EXPECT_TRUE(Has_text(image, 570, 321, "t", draw));
    EXPECT_TRUE(Has_text(image, 317, 213, "U ung ( t )", draw));
    EXPECT_TRUE(Has_text(image, 230, 405, range_text, draw, {axis_x}));

    // Grid and curves keep their colours on either background.
    EXPECT_EQ(Pixel(image, 301, 500), grid_colour);
    EXPECT_EQ(Pixel(image, 300, 454), signal_colour);
    EXPECT_EQ(Pixel(image, 300, 24), even_colour);
    EXPECT_EQ(Pixel(image, 300, 314), odd_colour);

    EXPECT_EQ(p.canvas.pen.Color, draw);
    EXPECT_EQ(p.canvas.pen.Width, 1);
    EXPECT_EQ(p.canvas.pen.Style, PenStyle::psSolid);
}

INSTANTIATE_TEST_SUITE_P(WhiteAndBlack, TimeDiagramsOnBackground, ::testing::Bool());

// With no support points there is nothing but frames, grids, axes, texts and zero lines, so
// the grid can be read off cleanly.
TEST(TimeDiagrams, EmptyTableShowsGridAndZeroLinesOnly)
{
    const DisplayState display = Display(true);
    const TimePicture p(SupportTable{}, display);
    const QImage& image = p.image;

    for (const Diagram* d : diagrams) {
        SCOPED_TRACE(d->name);
        const int top = *d->grid_rows.begin();
        const int bottom = *d->grid_rows.rbegin();
        std::set<int> columns = grid_columns;
        columns.erase(axis_x);  // the voltage axis lies over it
        EXPECT_EQ(Green_columns(image, 215, 559, top, bottom), columns);
        std::set<int> rows = d->grid_rows;
        rows.erase(d->zero_y);  // the time axis lies over it
        EXPECT_EQ(Green_rows(image, 215, 559, top, bottom), rows);

        // No support-point lines, no markers: nothing in draw_colour inside the plot away from
        // the axes and texts.
        EXPECT_EQ(Count_in(image, 216, top - 4, 379, d->zero_y - 7, clBlack), 0);
        EXPECT_EQ(Count_in(image, 395, top - 4, 570, d->zero_y - 7, clBlack), 0);
        const int below = d == &signal_diagram ? 586 : d->zero_y + 2;
        EXPECT_EQ(Count_in(image, 216, below, 379, bottom + 4, clBlack), 0);
        EXPECT_EQ(Count_in(image, 395, below, 560, bottom + 4, clBlack), 0);
    }
    // Every curve is its diagram's zero line, the time axis lying over the sampled ones.
    EXPECT_EQ(Rows_of(image, 300, 420, 713, signal_colour), (std::set<int>{565, 566, 567}));
    EXPECT_EQ(Pixel(image, 213, 566), clWhite);
    EXPECT_EQ(Pixel(image, 214, 566), signal_colour);
    EXPECT_EQ(Pixel(image, 561, 566), signal_colour);
    EXPECT_EQ(Pixel(image, 562, 566), clBlack);
    EXPECT_EQ(Rows_of(image, 300, 0, 210, even_colour), (std::set<int>{104, 106}));
    EXPECT_EQ(Rows_of(image, 300, 210, 420, odd_colour), (std::set<int>{314, 316}));
}

// The start-up table: 0 V at -1 s, 1 V from -1 s to +1 s, 0 V at +1 s.
TEST(TimeDiagrams, StartUpTableDrawsPolylineMarkersAndSupportLines)
{
    const DisplayState display = Display(true);
    const TimePicture p(Predefined_table(0), display);
    const QImage& image = p.image;
    const std::set<int> three_rows_566{565, 566, 567};

    // Polyline (215, 566), (244, 566), (244, 455), (531, 455), (531, 566), (560, 566).
    EXPECT_EQ(Rows_of(image, 229, 420, 713, signal_colour), three_rows_566);
    EXPECT_EQ(Rows_of(image, 300, 420, 713, signal_colour), (std::set<int>{454, 455, 456}));
    EXPECT_EQ(Rows_of(image, 545, 420, 713, signal_colour), three_rows_566);
    std::set<int> at_row_510;
    for (int x = 211; x <= 589; ++x)
        if (Pixel(image, x, 510) == signal_colour) at_row_510.insert(x);
    EXPECT_EQ(at_row_510, (std::set<int>{243, 244, 245, 530, 531, 532}));
    EXPECT_EQ(Pixel(image, 213, 566), clWhite);
    EXPECT_EQ(Pixel(image, 214, 566), signal_colour);
    EXPECT_EQ(Pixel(image, 561, 566), signal_colour);
    EXPECT_EQ(Pixel(image, 562, 566), clBlack);

    // Markers: circles 11 px across on the inner vertices, partly covered by the segment that
    // leaves them. Below row 566 the time axis runs through the lower ones.
    const auto box = [](int x1, int y1, int x2, int y2) {
        return QRect(QPoint(x1, y1), QPoint(x2, y2));
    };
    EXPECT_EQ(Box_of(image, 519, 443, 543, 467, clBlack, 531), box(526, 450, 536, 460));
    EXPECT_EQ(Box_of(image, 232, 443, 256, 467, clBlack, 244), box(239, 450, 249, 460));
    EXPECT_EQ(Box_of(image, 232, 552, 256, 565, clBlack, 244), box(239, 561, 249, 565));
    EXPECT_EQ(Box_of(image, 519, 552, 543, 565, clBlack, 531), box(526, 561, 536, 565));

    // Support-point lines: dash-dot at -1 s (column 244), dotted at +1 s (column 531); the even
    // and odd diagrams carry both styles on both columns.
    EXPECT_GE(Longest_run(image, 244, 590, 682, clBlack, true), 5);
    EXPECT_GE(Longest_run(image, 244, 590, 682, clBlack, false), 2);
    EXPECT_EQ(Longest_run(image, 531, 590, 682, clBlack, true), 1);
    EXPECT_GE(Count_in(image, 531, 590, 531, 682, clBlack), 40);
    for (int x : {244, 531}) {
        for (int top : {28, 238}) {
            SCOPED_TRACE(x * 1000 + top);
            EXPECT_GE(Longest_run(image, x, top, top + 72, clBlack, true), 5);
            EXPECT_EQ(Longest_run(image, x, top, top + 72, clBlack, false), 1);
        }
    }

    // Even part: 1 V (row 25, under the dotted grid line) from column 244 to 531, 0 V outside
    // (under the time axis); odd part 0 throughout.
    EXPECT_EQ(Rows_of(image, 300, 0, 210, even_colour), (std::set<int>{24, 25, 26}));
    EXPECT_EQ(Rows_of(image, 230, 0, 210, even_colour), (std::set<int>{104, 106}));
    EXPECT_EQ(Rows_of(image, 545, 0, 210, even_colour), (std::set<int>{104, 106}));
    for (int x : {230, 300, 545}) {
        EXPECT_EQ(Rows_of(image, x, 210, 420, odd_colour), (std::set<int>{314, 316})) << x;
    }
}

// 1 V from 0.2 s to 0.6 s: half of it is even, half odd.
TEST(TimeDiagrams, PulseAtPositiveTimesSplitsIntoHalves)
{
    const DisplayState display = Display(true);
    const TimePicture p(Table_of({{0.2L, 0}, {0.2L, 1}, {0.6L, 1}, {0.6L, 0}}), display);
    const QImage& image = p.image;

    // Column 344 is -0.3 s, column 431 is +0.3 s.
    EXPECT_EQ(Rows_of(image, 344, 0, 210, even_colour), (std::set<int>{64, 65, 66}));
    EXPECT_EQ(Rows_of(image, 431, 0, 210, even_colour), (std::set<int>{64, 65, 66}));
    EXPECT_EQ(Rows_of(image, 250, 0, 210, even_colour), (std::set<int>{104, 106}));
    EXPECT_EQ(Rows_of(image, 431, 210, 420, odd_colour), (std::set<int>{274, 275, 276}));
    EXPECT_EQ(Rows_of(image, 344, 210, 420, odd_colour), (std::set<int>{354, 355, 356}));
    EXPECT_EQ(Rows_of(image, 250, 210, 420, odd_colour), (std::set<int>{314, 316}));
    EXPECT_EQ(Rows_of(image, 445, 420, 713, signal_colour), (std::set<int>{454, 455, 456}));
}

// Three or more equal times give zero-length segments where the pulse jumps. Away from the
// support times, the polyline of the U(t) diagram runs where U(t), the transformed pulse, is:
// a vertex drawn at a neighbour's voltage shows a ramp that is not there.
TEST(TimeDiagrams, PolylineFollowsThePulseAtThreeEqualTimes)
{
    const struct {
        const char* name;
        SupportTable table;
    } cases[] = {
        {"middle", Table_of({{-1, 0}, {-0.5L, 0}, {-0.5L, 1}, {-0.5L, 0.5L}, {0.5L, 1},
                             {0.5L, 0}, {1, 0}})},
        {"first", Table_of({{-0.6L, 0}, {-0.6L, -0.8L}, {-0.6L, 0.4L}, {0.3L, 0.9L}, {0.7L, 0}})},
        {"last", Table_of({{-0.7L, 0}, {0.2L, 0.6L}, {0.8L, -0.5L}, {0.8L, 0.7L}, {0.8L, 0}})},
        {"four", Table_of({{-0.8L, 0}, {0.1L, 0.3L}, {0.1L, 1}, {0.1L, -1}, {0.1L, 0.5L},
                           {0.9L, 0}})},
    };
    const time_geometry::TimeDiagram& d = time_geometry::signal_diagram;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimePicture p(c.table, Display(true));
        const auto Row_at = [&](int x) { return d.y_of_u(U_of_t(c.table, d.t_of_x(x))); };
        for (int x = d.plot_left() + 2; x <= d.plot_left() + d.plot_width() - 2; ++x) {
            bool near_support = false;
            for (int i = 1; i <= c.table.nstuetz; ++i) {
                near_support = near_support || std::abs(x - d.x_of_t(c.table.t_calc[i])) <= 7;
            }
            if (near_support) continue;
            const std::set<int> rows = Rows_of(p.image, x, d.frame_top + 1,
                                               d.frame_top + d.frame_height - 1, signal_colour);
            const int lo = std::min({Row_at(x - 1), Row_at(x), Row_at(x + 1)}) - 3;
            const int hi = std::max({Row_at(x - 1), Row_at(x), Row_at(x + 1)}) + 3;
            ASSERT_FALSE(rows.empty()) << "column " << x;
            EXPECT_GE(*rows.begin(), lo) << "column " << x;
            EXPECT_LE(*rows.rbegin(), hi) << "column " << x;
        }
    }
}

}  // namespace
