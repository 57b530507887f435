// SPDX-License-Identifier: GPL-3.0-or-later
// Compute_spectrum on the 20-point table against the irreducible work measured in the same
// run: one sincosl per support time and grid frequency (1000 x 20 calls) on one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/bench_tables.h"
#include "spectrum/spectrum.h"
#include "spectrum/spectrum_cache.h"

namespace {

void BM_Compute_spectrum(benchmark::State& state)
{
    const SupportTable table = Twenty_point_table();
    Spectrum spectrum;
    for (auto _ : state) {
        Compute_spectrum(table, true, spectrum);
        benchmark::DoNotOptimize(spectrum);
    }
}
// Wall-clock time: the work is spread over the worker threads, which CPU time of the
// calling thread would not count.
BENCHMARK(BM_Compute_spectrum)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_sincosl_floor(benchmark::State& state)
{
    const SupportTable table = Twenty_point_table();
    for (auto _ : state) {
        long double sum = 0;
        for (int k = 1; k <= n_omega; ++k) {
            const long double omega = Omega_of_k(k);
            for (int i = 1; i <= table.nstuetz; ++i) {
                long double s, c;
                sincosl(omega * table.t_calc[i], &s, &c);
                sum += s + c;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_sincosl_floor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// One move of a drag: point 10 of the 20-point table moved to a new time each iteration (as a
// drag does), the spectrum computed with the cache of sines and cosines.
void BM_Compute_spectrum_drag_move(benchmark::State& state)
{
    SupportTable table = Twenty_point_table();
    const auto cache = std::make_unique<SpectrumCache>();
    Spectrum spectrum;
    Compute_spectrum(table, true, spectrum, *cache);
    int step = 0;
    for (auto _ : state) {
        table.t[10] = -0.05L + (step++ % 9) * 0.01L;
        Derive_t_calc(table);
        Compute_spectrum(table, true, spectrum, *cache);
        benchmark::DoNotOptimize(spectrum);
    }
}
BENCHMARK(BM_Compute_spectrum_drag_move)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
