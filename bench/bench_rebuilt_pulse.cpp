// SPDX-License-Identifier: GPL-3.0-or-later
// The pulse rebuilt from its spectrum for a new F, on every column of the U(t) diagram, for the
// 20-point table. Compare with BM_Whole_picture of the same run (a redraw).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_tables.h"
#include "spectrum/rebuilt_pulse.h"
#include "spectrum/spectrum.h"
#include "timeplot/time_geometry.h"

namespace {

// The argument is the grid point k whose frequency is F: 167 is 0.003 Hz (every segment short
// in 2 pi F t, so its mean of sinc integrated), 1000 the grid's top, 5.006 Hz. The column times
// are taken anew as well, as for a new F in the window.
void BM_Rebuilt_pulse(benchmark::State& state)
{
    const SupportTable table = Twenty_point_table();
    const long double F = Hz_of_omega(Omega_of_k(static_cast<int>(state.range(0))));
    const time_geometry::TimeDiagram& diagram = time_geometry::signal_diagram;
    std::vector<long double> times(static_cast<std::size_t>(diagram.plot_width()) + 1);
    std::vector<long double> rebuilt(times.size());
    for (auto _ : state) {
        for (int j = 0; j <= diagram.plot_width(); ++j) times[static_cast<std::size_t>(j)] = diagram.t_of_sample(j);
        Rebuilt_pulse(table, F, times, rebuilt);
        benchmark::DoNotOptimize(rebuilt.data());
    }
}
BENCHMARK(BM_Rebuilt_pulse)->Arg(167)->Arg(600)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
