// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/previous_spectrum.h"

#include <algorithm>
#include <cmath>

#include "canvas/diagram_pen.h"
#include "spectrum/spectrum.h"
#include "spectrum/spectrum_geometry.h"

namespace {

using spectrum_geometry::SpectrumDiagram;

// Polyline of values[1..n_omega] in diagram d, rows kept within first..last.
void Draw_ghost_curve(Canvas& canvas, const SpectrumDiagram& d,
                      const OneBased<long double, n_omega>& values, int first, int last)
{
    auto row = [&](long double v) { return std::clamp(d.y_of_v(v), first, last); };
    canvas.MoveTo(spectrum_geometry::x_of_k(0), row(values[1]));
    for (int k = 1; k <= n_omega; ++k) canvas.LineTo(spectrum_geometry::x_of_k(k), row(values[k]));
}

}  // namespace

void PreviousSpectrum::Note_table(const SupportTable& table)
{
    if (shown_ && Same_points(*shown_, table)) return;
    if (shown_) previous_ = shown_;
    shown_ = table;
}

void PreviousSpectrum::Draw(Canvas& canvas, const SupportTable& table,
                            const DisplayState& display) const
{
    if (!enabled || !previous_) return;
    const bool linear = display.linear_scale;
    Spectrum now;
    Compute_spectrum(table, linear, now);
    Spectrum before;
    Compute_spectrum(*previous_, linear, before);

    // The previous magnitude in the scale of the new one: the same |U| in V s, relative to the
    // new peak (linear) or in dB below it (logarithmic), which keeps the floor at db_floor.
    OneBased<long double, n_omega> magnitude = before.U_abs;
    for (int k = 1; k <= n_omega; ++k) {
        if (linear) {
            magnitude[k] = before.U_abs[k] * before.U_abs_max / now.U_abs_max;
        } else {
            magnitude[k] = std::max(before.U_abs[k] + before.U_abs_max - now.U_abs_max,
                                    static_cast<long double>(db_floor));
        }
    }

    const Pen pen = canvas.pen;
    Set_pen(canvas, Ghost_colour(display), 3, PenStyle::psSolid);
    using namespace spectrum_geometry;
    Draw_ghost_curve(canvas, Real_part_diagram(now.U_range), before.U_re, real_part_rows.first + 2,
                     real_part_rows.last - 1);
    Draw_ghost_curve(canvas, Imaginary_part_diagram(now.U_range), before.U_im,
                     imaginary_part_rows.first + 2, imaginary_part_rows.last - 1);
    Draw_ghost_curve(canvas, Magnitude_diagram(linear), magnitude, magnitude_rows.first + 2,
                     magnitude_rows.last - 1);
    Draw_ghost_curve(canvas, Phase_diagram(), before.U_phi, phase_rows.first + 2,
                     phase_rows.last - 2);
    canvas.pen = pen;
}
