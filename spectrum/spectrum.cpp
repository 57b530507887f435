// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/spectrum.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>

#include "spectrum/grid_workers.h"
#include "spectrum/spectrum_cache.h"

namespace {

constexpr long double near_zero_omega = 1e-10L;  // |omega| below this: take the area
constexpr long double zero_max = 1e-10L;         // replaces a largest magnitude of exactly 0

// A segment is short when half its length times the largest |omega| on the grid is below this.
// On a short segment the closed form divides nearly cancelling differences by omega^2 (a jump's
// 4e-12 s ramp loses all digits near 0 Hz), so its integral is taken around the midpoint
// instead, by series that reach the last bit for |x| <= 0.125. Every segment of 0.01 s or
// longer stays with the closed form at every grid point.
constexpr long double short_half_phase = 0.125L;

// sin(x) / x, cos(x) and (sin(x) - x cos(x)) / x^2 for |x| <= 0.125 by their Taylor series in
// z = x^2, each summed to below one unit in the last place of the 64-bit significand.
struct HalfAngle {
    long double sinc;  // sin(x) / x
    long double cos;   // cos(x)
    long double ramp;  // (sin(x) - x cos(x)) / x^2
};

HalfAngle Half_angle_of(long double x)
{
    const long double z = x * x;
    HalfAngle h;
    h.sinc = 1 - z / 6 * (1 - z / 20 * (1 - z / 42 * (1 - z / 72 * (1 - z / 110 * (1 - z / 156)))));
    h.cos = 1 - z / 2 * (1 - z / 12 * (1 - z / 30 * (1 - z / 56 * (1 - z / 90 * (1 - z / 132)))));
    // sum over n >= 1 of (-1)^(n+1) 2n / (2n+1)! x^(2n-1)
    h.ramp = x / 3 *
             (1 - z / 10 * (1 - z / 28 * (1 - z / 54 * (1 - z / 88 * (1 - z / 130 * (1 - z / 180))))));
    return h;
}

}  // namespace

long double Omega_of_k(int k)
{
    assert(k >= 1 && k <= n_omega);
    return ((omega_max - omega_min) / (n_omega - 1)) * k + omega_min;
}

void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out)
{
    Compute_spectrum(table, linear_scale, out, Shared_grid_workers());
}

namespace {

// The same bits of an extended value (an x87 value has ten significant bytes): -0 and +0 differ.
bool Same_bits(long double a, long double b)
{
    return std::memcmp(&a, &b, 10) == 0;
}

// Computes the spectrum; with a cache, sin and cos of the support times come from it (rows
// missing for this table are filled first, each worker for its own grid points).
void Compute(const SupportTable& table, bool linear_scale, Spectrum& out, GridWorkers& workers,
             SpectrumCache* cache)
{
    const int n = table.nstuetz;
    assert(n >= 0 && n <= max_points);
    const auto& tc = table.t_calc;
    const auto& u = table.u;

    // Per-segment coefficients: on segment i, U(t) = slope[i] * t + intercept[i].
    OneBased<long double, max_points> slope;
    OneBased<long double, max_points> intercept;
    // Short segments: half length (s), mean voltage times length (V s), voltage step times half
    // length (V s).
    OneBased<bool, max_points> is_short;
    OneBased<long double, max_points> half_length;
    OneBased<long double, max_points> mean_area;
    OneBased<long double, max_points> step_moment;
    const long double omega_top = std::fmax(std::fabs(Omega_of_k(1)), std::fabs(Omega_of_k(n_omega)));
    for (int i = 1; i <= n - 1; ++i) {
        if (tc[i + 1] == tc[i]) continue;  // zero length: adds nothing to the integral
        slope[i] = (u[i + 1] - u[i]) / (tc[i + 1] - tc[i]);
        intercept[i] = u[i] - slope[i] * tc[i];
        half_length[i] = (tc[i + 1] - tc[i]) / 2;
        is_short[i] = half_length[i] * omega_top < short_half_phase;
        mean_area[i] = (u[i] + u[i + 1]) / 2 * (tc[i + 1] - tc[i]);
        step_moment[i] = (u[i + 1] - u[i]) * half_length[i];
    }

    // With a cache: the row that holds each point's time and each segment's terms, and the
    // rows to fill first.
    OneBased<int, max_points> row_of;
    std::array<bool, max_points> fill{};
    OneBased<int, max_points> segment_row_of;
    std::array<bool, max_points> segment_fill{};
    OneBased<bool, max_points> needs_sines;  // without a cache: every point
    needs_sines.fill(cache == nullptr);
    if (cache != nullptr) {
        std::array<bool, max_points> taken{};
        OneBased<bool, max_points> found;
        for (int i = 1; i <= n; ++i) {
            for (int r = 0; r < max_points && !found[i]; ++r) {
                const SpectrumCache::Row& row = cache->rows[static_cast<std::size_t>(r)];
                if (!taken[static_cast<std::size_t>(r)] && row.valid && Same_bits(row.t, tc[i])) {
                    taken[static_cast<std::size_t>(r)] = true;
                    row_of[i] = r;
                    found[i] = true;
                }
            }
        }
        cache->recomputed = 0;
        int free_row = 0;
        for (int i = 1; i <= n; ++i) {
            if (found[i]) continue;
            while (taken[static_cast<std::size_t>(free_row)]) ++free_row;
            const auto r = static_cast<std::size_t>(free_row);
            taken[r] = true;
            fill[r] = true;
            cache->rows[r].t = tc[i];
            cache->rows[r].valid = true;
            row_of[i] = free_row;
            ++cache->recomputed;
        }
        // Segments by their end points, alike.
        std::array<bool, max_points> segment_taken{};
        OneBased<bool, max_points> segment_found;
        const auto same_segment = [&](const SpectrumCache::SegmentRow& row, int i) {
            return row.valid && Same_bits(row.t1, tc[i]) && Same_bits(row.t2, tc[i + 1]) &&
                   Same_bits(row.u1, u[i]) && Same_bits(row.u2, u[i + 1]);
        };
        for (int i = 1; i <= n - 1; ++i) {
            if (tc[i + 1] == tc[i]) continue;
            for (int r = 0; r < max_points && !segment_found[i]; ++r) {
                const auto ur = static_cast<std::size_t>(r);
                if (!segment_taken[ur] && same_segment(cache->segments[ur], i)) {
                    segment_taken[ur] = true;
                    segment_row_of[i] = r;
                    segment_found[i] = true;
                }
            }
        }
        int free_segment = 0;
        for (int i = 1; i <= n - 1; ++i) {
            if (tc[i + 1] == tc[i] || segment_found[i]) continue;
            while (segment_taken[static_cast<std::size_t>(free_segment)]) ++free_segment;
            const auto r = static_cast<std::size_t>(free_segment);
            segment_taken[r] = true;
            segment_fill[r] = true;
            SpectrumCache::SegmentRow& row = cache->segments[r];
            row.t1 = tc[i];
            row.t2 = tc[i + 1];
            row.u1 = u[i];
            row.u2 = u[i + 1];
            row.valid = true;
            segment_row_of[i] = free_segment;
        }
        // Only the end points of segments computed afresh need their sines and cosines.
        for (int i = 1; i <= n; ++i) {
            const auto fresh = [&](int segment) {
                return segment >= 1 && segment <= n - 1 && tc[segment + 1] != tc[segment] &&
                       segment_fill[static_cast<std::size_t>(segment_row_of[segment])];
            };
            needs_sines[i] = fresh(i - 1) || fresh(i);
        }
    }

    // Grid points first..last; each point reads only the table, the coefficients and its own
    // column of the cache and writes only its own entries, so the threads share nothing else.
    const auto compute_points = [&](int first, int last) {
        if (cache != nullptr) {
            for (std::size_t r = 0; r < max_points; ++r) {
                if (!fill[r]) continue;
                SpectrumCache::Row& row = cache->rows[r];
                for (int k = first; k <= last; ++k) sincosl(Omega_of_k(k) * row.t, &row.s[k], &row.c[k]);
            }
        }
        // sin and cos of omega * t_calc[i], and their products with omega * t_calc[i], are
        // shared by the two segments that meet at point i: the same operands give the same bits.
        OneBased<long double, max_points> s;
        OneBased<long double, max_points> c;
        OneBased<long double, max_points> s_wt;
        OneBased<long double, max_points> c_wt;
        for (int k = first; k <= last; ++k) {
            const long double omega = Omega_of_k(k);
            long double re = 0.0L;
            long double im = 0.0L;

            if (std::fabs(omega) < near_zero_omega) {
                for (int i = 1; i <= n - 1; ++i) {
                    re += (u[i] + u[i + 1]) * (tc[i + 1] - tc[i]) / 2;
                }
            } else if (n >= 2) {
                for (int i = 1; i <= n; ++i) {
                    if (!needs_sines[i]) continue;
                    const long double wt = omega * tc[i];
                    if (cache != nullptr) {
                        const SpectrumCache::Row& row = cache->rows[static_cast<std::size_t>(row_of[i])];
                        s[i] = row.s[k];
                        c[i] = row.c[k];
                    } else {
                        sincosl(wt, &s[i], &c[i]);
                    }
                    s_wt[i] = s[i] * wt;
                    c_wt[i] = c[i] * wt;
                }
                const long double omega2 = omega * omega;
                for (int i = 1; i <= n - 1; ++i) {
                    if (tc[i + 1] == tc[i]) continue;
                    // The segment's terms, in the order they are added; from the cache when it
                    // has them (the same operands gave the same bits).
                    SegmentTerms terms;
                    SpectrumCache::SegmentRow* row =
                        cache != nullptr
                            ? &cache->segments[static_cast<std::size_t>(segment_row_of[i])]
                            : nullptr;
                    if (row != nullptr &&
                        !segment_fill[static_cast<std::size_t>(segment_row_of[i])]) {
                        terms = row->terms[k];
                    } else if (is_short[i]) {
                        // exp(-j omega t_mid) * (mean_area * sinc(x) - j step_moment * ramp(x)),
                        // x = omega * half_length; exp(-j omega t_mid) from the end points:
                        // cos a + cos b = 2 cos((a + b) / 2) cos((a - b) / 2), likewise sin.
                        const HalfAngle h = Half_angle_of(omega * half_length[i]);
                        const long double to_mid = 1 / (2 * h.cos);
                        const long double c_mid = (c[i] + c[i + 1]) * to_mid;
                        const long double s_mid = (s[i] + s[i + 1]) * to_mid;
                        const long double a = mean_area[i] * h.sinc;
                        const long double b = step_moment[i] * h.ramp;
                        terms.re1 = c_mid * a - s_mid * b;
                        terms.im1 = s_mid * a + c_mid * b;
                    } else {
                        const long double b_w = intercept[i] / omega;
                        const long double m_w2 = slope[i] / omega2;
                        terms.re1 = (s[i + 1] - s[i]) * b_w;
                        terms.im1 = (c[i + 1] - c[i]) * b_w;
                        terms.re2 = ((c[i + 1] - c[i]) + s_wt[i + 1] - s_wt[i]) * m_w2;
                        terms.im2 = ((s[i] - s[i + 1]) + c_wt[i + 1] - c_wt[i]) * m_w2;
                    }
                    if (row != nullptr) row->terms[k] = terms;
                    if (is_short[i]) {
                        re += terms.re1;
                        im -= terms.im1;
                    } else {
                        re += terms.re1;
                        im += terms.im1;
                        re += terms.re2;
                        im += terms.im2;
                    }
                }
            }

            long double magnitude = std::sqrt(re * re + im * im);
            if (std::fabs(re) < zero_clamp) re = +0.0L;
            if (std::fabs(im) < zero_clamp) im = +0.0L;
            if (!linear_scale) {
                if (magnitude < zero_clamp) magnitude = zero_clamp;
                magnitude = 20 * std::log10(magnitude);
            }
            out.U_re[k] = re;
            out.U_im[k] = im;
            out.U_abs[k] = magnitude;
            out.U_phi[k] = std::atan2(im, re) * 180 / std::numbers::pi_v<long double>;
        }
    };
    workers.Run(n_omega, compute_points);

    // The largest values, in grid order as one thread would find them.
    long double abs_max = 0.0L;
    long double re_max = 0.0L;
    long double im_max = 0.0L;
    for (int k = 1; k <= n_omega; ++k) {
        const long double magnitude = out.U_abs[k];
        if (k == 1 || magnitude > abs_max) abs_max = magnitude;
        if (std::fabs(out.U_re[k]) > re_max) re_max = std::fabs(out.U_re[k]);
        if (std::fabs(out.U_im[k]) > im_max) im_max = std::fabs(out.U_im[k]);
    }

    if (abs_max == 0.0L) abs_max = zero_max;
    long double range = re_max > im_max ? re_max : im_max;
    if (range < zero_clamp) range = zero_clamp;
    out.U_abs_max = abs_max;
    out.U_range = range;

    for (int k = 1; k <= n_omega; ++k) {
        if (linear_scale) {
            out.U_abs[k] = out.U_abs[k] / abs_max;
        } else {
            out.U_abs[k] = out.U_abs[k] - abs_max;
            if (out.U_abs[k] < db_floor) out.U_abs[k] = db_floor;
        }
    }
}

}  // namespace

void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      GridWorkers& workers)
{
    Compute(table, linear_scale, out, workers, nullptr);
}

void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      GridWorkers& workers, SpectrumCache& cache)
{
    Compute(table, linear_scale, out, workers, &cache);
}

void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      SpectrumCache& cache)
{
    Compute(table, linear_scale, out, Shared_grid_workers(), &cache);
}
