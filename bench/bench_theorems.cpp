// SPDX-License-Identifier: GPL-3.0-or-later
// The theorem's prediction after an operation on the 20-point table (the predicted spectrum, the
// new table's for the deviation, both on all cores), to set against BM_Whole_picture of the
// same run: a redraw after an operation costs the whole picture plus this.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_tables.h"
#include "signal/table_operations.h"
#include "spectrum/theorem_prediction.h"

namespace {

void Prediction_after(benchmark::State& state, const SupportTable& before, TableOperation op)
{
    SupportTable after = before;
    if (Apply_operation(after, op)) {
        state.SkipWithError("operation refused");
        return;
    }
    const auto prediction = std::make_unique<TheoremPrediction>();
    for (auto _ : state) {
        Predict_spectrum(before, op, after, true, *prediction);
        benchmark::DoNotOptimize(prediction->deviation);
    }
}

// The 20-point table spans -1..1 s: shifted after it was compressed to half its length.
void BM_Theorem_prediction_shift(benchmark::State& state)
{
    SupportTable half = Twenty_point_table();
    Apply_operation(half, {TableOperationKind::stretch, 0.5L});
    Prediction_after(state, half, {TableOperationKind::shift, 0.4L});
}
BENCHMARK(BM_Theorem_prediction_shift)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Theorem_prediction_stretch(benchmark::State& state)
{
    Prediction_after(state, Twenty_point_table(), {TableOperationKind::stretch, 0.5L});
}
BENCHMARK(BM_Theorem_prediction_stretch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Theorem_prediction_mirror(benchmark::State& state)
{
    Prediction_after(state, Twenty_point_table(), {TableOperationKind::mirror, 0});
}
BENCHMARK(BM_Theorem_prediction_mirror)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Theorem_prediction_gain(benchmark::State& state)
{
    Prediction_after(state, Twenty_point_table(), {TableOperationKind::gain, -0.8L});
}
BENCHMARK(BM_Theorem_prediction_gain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
