// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/spectrum.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "spectrum/grid_workers.h"
#include "spectrum/spectrum_cache.h"
#include "spectrum/transform_values.h"

namespace {

constexpr long double near_zero_omega = 1e-10L;  // |omega| below this: take the area
constexpr long double zero_max = 1e-10L;         // replaces a largest magnitude of exactly 0

// Where |omega| times half a segment's length is below this, the closed form divides nearly
// cancelling differences by omega^2 (a jump's 4e-12 s ramp loses all digits near 0 Hz, a
// steep 10 ms segment a few hundred units in the last place at 0.003 Hz), so the segment's
// integral is taken around its midpoint instead, by series that reach the last bit for
// |x| <= 0.125. The choice is made per segment and frequency.
constexpr long double short_half_phase = 0.125L;

// Whether a segment of this half length is integrated around its midpoint at omega.
bool By_midpoint(long double half_length, long double omega)
{
    return half_length * std::fabs(omega) < short_half_phase;
}

// sin(x) / x, cos(x) and (sin(x) - x cos(x)) / x^2 for |x| <= 0.125 by their Taylor series in
// z = x^2, each summed to below one unit in the last place of the 64-bit significand.
struct HalfAngle {
    long double sinc;  // sin(x) / x
    long double cos;   // cos(x)
    long double ramp;  // (sin(x) - x cos(x)) / x^2
};

// The constants' reciprocals are rounded once: half an ulp more per term, and no x87 division
// (the series run at every frequency where a segment is short against its wavelength).
HalfAngle Half_angle_of(long double x)
{
    const auto over = [](long double z, long double n) { return z * (1 / n); };
    const long double z = x * x;
    HalfAngle h;
    h.sinc = 1 - over(z, 6) * (1 - over(z, 20) * (1 - over(z, 42) * (1 - over(z, 72) * (1 - over(z, 110) * (1 - over(z, 156))))));
    h.cos = 1 - over(z, 2) * (1 - over(z, 12) * (1 - over(z, 30) * (1 - over(z, 56) * (1 - over(z, 90) * (1 - over(z, 132))))));
    // sum over n >= 1 of (-1)^(n+1) 2n / (2n+1)! x^(2n-1)
    h.ramp = over(x, 3) * (1 - over(z, 10) * (1 - over(z, 28) * (1 - over(z, 54) * (1 - over(z, 88) * (1 - over(z, 130) * (1 - over(z, 180)))))));
    return h;
}

// sin and cos of omega * t at a support time.
struct Phase {
    long double s = 0.0L;
    long double c = 0.0L;
};

// The same, and their products with omega * t.
struct EndPoint : Phase {
    long double s_wt = 0.0L;
    long double c_wt = 0.0L;
};

EndPoint End_point(long double s, long double c, long double wt)
{
    return {{s, c}, s * wt, c * wt};
}

// The line through segment i, U(t) = slope * t + intercept, and what the midpoint series needs.
struct SegmentLine {
    long double slope = 0.0L;
    long double intercept = 0.0L;
    long double half_length = 0.0L;  // s
    long double mean_area = 0.0L;    // mean voltage times length, V s
    long double step_moment = 0.0L;  // voltage step times half length, V s
};

// The lines of segments 1..nstuetz-1; a zero-length segment keeps zeros (it adds nothing).
OneBased<SegmentLine, max_points> Segment_lines(const SupportTable& table)
{
    const auto& tc = table.t_calc;
    const auto& u = table.u;
    OneBased<SegmentLine, max_points> lines;
    for (int i = 1; i <= table.nstuetz - 1; ++i) {
        if (tc[i + 1] == tc[i]) continue;
        SegmentLine& l = lines[i];
        l.slope = (u[i + 1] - u[i]) / (tc[i + 1] - tc[i]);
        l.intercept = u[i] - l.slope * tc[i];
        l.half_length = (tc[i + 1] - tc[i]) / 2;
        l.mean_area = (u[i] + u[i + 1]) / 2 * (tc[i + 1] - tc[i]);
        l.step_moment = (u[i + 1] - u[i]) * l.half_length;
    }
    return lines;
}

// The exact integral of (slope t + intercept) exp(-j omega t) over a segment from its end points,
// given b_w = intercept / omega and m_w2 = slope / omega^2.
SegmentTerms Closed_form_terms(long double b_w, long double m_w2, const EndPoint& p1,
                               const EndPoint& p2)
{
    SegmentTerms terms;
    terms.re1 = (p2.s - p1.s) * b_w;
    terms.im1 = (p2.c - p1.c) * b_w;
    terms.re2 = ((p2.c - p1.c) + p2.s_wt - p1.s_wt) * m_w2;
    terms.im2 = ((p1.s - p2.s) + p2.c_wt - p1.c_wt) * m_w2;
    return terms;
}

// The same integral around the midpoint for |omega * half_length| <= short_half_phase:
// exp(-j omega t_mid) * (mean_area * sinc(x) - j step_moment * ramp(x)), x = omega *
// half_length; exp(-j omega t_mid) from the end points: cos a + cos b = 2 cos((a + b) / 2)
// cos((a - b) / 2), likewise sin. re1 is added and im1 subtracted.
SegmentTerms Midpoint_terms(const SegmentLine& line, long double omega, const Phase& p1,
                            const Phase& p2)
{
    const HalfAngle h = Half_angle_of(omega * line.half_length);
    const long double to_mid = 1 / (2 * h.cos);
    const long double c_mid = (p1.c + p2.c) * to_mid;
    const long double s_mid = (p1.s + p2.s) * to_mid;
    const long double a = line.mean_area * h.sinc;
    const long double b = line.step_moment * h.ramp;
    SegmentTerms terms;
    terms.re1 = c_mid * a - s_mid * b;
    terms.im1 = s_mid * a + c_mid * b;
    return terms;
}

void Add_terms(long double& re, long double& im, const SegmentTerms& terms, bool midpoint)
{
    if (midpoint) {
        re += terms.re1;
        im -= terms.im1;
    } else {
        re += terms.re1;
        im += terms.im1;
        re += terms.re2;
        im += terms.im2;
    }
}

// Whether the polyline is even (U(-t) = U(t)) or odd (U(-t) = -U(t)), read off the table: the
// times mirror each other and the voltages are equal or opposite. The transform of an even
// pulse is real and that of an odd one imaginary: the other part is exactly 0, not what the
// rounding of its cancelling terms leaves.
struct Parity {
    bool even = false;
    bool odd = false;
};

Parity Parity_of(const SupportTable& table)
{
    const int n = table.nstuetz;
    const auto& tc = table.t_calc;
    const auto& u = table.u;
    Parity parity{true, true};
    for (int i = 1; i <= n; ++i) {
        const int j = n + 1 - i;
        if (tc[i] != -tc[j]) return {};
        if (u[i] != u[j]) parity.even = false;
        if (u[i] != -u[j]) parity.odd = false;
    }
    return parity;
}

// The area under the polyline, U at omega = 0.
long double Area_of(const SupportTable& table)
{
    const auto& tc = table.t_calc;
    const auto& u = table.u;
    long double re = 0.0L;
    for (int i = 1; i <= table.nstuetz - 1; ++i) re += (u[i] + u[i + 1]) * (tc[i + 1] - tc[i]) / 2;
    return re;
}

// The phase in degrees of re + j im.
long double Phase_of(long double re, long double im)
{
    return std::atan2(im, re) * 180 / std::numbers::pi_v<long double>;
}

// Grid point k of out from U = re + j im, as far as it goes before the largest magnitude is
// known: the parts, the magnitude (or its level in dB when not linear_scale; -inf for 0) and
// the phase of the parts as they are.
void Store_point(long double re, long double im, bool linear_scale, Spectrum& out, int k)
{
    const long double magnitude = std::sqrt(re * re + im * im);
    out.U_re[k] = re;
    out.U_im[k] = im;
    out.U_abs[k] = linear_scale ? magnitude : 20 * std::log10(magnitude);
    out.U_phi[k] = Phase_of(re, im);
}

// Once every point is stored: the zero clamp relative to the largest magnitude (a clamped part
// becomes +0 and its phase is taken anew), the floor of the levels, U_abs_max and U_range,
// then the magnitudes normalised.
void Scale_spectrum(bool linear_scale, Spectrum& out)
{
    // The largest magnitude, from the same squares Store_point took its root of.
    long double largest_square = 0.0L;
    for (int k = 1; k <= n_omega; ++k) {
        const long double square = out.U_re[k] * out.U_re[k] + out.U_im[k] * out.U_im[k];
        if (square > largest_square) largest_square = square;
    }
    const long double peak = std::sqrt(largest_square);
    const long double clamp = zero_clamp * peak;
    out.U_zero = clamp;

    long double re_max = 0.0L;
    long double im_max = 0.0L;
    for (int k = 1; k <= n_omega; ++k) {
        long double& re = out.U_re[k];
        long double& im = out.U_im[k];
        const bool re_zero = std::fabs(re) < clamp || re == 0;
        const bool im_zero = std::fabs(im) < clamp || im == 0;
        if (re_zero) re = +0.0L;
        if (im_zero) im = +0.0L;
        if (re_zero || im_zero) out.U_phi[k] = Phase_of(re, im);
        if (std::fabs(re) > re_max) re_max = std::fabs(re);
        if (std::fabs(im) > im_max) im_max = std::fabs(im);
    }
    long double range = re_max > im_max ? re_max : im_max;
    if (range == 0.0L) range = empty_range;
    out.U_range = range;

    long double abs_max = 0.0L;
    if (linear_scale) {
        abs_max = peak == 0.0L ? zero_max : peak;
    } else {
        // Levels more than 120 dB below the peak (all of them at -120 dB when U is 0) are
        // taken as that floor.
        const long double floor_level = 20 * std::log10(level_floor * (peak == 0.0L ? 1.0L : peak));
        abs_max = floor_level;
        for (int k = 1; k <= n_omega; ++k) {
            if (!(out.U_abs[k] >= floor_level)) out.U_abs[k] = floor_level;
            if (out.U_abs[k] > abs_max) abs_max = out.U_abs[k];
        }
    }
    out.U_abs_max = abs_max;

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

}  // namespace

// One computation of the spectrum: what is shared by all grid points is prepared when it is
// made, then Points computes any range of grid points. With a cache, sin and cos of the support
// times come from it (rows missing for this table are filled first, each worker for its own
// grid points).
class SpectrumJob {
public:
    SpectrumJob(const SupportTable& table, bool linear_scale, Spectrum& out, SpectrumCache* cache);
    // Grid points first..last; each point reads only the table, the coefficients and its own
    // column of the cache and writes only its own entries, so the threads share nothing else.
    void Points(int first, int last);
    // Called once every point is computed.
    void Scale() { Scale_spectrum(linear_scale_, out_); }

private:
    const SupportTable& table_;
    const bool linear_scale_;
    Spectrum& out_;
    SpectrumCache* const cache_;
    // Per-segment coefficients: on segment i, U(t) = slope * t + intercept.
    OneBased<SegmentLine, max_points> line_;
    const Parity parity_;
    // With a cache: the row that holds each point's time and each segment's terms, and the
    // rows to fill first.
    OneBased<int, max_points> row_of_;
    std::array<bool, max_points> fill_{};
    OneBased<int, max_points> segment_row_of_;
    std::array<bool, max_points> segment_fill_{};
    OneBased<bool, max_points> needs_sines_;  // without a cache: every point
};

SpectrumJob::SpectrumJob(const SupportTable& table, bool linear_scale, Spectrum& out,
                         SpectrumCache* cache)
    : table_(table), linear_scale_(linear_scale), out_(out), cache_(cache), line_(Segment_lines(table)), parity_(Parity_of(table))
{
    const int n = table.nstuetz;
    assert(n >= 0 && n <= max_points);
    const auto& tc = table.t_calc;
    const auto& u = table.u;
    needs_sines_.fill(cache == nullptr);
    if (cache != nullptr) {
        std::array<bool, max_points> taken{};
        OneBased<bool, max_points> found;
        for (int i = 1; i <= n; ++i) {
            for (int r = 0; r < max_points && !found[i]; ++r) {
                const SpectrumCache::Row& row = cache->rows[static_cast<std::size_t>(r)];
                if (!taken[static_cast<std::size_t>(r)] && row.valid && Same_bits(row.t, tc[i])) {
                    taken[static_cast<std::size_t>(r)] = true;
                    row_of_[i] = r;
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
            fill_[r] = true;
            cache->rows[r].t = tc[i];
            cache->rows[r].valid = true;
            row_of_[i] = free_row;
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
                    segment_row_of_[i] = r;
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
            segment_fill_[r] = true;
            SpectrumCache::SegmentRow& row = cache->segments[r];
            row.t1 = tc[i];
            row.t2 = tc[i + 1];
            row.u1 = u[i];
            row.u2 = u[i + 1];
            row.valid = true;
            segment_row_of_[i] = free_segment;
        }
        // Only the end points of segments computed afresh need their sines and cosines.
        for (int i = 1; i <= n; ++i) {
            const auto fresh = [&](int segment) {
                return segment >= 1 && segment <= n - 1 && tc[segment + 1] != tc[segment] &&
                       segment_fill_[static_cast<std::size_t>(segment_row_of_[segment])];
            };
            needs_sines_[i] = fresh(i - 1) || fresh(i);
        }
    }
}

void SpectrumJob::Points(int first, int last)
{
    const SupportTable& table = table_;
    SpectrumCache* const cache = cache_;
    const int n = table.nstuetz;
    const auto& tc = table.t_calc;
    if (cache != nullptr) {
        for (std::size_t r = 0; r < max_points; ++r) {
            if (!fill_[r]) continue;
            SpectrumCache::Row& row = cache->rows[r];
            for (int k = first; k <= last; ++k) sincosl(Omega_of_k(k) * row.t, &row.s[k], &row.c[k]);
        }
    }
    // sin and cos of omega * t_calc[i], and their products with omega * t_calc[i], are
    // shared by the two segments that meet at point i: the same operands give the same bits.
    OneBased<EndPoint, max_points> p;
    for (int k = first; k <= last; ++k) {
        const long double omega = Omega_of_k(k);
        long double re = 0.0L;
        long double im = 0.0L;

        if (std::fabs(omega) < near_zero_omega) {
            re = Area_of(table);
        } else if (n >= 2) {
            for (int i = 1; i <= n; ++i) {
                if (!needs_sines_[i]) continue;
                const long double wt = omega * tc[i];
                long double s_i;
                long double c_i;
                if (cache != nullptr) {
                    const SpectrumCache::Row& row = cache->rows[static_cast<std::size_t>(row_of_[i])];
                    s_i = row.s[k];
                    c_i = row.c[k];
                } else {
                    sincosl(wt, &s_i, &c_i);
                }
                p[i] = End_point(s_i, c_i, wt);
            }
            const long double omega2 = omega * omega;
            for (int i = 1; i <= n - 1; ++i) {
                if (tc[i + 1] == tc[i]) continue;
                // The segment's terms, in the order they are added; from the cache when it
                // has them (the same operands gave the same bits).
                const bool midpoint = By_midpoint(line_[i].half_length, omega);
                SegmentTerms terms;
                SpectrumCache::SegmentRow* row =
                    cache != nullptr
                        ? &cache->segments[static_cast<std::size_t>(segment_row_of_[i])]
                        : nullptr;
                if (row != nullptr &&
                    !segment_fill_[static_cast<std::size_t>(segment_row_of_[i])]) {
                    terms = row->terms[k];
                } else {
                    terms = midpoint ? Midpoint_terms(line_[i], omega, p[i], p[i + 1])
                                     : Closed_form_terms(line_[i].intercept / omega,
                                                         line_[i].slope / omega2, p[i], p[i + 1]);
                    if (row != nullptr) row->terms[k] = terms;
                }
                Add_terms(re, im, terms, midpoint);
            }
        }
        if (parity_.even) im = 0.0L;
        if (parity_.odd) re = 0.0L;
        Store_point(re, im, linear_scale_, out_, k);
    }
}

namespace {

void Compute(const SupportTable& table, bool linear_scale, Spectrum& out, GridWorkers& workers,
             SpectrumCache* cache)
{
    SpectrumJob job(table, linear_scale, out, cache);
    workers.Run(n_omega, [&job](int first, int last) { job.Points(first, last); });
    job.Scale();
}

}  // namespace

SpectrumInBackground::SpectrumInBackground(const SupportTable& table, bool linear_scale,
                                           Spectrum& out, SpectrumCache& cache, GridWorkers& workers)
    : job_(std::make_unique<SpectrumJob>(table, linear_scale, out, &cache)),
      body_([job = job_.get()](int first, int last) { job->Points(first, last); }),
      workers_(workers)
{
    workers_.Start(n_omega, body_);
}

SpectrumInBackground::~SpectrumInBackground()
{
    Finish();
}

void SpectrumInBackground::Finish()
{
    if (job_ == nullptr) return;
    workers_.Finish();
    job_->Scale();
    job_.reset();
}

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

namespace {

// Below this |omega| (rad/s), Transform_on_grid takes sin and cos by sincosl: there the closed
// form divides by omega^2, and a phase from a block start would belong to a frequency a few
// 1e-19 rad/s away, a relative error of 1e-18 / |omega|: at most 8e-18 above this.
constexpr long double direct_below = 0.125L;

// What the segments add at a frequency, before the powers of omega and the phases. A segment
// long enough for the closed form (|omega| times its half length at least short_half_phase)
// adds F(t2) - F(t1), F(t) = exp(-j omega t) (j U / omega + m / omega^2) with U its voltage at
// t and m its slope; gathered point by point, the voltages cancel where two such segments
// meet, and point i adds exp(-j omega t_i) (x / omega^2 + j y / omega) with x = m before -
// m after and y = u_i where only the segment before it takes the closed form (- u_i where only
// the one after it does): four products and four sums a point, none of the products with
// omega t that the segment form sums and cancels. A short segment is integrated around its
// midpoint. The choice changes at few frequencies of a grid, so the points' numerators are kept
// while it holds.
class SegmentSums {
public:
    SegmentSums(const SupportTable& table, const OneBased<SegmentLine, max_points>& line)
        : table_(table), line_(line)
    {
    }

    // U at omega (|omega| >= near_zero_omega) from p[i] = sin and cos of omega t_calc[i].
    std::complex<long double> At(long double omega, const OneBased<Phase, max_points>& p)
    {
        const int n = table_.nstuetz;
        long double re = 0.0L;
        long double im = 0.0L;
        if (n < 2) return {re, im};
        Choose(std::fabs(omega));
        const long double by_omega = 1 / omega;
        const long double by_omega2 = 1 / (omega * omega);
        for (int j = 0; j < count_; ++j) {
            const Phase& e = p[point_[static_cast<std::size_t>(j)]];
            const long double x = x_[static_cast<std::size_t>(j)] * by_omega2;
            const long double y = y_[static_cast<std::size_t>(j)] * by_omega;
            re += e.c * x + e.s * y;
            im += e.c * y - e.s * x;
        }
        for (int i = 1; i <= n - 1; ++i) {
            if (!short_[static_cast<std::size_t>(i)]) continue;
            Add_terms(re, im, Midpoint_terms(line_[i], omega, p[i], p[i + 1]), true);
        }
        return {re, im};
    }

private:
    // Which segments take the closed form at |omega| = reach, and the points' numerators.
    void Choose(long double reach)
    {
        const int n = table_.nstuetz;
        const auto& tc = table_.t_calc;
        std::array<bool, max_points + 1> closed{};  // closed[i]: segment i (0 and n: none)
        std::array<bool, max_points + 1> is_short{};
        for (int i = 1; i <= n - 1; ++i) {
            if (tc[i + 1] == tc[i]) continue;
            const auto ui = static_cast<std::size_t>(i);
            closed[ui] = !By_midpoint(line_[i].half_length, reach);
            is_short[ui] = !closed[ui];
        }
        if (chosen_ && closed == closed_) return;
        chosen_ = true;
        closed_ = closed;
        short_ = is_short;
        count_ = 0;
        for (int i = 1; i <= n; ++i) {
            const bool before = closed[static_cast<std::size_t>(i - 1)];
            const bool after = closed[static_cast<std::size_t>(i)];
            if (!before && !after) continue;
            const auto j = static_cast<std::size_t>(count_++);
            point_[j] = i;
            x_[j] = (before ? line_[i - 1].slope : 0.0L) - (after ? line_[i].slope : 0.0L);
            y_[j] = before == after ? 0.0L : before ? table_.u[i] : -table_.u[i];
        }
    }

    const SupportTable& table_;
    const OneBased<SegmentLine, max_points>& line_;
    bool chosen_ = false;
    std::array<bool, max_points + 1> closed_{};
    std::array<bool, max_points + 1> short_{};
    int count_ = 0;                             // points with a term
    std::array<int, max_points> point_{};       // their indices
    std::array<long double, max_points> x_{};   // slope before - slope after, V/s
    std::array<long double, max_points> y_{};   // +-u_i or 0, V
};

// Angular frequency step * k + omega_min as Omega_of_k computes it, also for k = 0.
long double Grid_omega(int k)
{
    return ((omega_max - omega_min) / (n_omega - 1)) * k + omega_min;
}

// exp(j p omega_k) is taken as exp(j p omega_start) exp(j p step r), k = start + r, for blocks
// of phase_block grid points: two sincosl per block and point instead of phase_block.
constexpr int phase_block = 32;
using PhaseSteps = std::array<std::complex<long double>, phase_block>;
static_assert(std::tuple_size_v<GridPhases::Row> == std::size_t{2} * phase_block &&
              phase_block * phase_block > n_omega);

// exp(j p step r) for r = 0..phase_block-1.
PhaseSteps Phase_steps(long double p)
{
    const long double step = (omega_max - omega_min) / (n_omega - 1);
    PhaseSteps steps;
    for (int r = 0; r < phase_block; ++r) {
        long double s;
        long double c;
        sincosl(p * (step * r), &s, &c);
        steps[static_cast<std::size_t>(r)] = {c, s};
    }
    return steps;
}

// exp(j p omega_start) at grid point start (0 allowed).
std::complex<long double> Phasor_at(long double p, int start)
{
    long double s;
    long double c;
    sincosl(p * Grid_omega(start), &s, &c);
    return {c, s};
}

// a b, written out (std::complex's product checks for infinities and NaN, which cannot occur).
std::complex<long double> Times(const std::complex<long double>& a, const std::complex<long double>& b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.imag() * b.real() + a.real() * b.imag()};
}

}  // namespace

std::complex<long double> Transform_at(const SupportTable& table, long double omega)
{
    assert(table.nstuetz >= 0 && table.nstuetz <= max_points);
    if (std::fabs(omega) < near_zero_omega) return {Area_of(table), 0.0L};
    const OneBased<SegmentLine, max_points> line = Segment_lines(table);
    OneBased<Phase, max_points> p;
    for (int i = 1; i <= table.nstuetz; ++i) sincosl(omega * table.t_calc[i], &p[i].s, &p[i].c);
    return SegmentSums(table, line).At(omega, p);
}

void Grid_phasors(long double p, GridValues& out)
{
    const PhaseSteps steps = Phase_steps(p);
    for (int start = 0; start <= n_omega; start += phase_block) {
        const std::complex<long double> at_start = Phasor_at(p, start);
        for (int r = 0; r < phase_block; ++r) {
            const int k = start + r;
            if (k >= 1 && k <= n_omega) out[k] = Times(at_start, steps[static_cast<std::size_t>(r)]);
        }
    }
}

void Transform_on_grid(const SupportTable& table, long double factor, GridValues& out,
                       GridWorkers& workers, GridPhases& phases)
{
    const int n = table.nstuetz;
    assert(n >= 0 && n <= max_points);
    assert(factor != 0);
    const auto& tc = table.t_calc;
    const OneBased<SegmentLine, max_points> line = Segment_lines(table);
    // exp(j factor omega_k t_calc[i]) as in Grid_phasors, from the row of phases with the same
    // product p (the same bits); the rows missing are made first, one point per job.
    OneBased<std::size_t, max_points> row_of;
    std::vector<std::size_t> fresh;
    for (int i = 1; i <= n; ++i) {
        const long double p = factor * tc[i];
        std::size_t row = 0;
        while (row < phases.p.size() &&
               !(phases.p[row] == p && std::signbit(phases.p[row]) == std::signbit(p))) {
            ++row;
        }
        if (row == phases.p.size()) {
            phases.p.push_back(p);
            fresh.push_back(row);
        }
        row_of[i] = row;
    }
    phases.rows.resize(phases.p.size());
    workers.Run(static_cast<int>(fresh.size()), [&](int first, int last) {
        for (int j = first; j <= last; ++j) {
            const std::size_t row = fresh[static_cast<std::size_t>(j - 1)];
            const PhaseSteps steps = Phase_steps(phases.p[row]);
            for (int r = 0; r < phase_block; ++r) {
                const auto ur = static_cast<std::size_t>(r);
                phases.rows[row][ur] = steps[ur];
                phases.rows[row][phase_block + ur] = Phasor_at(phases.p[row], r * phase_block);
            }
        }
    });
    workers.Run(n_omega, [&](int first, int last) {
        SegmentSums sums(table, line);
        OneBased<Phase, max_points> p;
        for (int k = first; k <= last; ++k) {
            const long double omega = factor * Omega_of_k(k);
            if (std::fabs(omega) < near_zero_omega) {
                out[k] = {Area_of(table), 0.0L};
                continue;
            }
            const bool direct = std::fabs(omega) < direct_below;
            const auto step = static_cast<std::size_t>(k % phase_block);
            const auto start =
                static_cast<std::size_t>(phase_block) + static_cast<std::size_t>(k / phase_block);
            for (int i = 1; i <= n; ++i) {
                if (direct) {
                    sincosl(omega * tc[i], &p[i].s, &p[i].c);
                } else {
                    const GridPhases::Row& row = phases.rows[row_of[i]];
                    const std::complex<long double> e = Times(row[start], row[step]);
                    p[i].s = e.imag();
                    p[i].c = e.real();
                }
            }
            out[k] = sums.At(omega, p);
        }
    });
}

void Transform_on_grid(const SupportTable& table, long double factor, GridValues& out)
{
    GridPhases phases;
    Transform_on_grid(table, factor, out, Shared_grid_workers(), phases);
}

void Spectrum_from_values(const GridValues& values, bool linear_scale, Spectrum& out)
{
    Shared_grid_workers().Run(n_omega, [&](int first, int last) {
        for (int k = first; k <= last; ++k) {
            Store_point(values[k].real(), values[k].imag(), linear_scale, out, k);
        }
    });
    Scale_spectrum(linear_scale, out);
}
