// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/spectrum.h"

#include <cassert>
#include <cmath>

#include "spectrum/grid_workers.h"

namespace {

constexpr long double near_zero_omega = 1e-10L;  // |omega| below this: take the area
constexpr long double zero_max = 1e-10L;         // replaces a largest magnitude of exactly 0
constexpr long double clamp_limit = 1e-6L;       // zero clamp, magnitude floor, range floor
constexpr long double pi = 3.141592653589793238462643383279502884197L;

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

void Compute_spectrum(const SupportTable& table, bool linear_scale, Spectrum& out,
                      GridWorkers& workers)
{
    const int n = table.nstuetz;
    assert(n >= 0 && n <= max_points);
    const auto& tc = table.t_calc;
    const auto& u = table.u;

    // Per-segment coefficients: on segment i, U(t) = slope[i] * t + intercept[i].
    OneBased<long double, max_points> slope;
    OneBased<long double, max_points> intercept;
    for (int i = 1; i <= n - 1; ++i) {
        if (tc[i + 1] == tc[i]) continue;  // zero length: adds nothing to the integral
        slope[i] = (u[i + 1] - u[i]) / (tc[i + 1] - tc[i]);
        intercept[i] = u[i] - slope[i] * tc[i];
    }

    // Grid points first..last; each point reads only the table and the coefficients and
    // writes only its own entries, so the threads share nothing else.
    const auto compute_points = [&](int first, int last) {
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
                    const long double wt = omega * tc[i];
                    sincosl(wt, &s[i], &c[i]);
                    s_wt[i] = s[i] * wt;
                    c_wt[i] = c[i] * wt;
                }
                const long double omega2 = omega * omega;
                for (int i = 1; i <= n - 1; ++i) {
                    if (tc[i + 1] == tc[i]) continue;
                    const long double b_w = intercept[i] / omega;
                    const long double m_w2 = slope[i] / omega2;
                    re += (s[i + 1] - s[i]) * b_w;
                    im += (c[i + 1] - c[i]) * b_w;
                    re += ((c[i + 1] - c[i]) + s_wt[i + 1] - s_wt[i]) * m_w2;
                    im += ((s[i] - s[i + 1]) + c_wt[i + 1] - c_wt[i]) * m_w2;
                }
            }

            long double magnitude = std::sqrt(re * re + im * im);
            if (std::fabs(re) < clamp_limit) re = +0.0L;
            if (std::fabs(im) < clamp_limit) im = +0.0L;
            if (!linear_scale) {
                if (magnitude < clamp_limit) magnitude = clamp_limit;
                magnitude = 20 * std::log10(magnitude);
            }
            out.U_re[k] = re;
            out.U_im[k] = im;
            out.U_abs[k] = magnitude;
            out.U_phi[k] = std::atan2(im, re) * 180 / pi;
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
    if (range < clamp_limit) range = clamp_limit;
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
