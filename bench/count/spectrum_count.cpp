// SPDX-License-Identifier: GPL-3.0-or-later
// Twenty calls of Compute_spectrum on one thread, for instruction counts under callgrind
// (repeatable on a busy machine, unlike times). With an argument: predefined pulse 1 instead
// of the 20-point table. Built by hand, see BENCHMARKS.md.
#include "bench/bench_tables.h"
#include "spectrum/spectrum.h"
#include "spectrum/grid_workers.h"
#include <cstdio>
int main(int argc, char**)
{
    SupportTable table = Twenty_point_table();
    if (argc > 1) Load_signal(table, 0);
    static Spectrum s;
    GridWorkers one(1);
    for (int r = 0; r < 20; ++r) Compute_spectrum(table, true, s, one);
    std::printf("%.20Lg\n", s.U_abs_max);
}
