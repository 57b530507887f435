// SPDX-License-Identifier: GPL-3.0-or-later
// What Compute_spectrum keeps between calls: the sines and cosines of every support time.
#pragma once

#include <array>

#include "signal/one_based.h"
#include "signal/support_table.h"
#include "spectrum/spectrum.h"

// sin and cos of omega_k * t at all grid points k for up to max_points support times, kept
// between computations so that a new table recomputes only the times that are new: a dragged
// point costs 1000 sincosl instead of 20000, a changed voltage none. The results are the same,
// bit for bit, as without the cache. Memory: 2 x 20 x 1000 extended values, 640 KB (hold it on
// the heap). One cache serves one caller at a time.
struct SpectrumCache {
    struct Row {
        long double t = 0.0L;  // the support time, s
        bool valid = false;    // s and c hold sin and cos of omega_k * t
        OneBased<long double, n_omega> s;
        OneBased<long double, n_omega> c;
    };
    std::array<Row, max_points> rows;
    int recomputed = 0;  // times the last computation took afresh (0..nstuetz)
};

// Compute_spectrum that reuses and updates cache.
void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      GridWorkers& workers, SpectrumCache& cache);
void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      SpectrumCache& cache);
