// SPDX-License-Identifier: GPL-3.0-or-later
// Where the four spectrum diagrams lie and how grid points and values map to pixels.
#pragma once

// Where the four spectrum diagrams lie in the client area, and the mapping between grid point,
// value and pixels. The drawing code uses exactly this; so do the window's overlays.
// Columns grow to the right, rows downwards. All four diagrams share their columns: one
// frequency is one column everywhere.

#include <algorithm>

#include "canvas/diagram_pen.h"
#include "spectrum/spectrum.h"

namespace spectrum_geometry {

// One frequency axis from -1 Hz to 5 Hz.
inline constexpr int frame_left = 600;
inline constexpr int frame_width = 415;  // frames are outlined on columns 600..1015
inline constexpr int plot_left = frame_left + 5;
inline constexpr int plot_width = frame_width - 35;

// Column of grid point k = 0..n_omega (k = 0 is where each curve starts).
inline int x_of_k(int k)
{
    return plot_left + To_pixel(static_cast<long double>(k * plot_width) / n_omega);
}

// Grid point 1..n_omega nearest to column x: clamped at both ends, and x_of_k(k_of_x(x)) == x
// for every column of the plot from x_of_k(1) to x_of_k(n_omega).
inline int k_of_x(int x)
{
    const long double k = static_cast<long double>(x - plot_left) * n_omega / plot_width;
    return std::clamp(To_pixel(k), 1, n_omega);
}

// Column of the whole frequency j = -1..5 Hz.
inline int grid_x(int j)
{
    return plot_left + To_pixel((j + 1) * plot_width / 6.0L);
}

// Column of the value axis, f = 0.
inline int axis_x()
{
    return plot_left + To_pixel((0 - omega_min) / (omega_max - omega_min) * plot_width);
}

// Rows of one diagram and its value scale from lower (row base_y) to upper (row top_y).
struct SpectrumDiagram {
    int frame_top;
    int frame_height;
    int margin;
    long double lower;
    long double upper;

    int plot_height() const { return frame_height - 2 * margin; }
    int base_y() const { return frame_top + frame_height - margin; }
    int top_y() const { return frame_top + margin; }

    // Row of value v (any v; outside lower..upper the row lies outside the scale).
    int y_of_v(long double v) const
    {
        return base_y() - To_pixel((v - lower) / (upper - lower) * plot_height());
    }
    // Value at the middle of row y: y_of_v(v_of_y(y)) == y. Not clamped.
    long double v_of_y(int y) const
    {
        return lower + static_cast<long double>(base_y() - y) * (upper - lower) / plot_height();
    }
};

// The real and imaginary part on the common range -U_range..+U_range (Spectrum::U_range).
inline SpectrumDiagram Real_part_diagram(long double U_range)
{
    return {2, 210, 25, -U_range, U_range};
}
inline SpectrumDiagram Imaginary_part_diagram(long double U_range)
{
    return {210, 210, 25, -U_range, U_range};
}
// The magnitude: 0..1 of the peak in the linear scale, db_floor..0 dB in the logarithmic one.
inline SpectrumDiagram Magnitude_diagram(bool linear_scale)
{
    return {420, 190, 25, linear_scale ? 0.0L : static_cast<long double>(db_floor),
            linear_scale ? 1.0L : 0.0L};
}
// The phase, -180..+180 degrees.
inline SpectrumDiagram Phase_diagram()
{
    return {610, 100, 16, -180.0L, 180.0L};
}

// The rows each diagram owns in the picture, frame lines included (first..last): the real part
// is framed on rows 0..210, the imaginary part on 210..420, magnitude and phase share one
// frame on rows 420..712, split where the phase diagram starts.
struct RowSpan {
    int first;
    int last;
};
inline constexpr RowSpan real_part_rows{0, 209};
inline constexpr RowSpan imaginary_part_rows{210, 419};
inline constexpr RowSpan magnitude_rows{420, 609};
inline constexpr RowSpan phase_rows{610, 712};

// True when column x lies on the spectrum frames or between them.
inline bool In_spectrum_columns(int x)
{
    return frame_left <= x && x <= frame_left + frame_width;
}

}  // namespace spectrum_geometry
