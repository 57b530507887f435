// SPDX-License-Identifier: GPL-3.0-or-later
// Compute_spectrum on the 20-point table against the irreducible work measured in the same
// run: one sincosl per support time and grid frequency (1000 x 20 calls) on one thread.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_tables.h"
#include "spectrum/spectrum.h"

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
