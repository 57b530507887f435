// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/rebuilt_pulse.h"

#include <gsl/gsl_sf_expint.h>

#include <cassert>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "spectrum/gauss_legendre.h"

// With omega = 2 pi F and K(x) = Si(omega x) / pi, whose derivative is the kernel, integrating
// by parts turns the convolution into u_F(t) = sum over the pulse's jumps J at tau of
// J K(t - tau) + sum over segments (slope m, a..b) of m * integral of K(t - s) ds over a..b.
// For a segment with du = m (b - a), z_c = omega (t - (a + b) / 2), L = omega (b - a) and
// Si at its ends S_a = Si(omega (t - a)), S_b = Si(omega (t - b)), that integral times pi is
//     du * ((S_a + S_b) / 2 + z_c * avg - sin(z_c) * sinc(L / 2)),
// avg being the mean of sinc = sin(z) / z over z_c -+ L / 2. Nothing in it divides by b - a,
// so a ramp of picoseconds (a jump in t_calc) costs no digits, and a segment of length 0 gives
// du * S_a, a jump. avg is (S_a - S_b) / L on long segments; on short ones that difference
// would lose the digits that L lacks, so there the mean is integrated directly. Si (GSL) and
// the sines are taken in double precision: every term is of order 1 (times |z_c| at most), so
// u_F is exact to about 1e-16 V times the largest |omega (t - t_calc[i])|, and like F itself
// near F = 0, where each term is of order omega.

namespace {

constexpr long double pi = std::numbers::pi_v<long double>;

// Segments whose |L| is at most this have their mean of sinc integrated; the 6-point
// Gauss-Legendre rule is then exact to about 1e-17 (its error bound is about
// 2e-16 * L^12 / 13). Longer ones lose at most |z_c| / |L| < |z_c| ulps in (S_a - S_b) / L.
constexpr long double longest_integrated = 1.0L;
constexpr int gauss_points = 6;

double Sinc(double z)
{
    return z == 0.0 ? 1.0 : std::sin(z) / z;
}

// What a segment contributes that does not depend on t.
struct Segment {
    int i = 0;                     // from point i to i + 1
    long double du = 0.0L;         // u[i + 1] - u[i], V
    long double middle = 0.0L;     // (t_calc[i] + t_calc[i + 1]) / 2, s
    long double length = 0.0L;     // omega (t_calc[i + 1] - t_calc[i])
    long double sinc_half = 0.0L;  // sinc(length / 2)
};

}  // namespace

void Rebuilt_pulse(const SupportTable& table, long double F, std::span<const long double> times,
                   std::span<long double> out)
{
    assert(std::isfinite(F) && F >= 0.0L);
    assert(times.size() == out.size());
    const int n = table.nstuetz;
    assert(n >= 0 && n <= max_points);
    if (n < 2 || F == 0.0L) {
        for (long double& v : out) v = 0.0L;
        return;
    }

    const long double omega = 2 * pi * F;
    OneBased<Segment, max_points> segments;
    int count = 0;
    for (int i = 1; i < n; ++i) {
        const long double du = table.u[i + 1] - table.u[i];
        if (du == 0.0L) continue;  // a level segment has no slope and no jump
        Segment& s = segments[++count];
        s.i = i;
        s.du = du;
        s.middle = (table.t_calc[i] + table.t_calc[i + 1]) / 2;
        s.length = omega * (table.t_calc[i + 1] - table.t_calc[i]);
        s.sinc_half = Sinc(static_cast<double>(s.length / 2));
    }

    const GaussRule<gauss_points>& rule = Gauss_legendre<gauss_points>();
    OneBased<long double, max_points> si;  // Si(omega (t - t_calc[k]))
    for (std::size_t k = 0; k < times.size(); ++k) {
        const long double t = times[k];
        for (int p = 1; p <= n; ++p) si[p] = gsl_sf_Si(static_cast<double>(omega * (t - table.t_calc[p])));

        // The steps from 0 V to the first voltage and from the last one back to 0 V.
        long double sum = table.u[1] * si[1] - table.u[n] * si[n];
        for (int j = 1; j <= count; ++j) {
            const Segment& s = segments[j];
            const long double z_c = omega * (t - s.middle);
            long double mean = 0.0L;
            if (std::fabs(s.length) > longest_integrated) {
                mean = (si[s.i] - si[s.i + 1]) / s.length;
            } else {
                for (int g = 0; g < gauss_points; ++g) {
                    const auto at = static_cast<std::size_t>(g);
                    mean += rule.weight[at] * Sinc(static_cast<double>(z_c + s.length / 2 * rule.node[at]));
                }
                mean /= 2;
            }
            sum += s.du * ((si[s.i] + si[s.i + 1]) / 2 + z_c * mean -
                           std::sin(static_cast<double>(z_c)) * s.sinc_half);
        }
        out[k] = sum / pi;
    }
}

long double Rebuilt_pulse_at(const SupportTable& table, long double F, long double t)
{
    long double value = 0.0L;
    Rebuilt_pulse(table, F, std::span<const long double>(&t, 1), std::span<long double>(&value, 1));
    return value;
}
