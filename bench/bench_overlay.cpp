// SPDX-License-Identifier: GPL-3.0-or-later
// One mouse move over the picture as the window handles it: the overlay's new state, then the
// repaint of what changed (the picture under the old and new overlay, the overlay over it).
// Each iteration is one move; the positions cycle through a sweep of 1000.
#include <vector>

#include <benchmark/benchmark.h>

#include <QPainter>

#include "app/picture/overlay_view.h"
#include "bench/bench_tables.h"
#include "bench/gui_application.h"
#include "canvas/picture.h"
#include "spectrum/spectrum_geometry.h"
#include "spectrum/spectrum_diagrams.h"
#include "timeplot/time_diagrams.h"

namespace {

void Run_sweep(benchmark::State& state, const std::vector<QPoint>& sweep, bool explaining)
{
    Ensure_gui_application();
    const SupportTable table = Twenty_point_table();
    const DisplayState display;
    QImage picture = New_picture_image(display);
    Canvas canvas(picture);
    ShownPicture shown{true, table, {}, display};
    Paint_background(canvas, display, client_width, client_height);
    Draw_time_signal(canvas, table, display);
    Draw_spectrum(canvas, table, display, shown.spectrum);

    OverlayView view;
    view.Set_shown(shown);
    view.Set_explaining(explaining);
    QImage screen = picture.copy();
    std::size_t i = 0;
    for (auto _ : state) {
        const QRegion dirty = view.Point_at(sweep[i]);
        i = (i + 1) % sweep.size();
        QPainter painter(&screen);
        painter.setClipRegion(dirty);
        for (const QRect& r : dirty) painter.drawImage(r.topLeft(), picture, r);
        view.Paint(painter);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}

// Across the whole picture: time diagrams, then the spectrum, row after row.
std::vector<QPoint> Whole_picture_sweep()
{
    std::vector<QPoint> sweep;
    for (int n = 0; n < 1000; ++n) sweep.emplace_back(210 + (n * 806) / 1000, 5 + (n * 37) % 700);
    return sweep;
}

// Along the spectrum columns, where every move explains another frequency.
std::vector<QPoint> Spectrum_sweep()
{
    std::vector<QPoint> sweep;
    for (int n = 0; n < 1000; ++n) sweep.emplace_back(600 + (n * 415) / 1000, 5 + (n * 37) % 700);
    return sweep;
}

void BM_Overlay_move(benchmark::State& state)
{
    Run_sweep(state, Whole_picture_sweep(), false);
}
BENCHMARK(BM_Overlay_move)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_Overlay_move_explaining(benchmark::State& state)
{
    Run_sweep(state, Spectrum_sweep(), true);
}
BENCHMARK(BM_Overlay_move_explaining)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// A read-out pinned in the imaginary part while the picture is drawn anew (a drag's frame): the
// overlay takes the new picture and places the box again, off what the new picture shows.
void BM_Overlay_pinned_new_picture(benchmark::State& state)
{
    Ensure_gui_application();
    const DisplayState display;
    ShownPicture shown{true, Twenty_point_table(), {}, display};
    Compute_spectrum(shown.table, display.linear_scale, shown.spectrum);
    const int k = 776;  // 3.66 Hz
    const OverlayView::Reading pin{k, -1, QPoint(spectrum_geometry::x_of_k(k), 300)};
    OverlayView view;
    for (auto _ : state) {
        view.Set_shown(shown);
        benchmark::DoNotOptimize(view.Show(pin));
    }
}
BENCHMARK(BM_Overlay_pinned_new_picture)->Unit(benchmark::kMicrosecond);

}  // namespace
