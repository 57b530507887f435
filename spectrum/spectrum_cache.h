// SPDX-License-Identifier: GPL-3.0-or-later
// What Compute_spectrum keeps between calls: the sines and cosines of every support time.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "signal/support_table.h"
#include "spectrum/grid_workers.h"
#include "spectrum/spectrum.h"

// What one segment adds at one grid point, in the order it is added (re1, im1, re2, im2; a
// segment taken around its midpoint adds re1 and subtracts im1).
struct SegmentTerms {
    long double re1 = 0.0L;
    long double im1 = 0.0L;
    long double re2 = 0.0L;
    long double im2 = 0.0L;
};

// One value per grid point, indexed 1..n_omega like OneBased, in storage that nothing writes
// when the column is made: a column takes memory only once a computation fills it, so the rows
// a table does not use never do. Read only what was written.
template <typename T>
class GridColumn {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    T& operator[](int k)
    {
        assert(k >= 1 && k <= n_omega);
        return *std::launder(reinterpret_cast<T*>(bytes_.data() + Offset(k)));
    }
    const T& operator[](int k) const
    {
        assert(k >= 1 && k <= n_omega);
        return *std::launder(reinterpret_cast<const T*>(bytes_.data() + Offset(k)));
    }

private:
    static constexpr std::size_t Offset(int k) { return static_cast<std::size_t>(k - 1) * sizeof(T); }
    // An array of bytes provides the storage its values live in as they are written.
    alignas(T) std::array<unsigned char, n_omega * sizeof(T)> bytes_;
};

// sin and cos of omega_k * t at all grid points k for up to max_points support times, and the
// terms of up to max_points segments, kept between computations so that a new table computes
// only what is new: a dragged point costs 1000 sincosl instead of 20000 and the terms of its two
// segments, a changed voltage no sincosl. The results are the same, bit for bit, as without
// the cache. Memory: 6 x 20 x 1000 extended values, 1.9 MB of address space (hold it on the
// heap), of which only the rows in use are ever written: 6 x 1000 values, 96 kB, a point. One
// cache serves one caller at a time.
struct SpectrumCache {
    // Written out, so that make_unique leaves the columns alone instead of zeroing 1.9 MB.
    SpectrumCache() {}  // NOLINT(modernize-use-equals-default)

    struct Row {
        long double t = 0.0L;  // the support time, s
        bool valid = false;    // s and c hold sin and cos of omega_k * t
        GridColumn<long double> s;
        GridColumn<long double> c;
    };
    std::array<Row, max_points> rows;
    struct SegmentRow {
        long double t1 = 0.0L, t2 = 0.0L, u1 = 0.0L, u2 = 0.0L;  // its end points
        bool valid = false;                                      // terms hold what this segment adds
        GridColumn<SegmentTerms> terms;
    };
    std::array<SegmentRow, max_points> segments;
    int recomputed = 0;  // times the last computation took afresh (0..nstuetz)
};

// Compute_spectrum that reuses and updates cache.
void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      GridWorkers& workers, SpectrumCache& cache);
void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      SpectrumCache& cache);

class SpectrumJob;

// Compute_spectrum with the cache, run by the workers while the caller draws something else:
// made, it prepares the computation and hands the grid points to the workers; Finish takes the
// points left in the caller and returns once the spectrum is complete, the same bits as
// Compute_spectrum. Until then the caller changes none of table, out and cache, and starts no
// other job on the workers.
class SpectrumInBackground {
public:
    SpectrumInBackground(const SupportTable& table, bool linear_scale, Spectrum& out,
                         SpectrumCache& cache, GridWorkers& workers = Shared_grid_workers());
    // Finishes, if Finish has not.
    ~SpectrumInBackground();
    SpectrumInBackground(const SpectrumInBackground&) = delete;
    SpectrumInBackground& operator=(const SpectrumInBackground&) = delete;

    void Finish();

private:
    std::unique_ptr<SpectrumJob> job_;
    GridWorkers::RangeBody body_;
    GridWorkers& workers_;
};
