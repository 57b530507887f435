// SPDX-License-Identifier: GPL-3.0-or-later
// The theorem's prediction after an operation on the 20-point table (the predicted spectrum and
// the new table's for the deviation, both on all cores), alone and with the whole picture of
// the new table, to set against BM_Whole_picture of the same run: the redraw after an
// operation with the prediction against a plain one.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_tables.h"
#include "bench/gui_application.h"
#include "canvas/picture.h"
#include "signal/table_operations.h"
#include "spectrum/spectrum_diagrams.h"
#include "spectrum/theorem_prediction.h"
#include "timeplot/time_diagrams.h"

namespace {

// With state.range(0) = 1, each iteration also draws the whole picture of the new table.
void Prediction_after(benchmark::State& state, const SupportTable& before, TableOperation op)
{
    SupportTable after = before;
    if (Apply_operation(after, op)) {
        state.SkipWithError("operation refused");
        return;
    }
    const bool with_picture = state.range(0) == 1;
    Ensure_gui_application();
    const DisplayState display;
    QImage image = New_picture_image(display);
    Canvas canvas(image);
    const auto spectrum = std::make_unique<Spectrum>();
    const auto prediction = std::make_unique<TheoremPrediction>();
    for (auto _ : state) {
        if (with_picture) {
            Paint_background(canvas, display, 1024, 740);
            Draw_time_signal(canvas, after, display);
            Draw_spectrum(canvas, after, display, *spectrum);
        }
        Predict_spectrum(before, op, after, true, *prediction);
        benchmark::DoNotOptimize(prediction->deviation);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The 20-point table spans -1..1 s: shifted after it was compressed to half its length.
void BM_Theorem_prediction_shift(benchmark::State& state)
{
    SupportTable half = Twenty_point_table();
    Apply_operation(half, {TableOperationKind::stretch, 0.5L});
    Prediction_after(state, half, {TableOperationKind::shift, 0.4L});
}
BENCHMARK(BM_Theorem_prediction_shift)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Theorem_prediction_stretch(benchmark::State& state)
{
    Prediction_after(state, Twenty_point_table(), {TableOperationKind::stretch, 0.5L});
}
BENCHMARK(BM_Theorem_prediction_stretch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Theorem_prediction_mirror(benchmark::State& state)
{
    Prediction_after(state, Twenty_point_table(), {TableOperationKind::mirror, 0});
}
BENCHMARK(BM_Theorem_prediction_mirror)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Theorem_prediction_gain(benchmark::State& state)
{
    Prediction_after(state, Twenty_point_table(), {TableOperationKind::gain, -0.8L});
}
BENCHMARK(BM_Theorem_prediction_gain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
