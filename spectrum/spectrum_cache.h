// SPDX-License-Identifier: GPL-3.0-or-later
// What Compute_spectrum keeps between calls: the sines and cosines of every support time.
#pragma once

#include <array>

#include "signal/one_based.h"
#include "signal/support_table.h"
#include "spectrum/spectrum.h"

// What one segment adds at one grid point, in the order it is added (re1, im1, re2, im2; a
// short segment adds re1 and subtracts im1).
struct SegmentTerms {
    long double re1 = 0.0L;
    long double im1 = 0.0L;
    long double re2 = 0.0L;
    long double im2 = 0.0L;
};

// sin and cos of omega_k * t at all grid points k for up to max_points support times, and the
// terms of up to max_points segments, kept between computations so that a new table computes
// only what is new: a dragged point costs 1000 sincosl instead of 20000 and the terms of its two
// segments, a changed voltage no sincosl. The results are the same, bit for bit, as without
// the cache. Memory: 6 x 20 x 1000 extended values, 1.9 MB (hold it on the heap). One cache
// serves one caller at a time.
struct SpectrumCache {
    struct Row {
        long double t = 0.0L;  // the support time, s
        bool valid = false;    // s and c hold sin and cos of omega_k * t
        OneBased<long double, n_omega> s;
        OneBased<long double, n_omega> c;
    };
    std::array<Row, max_points> rows;
    struct SegmentRow {
        long double t1 = 0.0L, t2 = 0.0L, u1 = 0.0L, u2 = 0.0L;  // its end points
        bool valid = false;                                      // terms hold what this segment adds
        OneBased<SegmentTerms, n_omega> terms;
    };
    std::array<SegmentRow, max_points> segments;
    int recomputed = 0;  // times the last computation took afresh (0..nstuetz)
};

// Compute_spectrum that reuses and updates cache.
void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      GridWorkers& workers, SpectrumCache& cache);
void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      SpectrumCache& cache);
