// SPDX-License-Identifier: GPL-3.0-or-later
// Where the three time diagrams lie and how times and voltages map to pixels.
#pragma once

// Where the three time diagrams lie in the client area, and the mapping between time and
// voltage and pixels. The drawing code uses exactly this; so do the window's overlays.
// Columns grow to the right, rows downwards. All three diagrams share their columns: one time
// is one column everywhere.

#include "canvas/diagram_pen.h"
#include "signal/support_table.h"

namespace time_geometry {

// Displayed ranges, the same in all three diagrams: the support-time limits stretched by 1.2.
inline constexpr long double t_min = -1.0L * 1.2L;
inline constexpr long double t_max = 1.0L * 1.2L;
inline constexpr long double u_min = -1.0L;
inline constexpr long double u_max = 1.0L;

// A pixel of the client area.
struct PixelPoint {
    int x = 0;
    int y = 0;
};

// Placement of one diagram; everything else derives from these. The frame is outlined on
// columns frame_left..frame_left + frame_width and rows frame_top..frame_top + frame_height.
struct TimeDiagram {
    int frame_left;
    int frame_top;
    int frame_width;
    int frame_height;
    int margin;
    // Rows of the voltage axis' tip and bottom end, relative to the plot's top and bottom.
    int axis_above;
    int axis_below;

    // The plot spans columns plot_left()..plot_left() + plot_width() (t_min..t_max) and rows
    // base_y() - plot_height()..base_y() (u_max..u_min).
    constexpr int plot_left() const { return frame_left + 5; }
    constexpr int plot_width() const { return frame_width - 35; }
    constexpr int plot_height() const { return frame_height - 2 * margin; }
    constexpr int base_y() const { return frame_top + frame_height - margin; }
    constexpr int top_y() const { return base_y() - plot_height(); }

    // Column of time t in s (any t; outside t_min..t_max the column lies outside the plot).
    int x_of_t(long double t) const
    {
        return plot_left() + To_pixel((t - t_min) / (t_max - t_min) * plot_width());
    }
    // Row of voltage v in V.
    int y_of_u(long double v) const
    {
        return base_y() - To_pixel((v - u_min) / (u_max - u_min) * plot_height());
    }
    int zero_y() const { return y_of_u(0.0L); }
    int x0() const { return x_of_t(0.0L); }

    // Time in s at the middle of column x: x_of_t(t_of_x(x)) == x. Not clamped.
    long double t_of_x(int x) const
    {
        return t_min + static_cast<long double>(x - plot_left()) * (t_max - t_min) / plot_width();
    }
    // Voltage in V at the middle of row y: y_of_u(u_of_y(y)) == y. Not clamped.
    long double u_of_y(int y) const
    {
        return u_min + static_cast<long double>(base_y() - y) * (u_max - u_min) / plot_height();
    }
    // Time of sample column j = 0..plot_width() of the even and odd part (its curve's vertex
    // lies on column plot_left() + j).
    long double t_of_sample(int j) const { return ((t_max - t_min) / plot_width()) * j + t_min; }

    // True when (x, y) lies on the frame or inside it.
    bool Contains(int x, int y) const
    {
        return frame_left <= x && x <= frame_left + frame_width && frame_top <= y &&
               y <= frame_top + frame_height;
    }
};

// U(t) with its support points (bottom), the even part (top), the odd part (middle).
inline constexpr TimeDiagram signal_diagram{210, 420, 380, 293, 35, 15, 5};
inline constexpr TimeDiagram even_diagram{210, 0, 380, 210, 25, 10, 10};
inline constexpr TimeDiagram odd_diagram{210, 210, 380, 210, 25, 10, 10};

// Voltage in V at which the U(t) diagram draws support point i (1..table.nstuetz): the
// polyline's value at t_calc[i], except beside a zero-length segment (three or more equal
// times), where the pulse jumps and that value is a neighbour's: there u[i] itself.
inline long double Vertex_voltage(const SupportTable& table, int i)
{
    const auto& tc = table.t_calc;
    const bool at_jump = (i > 1 && tc[i - 1] == tc[i]) || (i < table.nstuetz && tc[i] == tc[i + 1]);
    return at_jump ? table.u[i] : U_of_t(table, tc[i]);
}

// Centre of the circle marking support point i (1..table.nstuetz) in the U(t) diagram: the
// column of t_calc[i] and the row of Vertex_voltage. The circle is drawn in the box
// centre - 5 .. centre + 5 on both axes (11 px across).
inline PixelPoint Support_marker(const SupportTable& table, int i)
{
    return {signal_diagram.x_of_t(table.t_calc[i]),
            signal_diagram.y_of_u(Vertex_voltage(table, i))};
}

// Radius in px of the support-point circles, counted from the centre pixel.
inline constexpr int support_marker_radius = 5;

}  // namespace time_geometry
