// SPDX-License-Identifier: GPL-3.0-or-later
// One whole picture of the 20-point table, as a redraw paints it into the window's image:
// background, time diagrams, spectrum (its computation included). Compare with
// BM_Compute_spectrum of the same run for what the drawing adds.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "bench/bench_tables.h"
#include "bench/gui_application.h"
#include "bench/gui_application.h"
#include "canvas/picture.h"
#include "spectrum/spectrum_diagrams.h"
#include "timeplot/time_diagrams.h"

namespace {

void Whole_picture_at(benchmark::State& state, double scale)
{
    Ensure_gui_application();
    const SupportTable table = Twenty_point_table();
    const DisplayState display;
    QImage image = New_picture_image(display, scale);
    Canvas canvas(image);
    canvas.Set_scale(scale);
    Spectrum spectrum;
    for (auto _ : state) {
        Paint_background(canvas, display, 1024, 740);
        Draw_time_signal(canvas, table, display);
        Draw_spectrum(canvas, table, display, spectrum);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_Whole_picture(benchmark::State& state)
{
    Whole_picture_at(state, 1.0);
}
BENCHMARK(BM_Whole_picture)->Unit(benchmark::kMillisecond);

// The same picture for a screen of device pixel ratio 1.5 or 2 (scale x 100 is the argument).
void BM_Whole_picture_scaled(benchmark::State& state)
{
    Whole_picture_at(state, static_cast<double>(state.range(0)) / 100.0);
}
BENCHMARK(BM_Whole_picture_scaled)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
