// SPDX-License-Identifier: GPL-3.0-or-later
// The theorem's prediction after an operation on the 20-point table (the predicted spectrum and
// the new table's for the deviation, both on all cores): alone, with the whole picture of the
// new table (the redraw after the operation, which shows the predicted curves; the deviation for
// the line is measured right after it), and the whole picture alone (a plain redraw, the
// reference of the same run, like BM_Whole_picture). And one transform on the grid, in one
// thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/bench_tables.h"
#include "bench/gui_application.h"
#include "canvas/picture.h"
#include "signal/table_operations.h"
#include "spectrum/grid_workers.h"
#include "spectrum/spectrum_diagrams.h"
#include "spectrum/theorem_prediction.h"
#include "spectrum/transform_values.h"
#include "timeplot/time_diagrams.h"

namespace {

// The fastest repetition: on a shared machine the one least disturbed by other work.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

// state.range(0): 0 the prediction alone (curves and deviation), 1 the whole picture of the new
// table and the predicted curves (the redraw after the operation), 2 the whole picture alone (a
// plain redraw), 3 the redraw after the operation and the deviation (all the window computes
// until the line shows), 4 the predicted curves alone (what the redraw adds).
void Prediction_after(benchmark::State& state, const SupportTable& before, TableOperation op)
{
    SupportTable after = before;
    if (Apply_operation(after, op)) {
        state.SkipWithError("operation refused");
        return;
    }
    const bool with_picture = state.range(0) >= 1 && state.range(0) <= 3;
    const bool with_prediction = state.range(0) != 2;
    const bool with_deviation = state.range(0) == 0 || state.range(0) == 3;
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
        if (with_prediction) Predict_values(before, op, true, *prediction);
        if (with_deviation) Measure_deviation(after, *prediction);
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
BENCHMARK(BM_Theorem_prediction_shift)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Fastest);

void BM_Theorem_prediction_stretch(benchmark::State& state)
{
    Prediction_after(state, Twenty_point_table(), {TableOperationKind::stretch, 0.5L});
}
BENCHMARK(BM_Theorem_prediction_stretch)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Fastest);

void BM_Theorem_prediction_mirror(benchmark::State& state)
{
    Prediction_after(state, Twenty_point_table(), {TableOperationKind::mirror, 0});
}
BENCHMARK(BM_Theorem_prediction_mirror)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Fastest);

void BM_Theorem_prediction_gain(benchmark::State& state)
{
    Prediction_after(state, Twenty_point_table(), {TableOperationKind::gain, -0.8L});
}
BENCHMARK(BM_Theorem_prediction_gain)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()
    ->ComputeStatistics("min", Fastest);

// One transform on the grid in the calling thread (the phases made afresh), of the 20-point table
// with true jumps: state.range(0) 1 as it is, 2 compressed to half its length (more segments
// integrated around their midpoint).
void BM_Transform_on_grid(benchmark::State& state)
{
    SupportTable table = Twenty_point_table();
    if (state.range(0) == 2) Apply_operation(table, {TableOperationKind::stretch, 0.5L});
    table = With_true_jumps(table);
    GridWorkers one_thread(1);
    const auto values = std::make_unique<GridValues>();
    for (auto _ : state) {
        GridPhases phases;
        Transform_on_grid(table, 1.0L, *values, one_thread, phases);
        benchmark::DoNotOptimize((*values)[n_omega]);
    }
}
BENCHMARK(BM_Transform_on_grid)->DenseRange(1, 2)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
