// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/previous_spectrum.h"

#include <algorithm>
#include <cmath>

#include "canvas/diagram_pen.h"
#include "spectrum/rescaled_magnitude.h"
#include "spectrum/spectrum.h"
#include "spectrum/spectrum_geometry.h"

namespace {

using spectrum_geometry::SpectrumDiagram;

// Polyline of values[1..n_omega] in diagram d where it lies within the diagram's scale (rows
// top_y..base_y): a curve beyond the scale is cut at its edge, not flattened along it, so it
// never reaches the frame or the titles. Inside, each vertex sits on the row y_of_v gives.
void Draw_ghost_curve(Canvas& canvas, const SpectrumDiagram& d,
                      const OneBased<long double, n_omega>& values)
{
    const long double top = d.plot_height();
    // Height above base_y in px, not rounded, as y_of_v computes it.
    auto height = [&](long double v) { return (v - d.lower) / (d.upper - d.lower) * top; };
    long double x0 = spectrum_geometry::x_of_k(0);
    long double h0 = height(values[1]);
    for (int k = 1; k <= n_omega; ++k) {
        const long double x1 = spectrum_geometry::x_of_k(k);
        const long double h1 = height(values[k]);
        // The part s0..s1 of the piece (0 at its start, 1 at its end) with 0 <= height <= top.
        long double s0 = 0, s1 = 1;
        const long double dh = h1 - h0;
        bool shown = std::isfinite(h0) && std::isfinite(h1);
        if (shown && dh == 0) {
            shown = h0 >= 0 && h0 <= top;
        } else if (shown) {
            const long double at_base = -h0 / dh, at_top = (top - h0) / dh;
            s0 = std::max(s0, std::min(at_base, at_top));
            s1 = std::min(s1, std::max(at_base, at_top));
        }
        if (shown && s0 <= s1) {
            const auto x = [&](long double s) { return To_pixel(x0 + s * (x1 - x0)); };
            const auto y = [&](long double s) {
                return d.base_y() - To_pixel(std::clamp(h0 + s * dh, 0.0L, top));
            };
            canvas.MoveTo(x(s0), y(s0));
            canvas.LineTo(x(s1), y(s1));
        }
        x0 = x1;
        h0 = h1;
    }
}

}  // namespace

void PreviousSpectrum::Note_table(const SupportTable& table, const SupportTable* gesture_start)
{
    if (gesture_start != nullptr) {
        Note_table(*gesture_start);
        if (!Same_points(*gesture_start, table)) ghost_ = *gesture_start;
        return;
    }
    if (!shown_ || !Same_points(*shown_, table)) {
        if (shown_) previous_ = shown_;
        shown_ = table;
    }
    ghost_ = previous_;
}

void PreviousSpectrum::Draw(Canvas& canvas, const Spectrum& now, const DisplayState& display)
{
    if (!enabled || !ghost_) return;
    const bool linear = display.linear_scale;
    if (!computed_of_ || !Same_points(*computed_of_, *ghost_) || computed_linear_ != linear) {
        Compute_spectrum(*ghost_, linear, ghost_spectrum_);
        computed_of_ = ghost_;
        computed_linear_ = linear;
    }
    const Spectrum& before = ghost_spectrum_;

    // The previous magnitude in the scale of the new one, which keeps the floor at db_floor.
    const OneBased<long double, n_omega> magnitude = Magnitude_in_scale_of(before, now, linear);

    const Pen pen = canvas.pen;
    Set_pen(canvas, Ghost_colour(display), 3, PenStyle::psSolid);
    using namespace spectrum_geometry;
    Draw_ghost_curve(canvas, Real_part_diagram(now.U_range), before.U_re);
    Draw_ghost_curve(canvas, Imaginary_part_diagram(now.U_range), before.U_im);
    Draw_ghost_curve(canvas, Magnitude_diagram(linear), magnitude);
    Draw_ghost_curve(canvas, Phase_diagram(), before.U_phi);
    canvas.pen = pen;
}
