// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeplot/time_diagrams.h"

#include <array>
#include <string>

#include "canvas/diagram_pen.h"
#include "signal/number_text.h"
#include "timeplot/time_geometry.h"

namespace {

using time_geometry::even_diagram;
using time_geometry::odd_diagram;
using time_geometry::signal_diagram;
using time_geometry::Support_marker;
using time_geometry::t_max;
using time_geometry::t_min;
using time_geometry::TimeDiagram;
using time_geometry::u_max;
using time_geometry::u_min;

// The end corners are passed one past the last outlined column and row, so the outline covers
// frame_left..frame_left + frame_width and frame_top..frame_top + frame_height inclusive, as
// TimeDiagram describes the frame.
void Draw_frame(Canvas& canvas, const TimeDiagram& d, TColor draw_colour)
{
    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
    canvas.Rectangle(d.frame_left, d.frame_top, d.frame_left + d.frame_width + 1,
                     d.frame_top + d.frame_height + 1);
}

// Dotted lines at every 0.2 V of the fixed range.
void Draw_horizontal_grid(Canvas& canvas, const TimeDiagram& d)
{
    Set_pen(canvas, grid_colour, 1, PenStyle::psDot);
    // k runs -5..5, so v takes the 11 values -1.0, -0.8, ... +1.0. The range test keeps only
    // values inside u_min..u_max, which with the fixed -1..+1 V range is every one of them. For k
    // = 3 in signal_diagram (plot_height 223), 0.6 V lies 1.6 / 2 * 223 = 178.4 px above base_y
    // before To_pixel.
    for (int k = -5; k <= 5; ++k) {
        const long double v = k / 5.0L;
        if (u_min <= v && v <= u_max) {
            const int y = d.y_of_u(v);
            Line(canvas, d.plot_left(), y, d.plot_left() + d.plot_width(), y);
        }
    }
}

void Draw_time_axis(Canvas& canvas, const TimeDiagram& d, TColor draw_colour)
{
    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
    const int zero_y = d.zero_y();
    // The axis runs 20 px past the plot's right end. The arrowhead is two 6 px diagonal strokes
    // drawn back from that tip.
    const int tip = d.plot_left() + d.plot_width() + 20;
    Line(canvas, d.plot_left(), zero_y, tip, zero_y);
    Line(canvas, tip, zero_y, tip - 6, zero_y - 6);
    Line(canvas, tip, zero_y, tip - 6, zero_y + 6);
}

// Dotted lines at every 0.2 s from -1 s to +1 s.
void Draw_vertical_grid(Canvas& canvas, const TimeDiagram& d)
{
    Set_pen(canvas, grid_colour, 1, PenStyle::psDot);
    for (int k = 0; k <= 10; ++k) {
        // This is x_of_t(0.2 k - 1) written out: (t + 1.2) / 2.4 of the plot width. For k = 0 (t =
        // -1 s) and plot_width 345, the line lies 0.2 / 2.4 * 345 = 28.75 px right of plot_left
        // before rounding.
        const int x = d.plot_left() + To_pixel((0.2L * k - 1.0L + 1.2L) * d.plot_width() / 2.4L);
        // frame_top + margin is top_y(), and adding plot_height() gives base_y(), so each line
        // spans exactly the plot's rows.
        Line(canvas, x, d.frame_top + d.margin, x, d.frame_top + d.plot_height() + d.margin);
    }
}

void Draw_voltage_axis(Canvas& canvas, const TimeDiagram& d, TColor draw_colour)
{
    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
    // The axis stands on the column of 0 s. It reaches axis_above rows above the plot's top row
    // and axis_below rows below base_y() (frame_top + frame_height - margin).
    const int x0 = d.x0();
    const int tip = d.frame_top + d.margin - d.axis_above;
    Line(canvas, x0, tip, x0, d.frame_top + d.frame_height - d.margin + d.axis_below);
    Line(canvas, x0, tip, x0 - 6, tip + 6);
    Line(canvas, x0, tip, x0 + 6, tip + 6);
}

// A vertical line per support time (per time and its mirror image when mirrored): dotted for
// positive times, dash-dot for times at or before 0 s.
void Draw_support_lines(Canvas& canvas, const TimeDiagram& d, const SupportTable& table,
                        TColor draw_colour, bool mirrored)
{
    // The lines reach 4 px beyond the plot's top and bottom rows.
    const int top = d.frame_top + d.margin - 4;
    const int bottom = d.frame_top + d.frame_height - d.margin + 4;
    for (int i = 1; i <= table.nstuetz; ++i) {
        const long double t = table.t_calc[i];
        // The pen is set per support point because its style depends on the sign of t. A time of
        // exactly 0 s counts as "at or before" and is drawn dash-dot.
        Set_pen(canvas, draw_colour, 1, t > 0.0L ? PenStyle::psDot : PenStyle::psDashDot);
        const int x = d.x_of_t(t);
        Line(canvas, x, top, x, bottom);
        if (mirrored) {
            // For t = 0 the mirror column equals x, so the line is drawn twice on the same column.
            const int x_mirror = d.x_of_t(-t);
            Line(canvas, x_mirror, top, x_mirror, bottom);
        }
    }
}

void Draw_range_text(Canvas& canvas, const TimeDiagram& d, int above_bottom)
{
    const std::string text = "Dargestellter Bereich : U min =" + Format_sci(u_min) +
                             " V ... U max =" + Format_sci(u_max) + " V";
    // The text's row is above_bottom rows above the frame's bottom edge. The U(t) diagram passes
    // 25, the part diagrams pass 15.
    canvas.TextOut(d.frame_left + 20, d.frame_top + d.frame_height - above_bottom, text);
}

// The signal itself: the polyline through the support points with a circle on each.
void Draw_signal_diagram(Canvas& canvas, const SupportTable& table, TColor draw_colour)
{
    const TimeDiagram& d = signal_diagram;
    const int zero_y = d.zero_y();

    Draw_frame(canvas, d, draw_colour);
    Draw_horizontal_grid(canvas, d);
    Draw_time_axis(canvas, d, draw_colour);

    const int label_y = zero_y + 6;
    canvas.TextOut(d.plot_left() + d.plot_width(), label_y, "Zeit");
    canvas.TextOut(d.plot_left(), label_y, "-1.00 s");
    canvas.TextOut(d.plot_left() + d.plot_width() / 2 - 15, label_y, "0 s");
    canvas.TextOut(d.plot_left() + d.plot_width() - 50, label_y, "1.00 s");

    Draw_vertical_grid(canvas, d);
    Draw_voltage_axis(canvas, d, draw_colour);
    canvas.TextOut(d.x0() - 45, d.frame_top + 15, "U ( t )");
    Draw_support_lines(canvas, d, table, draw_colour, false);

    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
    canvas.TextOut(d.frame_left + d.plot_width() - 150, d.frame_top + 15,
                   "U max =" + Format_sci(u_max));
    Draw_range_text(canvas, d, 25);

    Set_pen(canvas, signal_colour, 3, PenStyle::psSolid);
    // The polyline starts at 0 V on the column of t_min (plot_left()) and ends at 0 V on the
    // column of t_max. In between it passes through every support marker in table order.
    canvas.MoveTo(d.x_of_t(t_min), zero_y);
    for (int i = 1; i <= table.nstuetz; ++i) {
        // Support_marker supplies the vertex, so where equal times make a jump the segment becomes
        // vertical and each circle sits at u[i].
        const time_geometry::PixelPoint p = Support_marker(table, i);
        canvas.LineTo(p.x, p.y);
        // Segments and circles alternate. Each 1 px circle is drawn over the thick segment that
        // arrives at it and under the one that leaves it, so part of its outline stays visible.
        Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
        const int r = time_geometry::support_marker_radius;
        // The right and bottom ends are one past centre + r, which gives the 11 px box centre - 5
        // .. centre + 5.
        canvas.Ellipse(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
        Set_pen(canvas, signal_colour, 3, PenStyle::psSolid);
    }
    canvas.LineTo(d.x_of_t(t_max), zero_y);
}

// The even (sign +1) or odd (sign -1) part, sampled once per pixel column; grid and axes are
// drawn over the curve.
void Draw_part_diagram(Canvas& canvas, const SupportTable& table, TColor draw_colour,
                       const TimeDiagram& d, int sign, TColor curve_colour, const char* title)
{
    Draw_frame(canvas, d, draw_colour);

    // Holds plot_width() + 1 samples while plot_width() is at most 350. The shown diagrams all
    // have 380 - 35 = 345, so 346 entries (j = 0..345) are filled.
    std::array<long double, 351> samples{};
    const int plot_width = d.plot_width();
    for (int j = 0; j <= plot_width; ++j) {
        // Sample j lies on column plot_left() + j, so each pixel column gets exactly one value of
        // the even or odd part.
        const long double t_j = d.t_of_sample(j);
        const EvenOddParts parts = Even_odd_parts(table, t_j);
        samples[j] = sign > 0 ? parts.even : parts.odd;
    }

    const int zero_y = d.zero_y();
    Set_pen(canvas, curve_colour, 3, PenStyle::psSolid);
    // The curve starts at 0 V on plot_left(). The first LineTo then reaches sample 0 on the same
    // column, which gives a vertical stroke if that value is not 0.
    canvas.MoveTo(d.plot_left(), zero_y);
    for (int j = 0; j <= plot_width; ++j) canvas.LineTo(d.plot_left() + j, d.y_of_u(samples[j]));

    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
    // Grid, axes and labels come after the 3 px curve so they stay visible on top of it.
    Draw_horizontal_grid(canvas, d);
    Draw_time_axis(canvas, d, draw_colour);
    canvas.TextOut(d.plot_left() + plot_width + 10, zero_y + 6, "t");
    Draw_vertical_grid(canvas, d);
    Draw_voltage_axis(canvas, d, draw_colour);
    canvas.TextOut(d.x0() - 70, d.frame_top + 3, title);
    // Mirrored because the even and odd parts combine the signal at t and -t: each support time
    // also shapes the curve at its mirror time.
    Draw_support_lines(canvas, d, table, draw_colour, true);
    Draw_range_text(canvas, d, 15);
}

}  // namespace

void Draw_time_signal(Canvas& canvas, const SupportTable& table, const DisplayState& display)
{
    const TColor draw_colour = display.draw_colour;
    // The diagrams are drawn bottom first, then top, then middle. Each one sets its own pens.
    Draw_signal_diagram(canvas, table, draw_colour);
    Draw_part_diagram(canvas, table, draw_colour, even_diagram, +1, even_colour, "U ger ( t )");
    Draw_part_diagram(canvas, table, draw_colour, odd_diagram, -1, odd_colour, "U ung ( t )");
    // Leaves the pen in draw_colour, width 1, solid, as the header promises to callers.
    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
}
