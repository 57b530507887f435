// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/spectrum_diagrams.h"

#include <cmath>
#include <string>

#include "canvas/diagram_pen.h"
#include "signal/number_text.h"
#include "spectrum/spectrum_cache.h"
#include "spectrum/spectrum_geometry.h"

namespace {

using spectrum_geometry::axis_x;
using spectrum_geometry::frame_left;
using spectrum_geometry::frame_width;
using spectrum_geometry::grid_x;
using spectrum_geometry::plot_left;
using spectrum_geometry::plot_width;
using spectrum_geometry::SpectrumDiagram;
using spectrum_geometry::x_of_k;

// Frequency axis along row y with its arrowhead and the letter "f".
void Draw_frequency_axis(Canvas& canvas, int y, TColor draw_colour)
{
    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
    // The arrow tip lies 20 px right of the plot's last column, 605 + 380 + 20 = 1005, still
    // inside the frame that ends at column 1015.
    const int tip = plot_left + plot_width + 20;
    Line(canvas, plot_left, y, tip, y);
    // Both barbs run back to column 999, 6 px left of the tip, one 6 px above the axis and one 6
    // px below it.
    Line(canvas, tip, y, 999, y - 6);
    Line(canvas, tip, y, 999, y + 6);
    canvas.TextOut(plot_left + plot_width + 10, y + 6, "f");
}

// Dotted vertical line at the whole frequency j Hz, from the top of the scale down to its base,
// since frame_top + plot_height + margin equals base_y. Leaves the pen dotted in grid_colour.
void Draw_grid_line(Canvas& canvas, const SpectrumDiagram& d, int j)
{
    Set_pen(canvas, grid_colour, 1, PenStyle::psDot);
    Line(canvas, grid_x(j), d.top_y(), grid_x(j), d.frame_top + d.plot_height() + d.margin);
}

void Draw_vertical_grid(Canvas& canvas, const SpectrumDiagram& d)
{
    // Seven lines, from -1 Hz at the plot's left edge (column 605) to 5 Hz at its right edge (605
    // + 380 = 985), 63 or 64 px apart after rounding.
    for (int j = -1; j <= 5; ++j) Draw_grid_line(canvas, d, j);
}

// Value axis from 20 px above the scale's upper end down to below bottom.
void Draw_value_axis(Canvas& canvas, const SpectrumDiagram& d, int below_base, TColor draw_colour)
{
    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
    // The upper end at top_y - 20 is where Draw_value_arrowhead puts its tip; below_base lets each
    // diagram end the axis a few pixels under its base row.
    Line(canvas, axis_x(), d.top_y() - 20, axis_x(), d.base_y() + below_base);
}

// Dotted line across the plot at row y, with a tick mark on the value axis.
void Draw_limit_line(Canvas& canvas, int y, TColor draw_colour)
{
    Set_pen(canvas, draw_colour, 1, PenStyle::psDot);
    Line(canvas, plot_left, y, plot_left + plot_width, y);
    // Only the style changes, so the tick on the value axis is drawn solid in the same colour, and
    // the pen is left solid.
    canvas.pen.Style = PenStyle::psSolid;
    Line(canvas, axis_x() - 3, y, axis_x() + 4, y);
}

void Draw_value_arrowhead(Canvas& canvas, const SpectrumDiagram& d)
{
    // The tip is the value axis's upper end; each barb goes 6 px down and 6 px to one side.
    const int tip_y = d.top_y() - 20;
    Line(canvas, axis_x(), tip_y, axis_x() - 6, tip_y + 6);
    Line(canvas, axis_x(), tip_y, axis_x() + 6, tip_y + 6);
}

void Draw_curve(Canvas& canvas, const SpectrumDiagram& d, const OneBased<long double, n_omega>& v,
                TColor curve_colour, TColor draw_colour)
{
    Set_pen(canvas, curve_colour, 3, PenStyle::psSolid);
    // The curve starts at column x_of_k(0), the plot's left edge, at the height of the first grid
    // point, so its first segment runs flat to x_of_k(1).
    canvas.MoveTo(x_of_k(0), d.y_of_v(v[1]));
    for (int k = 1; k <= n_omega; ++k) canvas.LineTo(x_of_k(k), d.y_of_v(v[k]));
    // Restores the thin solid pen in draw_colour, which Draw_spectrum leaves behind for its
    // caller.
    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
}

// "0 Hz" .. "5 Hz" under the frequency axis of the real and imaginary part.
void Draw_frequency_labels(Canvas& canvas, const SpectrumDiagram& d, int f_axis_y)
{
    for (int j = 0; j <= 5; ++j) {
        // Each label sits half the frame height minus 18 px below the zero axis: for the real part
        // 107 + 105 - 18 = row 194, for the imaginary part 315 + 105 - 18 = row 402, both inside
        // their frames.
        canvas.TextOut(grid_x(j) - 10, f_axis_y + d.frame_height / 2 - 18,
                       Format_int(j) + " Hz");
    }
}

void Draw_magnitude_diagram(Canvas& canvas, const Spectrum& s, bool linear_scale,
                            TColor draw_colour)
{
    const SpectrumDiagram d = spectrum_geometry::Magnitude_diagram(linear_scale);
    const int top_y = d.top_y();

    // The horizontal scale lines come first, so the axes and vertical grid drawn next lie over
    // them.
    Set_pen(canvas, grid_colour, 1, PenStyle::psDot);
    if (linear_scale) {
        for (int j = 1; j <= 5; ++j) {
            // Linear scale: lines at 0.2, 0.4, ..., 1.0 of the peak; the one at 1.0 falls on
            // top_y, which gets its own dotted line again below.
            const int y = d.y_of_v(0.2L * j);
            Line(canvas, plot_left, y, plot_left + plot_width, y);
        }
    } else {
        // Logarithmic scale: one line every 20 dB from 0 dB downwards, the count rounded from
        // -db_floor / 20; a floor of -60 dB would give j = 0..3 and lines at 0, -20, -40 and -60
        // dB.
        for (int j = 0; j <= To_pixel(-db_floor / 20.0L); ++j) {
            const int y = d.y_of_v(-20.0L * j);
            Line(canvas, plot_left, y, plot_left + plot_width, y);
        }
    }

    Draw_frequency_axis(canvas, d.base_y(), draw_colour);
    for (int j = -1; j <= 5; ++j) {
        Draw_grid_line(canvas, d, j);
        // Only 1 Hz and 2 Hz are labelled here, 3 px under the base row.
        if (j == 1 || j == 2) canvas.TextOut(grid_x(j) - 13, d.base_y() + 3, Format_int(j) + " Hz");
    }
    Draw_value_axis(canvas, d, 7, draw_colour);

    // The top of the scale is the peak in both scales (1.0 linear, 0 dB logarithmic), so the
    // single label "1" serves both.
    Line(canvas, axis_x() - 3, top_y, axis_x() + 4, top_y);
    canvas.TextOut(axis_x() - 10, top_y - 14, "1");
    canvas.pen.Style = PenStyle::psDot;
    Line(canvas, plot_left, top_y, plot_left + plot_width, top_y);
    canvas.pen.Style = PenStyle::psSolid;

    Draw_value_arrowhead(canvas, d);
    canvas.TextOut(axis_x() + 10, d.frame_top + 2, "| U ( f ) | / | U max ( f ) |");
    // The peak magnitude in V s; in the logarithmic scale U_abs_max holds its level in dB.
    const long double peak = linear_scale ? s.U_abs_max : std::pow(10.0L, s.U_abs_max / 20);
    // The peak's text starts at column 600 + 380 - 145 = 835, near the right end of the plot.
    canvas.TextOut(frame_left + plot_width - 145, d.frame_top + 7,
                   "| U max ( f ) | = " + Format_sci(peak) + " Vs");
    Draw_curve(canvas, d, s.U_abs, spectrum_colour, draw_colour);
}

void Draw_phase_diagram(Canvas& canvas, const Spectrum& s, TColor draw_colour)
{
    const SpectrumDiagram d = spectrum_geometry::Phase_diagram();

    // The frequency axis lies at zero degrees, half the plot height above the base: 694 - 34 = row
    // 660, with the phase frame's 100 rows and 16 px margins.
    Draw_frequency_axis(canvas, d.base_y() - To_pixel(d.plot_height() * 0.5L), draw_colour);
    Draw_vertical_grid(canvas, d);
    Draw_value_axis(canvas, d, 10, draw_colour);
    Draw_limit_line(canvas, d.top_y(), draw_colour);
    canvas.TextOut(axis_x() + 5, d.top_y() - 13, "180°");
    Draw_limit_line(canvas, d.base_y(), draw_colour);
    canvas.TextOut(axis_x() + 5, d.base_y() + 1, "-180°");
    Draw_value_arrowhead(canvas, d);
    canvas.TextOut(axis_x() + 10, d.frame_top - 8, "Phi");
    Draw_curve(canvas, d, s.U_phi, spectrum_colour, draw_colour);
}

// Real or imaginary part, framed from row rect_top to rect_bottom - 1, on the common range
// -U_range..+U_range. The real part writes its frequency labels after the curve (over it),
// the imaginary part before its value axis.
struct ComplexPart {
    // Builds the diagram for a given U_range, so both parts use one scale from -U_range to
    // +U_range.
    spectrum_geometry::SpectrumDiagram (*diagram)(long double U_range);
    int rect_top;
    int rect_bottom;
    const char* name;
    TColor colour;
    bool labels_last;
};

// The real frame covers rows 0..210 and the imaginary one rows 210..420, so both draw row 210.
const ComplexPart real_part{spectrum_geometry::Real_part_diagram, 0, 211, "Realteil", re_colour,
                            true};
const ComplexPart imaginary_part{spectrum_geometry::Imaginary_part_diagram, 210, 421,
                                 "Imaginärteil", im_colour, false};

void Draw_complex_part_diagram(Canvas& canvas, const ComplexPart& part,
                               const OneBased<long double, n_omega>& values, long double U_range,
                               TColor draw_colour)
{
    const SpectrumDiagram d = part.diagram(U_range);
    // The frequency axis lies at value 0, the middle of the symmetric range: for the real part,
    // base 187 minus half of 160 gives row 107.
    const int f_axis_y = d.y_of_v(0.0L);

    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
    // Right edge frame_left + frame_width + 1 = 1016, so the outline covers columns 600..1015.
    canvas.Rectangle(frame_left, part.rect_top, frame_left + frame_width + 1, part.rect_bottom);
    Draw_frequency_axis(canvas, f_axis_y, draw_colour);
    Draw_vertical_grid(canvas, d);
    if (!part.labels_last) Draw_frequency_labels(canvas, d, f_axis_y);
    Draw_value_axis(canvas, d, 5, draw_colour);
    Draw_limit_line(canvas, d.top_y(), draw_colour);
    Draw_limit_line(canvas, d.base_y(), draw_colour);
    Draw_value_arrowhead(canvas, d);
    // Both ends of the range are printed, the lower one with its own minus sign from Format_sci.
    const std::string title = std::string(part.name) + " { U ( f ) }   [ Bereich " +
                              Format_sci(-U_range) + " Vs ... +" + Format_sci(U_range) +
                              " Vs ]";
    canvas.TextOut(axis_x() + 10, d.frame_top + 3, title);
    Draw_curve(canvas, d, values, part.colour, draw_colour);
    if (part.labels_last) Draw_frequency_labels(canvas, d, f_axis_y);
}

}  // namespace

void Draw_spectrum(Canvas& canvas, const SupportTable& table, const DisplayState& display,
                   Spectrum& spectrum, SpectrumCache* cache)
{
    // With a cache, its rows are reused and updated; without one, the other overload computes
    // every value afresh.
    if (cache != nullptr) {
        Compute_spectrum(table, display.linear_scale, spectrum, *cache);
    } else {
        Compute_spectrum(table, display.linear_scale, spectrum);
    }
    // Drawing reads only the finished spectrum, so Draw_spectrum_diagrams can also draw a spectrum
    // computed elsewhere.
    Draw_spectrum_diagrams(canvas, spectrum, display);
}

void Draw_spectrum_diagrams(Canvas& canvas, const Spectrum& spectrum, const DisplayState& display)
{
    const TColor draw_colour = display.draw_colour;

    // The bottom frame holds both the magnitude and the phase diagram.
    Set_pen(canvas, draw_colour, 1, PenStyle::psSolid);
    // Drawn before both diagrams inside it and before the imaginary part's frame, whose bottom
    // edge, drawn later, lies on this frame's top row 420.
    canvas.Rectangle(frame_left, 420, frame_left + frame_width + 1, 713);

    Draw_magnitude_diagram(canvas, spectrum, display.linear_scale, draw_colour);
    Draw_phase_diagram(canvas, spectrum, draw_colour);
    // Both parts take spectrum.U_range, so one vertical scale serves the real and the imaginary
    // part.
    Draw_complex_part_diagram(canvas, real_part, spectrum.U_re, spectrum.U_range, draw_colour);
    Draw_complex_part_diagram(canvas, imaginary_part, spectrum.U_im, spectrum.U_range,
                              draw_colour);
}
