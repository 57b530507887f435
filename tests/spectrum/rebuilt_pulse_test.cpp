// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/rebuilt_pulse.h"

#include <quadmath.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "spectrum/spectrum.h"
#include "tests/random_table.h"
#include "tests/table_of.h"
#include "timeplot/time_geometry.h"

namespace {

using quad = __float128;

const quad pi_q = 4 * atanq(1);

SupportTable Predefined(unsigned k)
{
    SupportTable table;
    Load_signal(table, k);
    return table;
}

// The highest frequency of the spectrum's grid, Hz.
long double Grid_top()
{
    return Hz_of_omega(Omega_of_k(n_omega));
}

struct Complex {
    quad re = 0;
    quad im = 0;
};

Complex operator*(Complex a, Complex b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// E0(x) = integral of exp(-j x v) dv and E1(x) = integral of v exp(-j x v) dv over v = 0..1: by
// their power series where the closed forms would cancel, by the closed forms elsewhere.
void Moments(quad x, Complex& e0, Complex& e1)
{
    if (fabsq(x) < 1) {
        // (-j x)^k / k!, summed with 1 / (k + 1) and 1 / (k + 2).
        Complex power{1, 0};
        e0 = {};
        e1 = {};
        for (int k = 0; k < 45; ++k) {
            e0.re += power.re / (k + 1);
            e0.im += power.im / (k + 1);
            e1.re += power.re / (k + 2);
            e1.im += power.im / (k + 2);
            power = power * Complex{0, -x / (k + 1)};
        }
        return;
    }
    quad s, c;
    sincosq(x, &s, &c);
    const Complex e{c, -s};  // exp(-j x)
    // (1 - e) / (j x) and j e / x + (e - 1) / x^2.
    e0 = {(-e.im) / x, -(1 - e.re) / x};
    e1 = {-e.im / x + (e.re - 1) / (x * x), e.re / x + e.im / (x * x)};
}

// The spectrum at omega, by another route than the library's: each segment from (t1, u1) over
// the length h with rise du gives exp(-j omega t1) h (u1 E0(omega h) + du E1(omega h)).
Complex Spectrum_at(const SupportTable& table, quad omega)
{
    Complex sum;
    for (int i = 1; i < table.nstuetz; ++i) {
        const quad t1 = table.t_calc[i];
        const quad h = static_cast<quad>(table.t_calc[i + 1]) - t1;
        if (h == 0) continue;
        const quad u1 = table.u[i];
        const quad du = static_cast<quad>(table.u[i + 1]) - u1;
        Complex e0, e1;
        Moments(omega * h, e0, e1);
        quad s, c;
        sincosq(omega * t1, &s, &c);
        const Complex segment = Complex{c, -s} * Complex{h * (u1 * e0.re + du * e1.re), h * (u1 * e0.im + du * e1.im)};
        sum.re += segment.re;
        sum.im += segment.im;
    }
    return sum;
}

// Gauss-Legendre nodes and weights on -1..1 in quadruple precision.
struct QuadRule {
    static constexpr int points = 20;
    quad node[points];
    quad weight[points];
    QuadRule()
    {
        for (int i = 0; i < points; ++i) {
            quad x = cosq(pi_q * (i + quad(3) / 4) / (points + quad(1) / 2));
            quad derivative = 0;
            for (int iteration = 0; iteration < 100; ++iteration) {
                quad p0 = 1, p1 = x;
                for (int n = 2; n <= points; ++n) {
                    const quad p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
                    p0 = p1;
                    p1 = p2;
                }
                derivative = points * (x * p1 - p0) / (x * x - 1);
                const quad dx = p1 / derivative;
                x -= dx;
                if (fabsq(dx) < quad(1e-33)) break;
            }
            node[i] = x;
            weight[i] = 2 / ((1 - x * x) * derivative * derivative);
        }
    }
};

// u_F at each time as its definition reads: 2 * integral over f = 0..F of
// Re(U(2 pi f) exp(j 2 pi f t)) df, composite 20-point Gauss-Legendre in quadruple precision,
// with panels short enough that no exponential turns by more than 6 rad in one (the rule
// is then exact to about 1e-38).
std::vector<quad> Reference(const SupportTable& table, long double F, const std::vector<long double>& times)
{
    static const QuadRule rule;
    quad reach = 0;  // largest |t - tau|
    for (long double t : times) {
        for (int i = 1; i <= table.nstuetz; ++i) reach = std::max(reach, fabsq(static_cast<quad>(t) - table.t_calc[i]));
    }
    const int panels = std::max(1, static_cast<int>(ceilq(2 * pi_q * F * reach / 6)));
    const quad width = static_cast<quad>(F) / panels;
    std::vector<quad> result(times.size(), 0);
    for (int p = 0; p < panels; ++p) {
        for (int g = 0; g < QuadRule::points; ++g) {
            const quad f = width * (p + (1 + rule.node[g]) / 2);
            const quad w = rule.weight[g] * width;  // 2 * weight * width / 2
            const Complex U = Spectrum_at(table, 2 * pi_q * f);
            for (std::size_t k = 0; k < times.size(); ++k) {
                quad s, c;
                sincosq(2 * pi_q * f * times[k], &s, &c);
                result[k] += w * (U.re * c - U.im * s);
            }
        }
    }
    return result;
}

std::vector<long double> Rebuilt(const SupportTable& table, long double F, const std::vector<long double>& times)
{
    std::vector<long double> out(times.size());
    Rebuilt_pulse(table, F, times, out);
    return out;
}

// Times over the U(t) diagram's range (uniform + 1 of them, or its columns for 0), every
// support time, and times beside each of them (where the jumps and kinks are).
std::vector<long double> Probe_times(const SupportTable& table, int uniform)
{
    std::vector<long double> times;
    if (uniform == 0) {
        const time_geometry::TimeDiagram& diagram = time_geometry::signal_diagram;
        for (int j = 0; j <= diagram.plot_width(); ++j) times.push_back(diagram.t_of_sample(j));
    }
    for (int j = 0; j <= uniform && uniform > 0; ++j) times.push_back(-1.2L + 2.4L * j / uniform);
    for (int i = 1; i <= table.nstuetz; ++i) {
        for (long double d : {0.0L, 1e-12L, -1e-9L, 3e-4L, -0.02L}) times.push_back(table.t_calc[i] + d);
    }
    return times;
}

// The largest difference from the reference at F, and where.
void Expect_near_reference(const SupportTable& table, long double F, const std::vector<long double>& times,
                           double tolerance)
{
    const std::vector<long double> got = Rebuilt(table, F, times);
    const std::vector<quad> want = Reference(table, F, times);
    double worst = 0;
    std::size_t at = 0;
    for (std::size_t k = 0; k < times.size(); ++k) {
        const double miss = std::fabs(static_cast<double>(static_cast<quad>(got[k]) - want[k]));
        if (miss > worst) {
            worst = miss;
            at = k;
        }
    }
    EXPECT_LE(worst, tolerance) << "F=" << static_cast<double>(F) << " t=" << static_cast<double>(times[at])
                                << " got " << static_cast<double>(got[at]) << " want "
                                << static_cast<double>(want[at]);
}

// Near 0 Hz u_F is of the order of F: the tolerance shrinks with it.
double Tolerance(long double F)
{
    return 1e-13 * std::min(1.0, static_cast<double>(F));
}

// Every column of the U(t) diagram at the grid's top frequency, where the window draws u_F
// when nothing is pinned; fewer times at lower F.
TEST(RebuiltPulse, PredefinedPulsesMatchTheReference)
{
    for (unsigned k = 0; k < predefined_count; ++k) {
        const SupportTable table = Predefined(k);
        SCOPED_TRACE("function " + std::to_string(k + 1));
        const std::vector<long double> times = Probe_times(table, 48);
        for (long double F : {1e-7L, 0.03L, 1.0L}) Expect_near_reference(table, F, times, Tolerance(F));
        Expect_near_reference(table, Grid_top(), Probe_times(table, 0), Tolerance(Grid_top()));
    }
}

// Shapes where a careless formula loses digits: a segment of 10 us (the entered times' last
// digit), segments just shorter and just longer than one radian at 5 Hz, three equal times (a
// segment of length 0 in t_calc between two jumps), and a pulse that starts and ends off 0 V.
TEST(RebuiltPulse, ShortSegmentsAndJumpsMatchTheReference)
{
    const struct {
        const char* name;
        SupportTable table;
    } cases[] = {
        {"10 us segment", Table_of({-0.5L, 0.3L, 0.30001L, 0.8L}, {0, 0.9L, -0.7L, 0})},
        {"about one radian", Table_of({-0.2L, -0.168L, -0.136L, 0.1L}, {0, 1, -1, 0})},
        {"three equal times", Table_of({0, 0.5L, 0.5L, 0.5L, 1}, {0, 0.2L, 0.8L, -0.4L, 0})},
        {"off 0 V at the ends", Table_of({-0.7L, 0.1L, 0.6L}, {0.6L, -1, 0.25L})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<long double> times = Probe_times(c.table, 48);
        for (long double F : {2e-9L, 0.2L, Grid_top()}) Expect_near_reference(c.table, F, times, Tolerance(F));
    }
}

TEST(RebuiltPulse, RandomTablesMatchTheReference)
{
    std::mt19937 rng(20270117);
    std::uniform_real_distribution<double> band(0.0, 5.0);
    for (int r = 0; r < 16; ++r) {
        const SupportTable table = Random_plausible_table(rng);
        const long double F = band(rng);
        SCOPED_TRACE("table " + std::to_string(r));
        Expect_near_reference(table, F, Probe_times(table, 24), Tolerance(F));
    }
}

// For small F the band holds only U(0), the area: u_F(t) = 2 F area + O(F^3), at every t.
TEST(RebuiltPulse, NearZeroHertzTheAreaTimesTwoF)
{
    for (unsigned k = 0; k < predefined_count; ++k) {
        const SupportTable table = Predefined(k);
        quad area = 0;
        for (int i = 1; i < table.nstuetz; ++i) {
            area += (static_cast<quad>(table.u[i]) + table.u[i + 1]) *
                    (static_cast<quad>(table.t_calc[i + 1]) - table.t_calc[i]) / 2;
        }
        if (fabsq(area) < quad(1e-6)) continue;  // the odd pulses: no first-order term
        for (long double F : {1e-4L, 1e-9L}) {
            for (long double t : {-1.1L, -0.5L, 0.0L, 0.7L}) {
                const double ratio = static_cast<double>(Rebuilt_pulse_at(table, F, t) / (2 * F * area));
                EXPECT_NEAR(ratio, 1.0, 1e-6) << "function " << k + 1 << " F=" << static_cast<double>(F) << " t=" << static_cast<double>(t);
            }
        }
    }
}

// Away from its jumps the band-limited pulse approaches the pulse as F grows. A jump J at
// distance d leaves at most |J| / (pi omega d) (the sine integral's tail), a change of slope
// dm at most |dm| / (pi omega) (the most, at the kink itself): both shrink like 1 / F.
TEST(RebuiltPulse, TendsToThePulseAwayFromJumps)
{
    constexpr long double clearance = 0.05L;  // s from the nearest jump
    for (unsigned k = 0; k < predefined_count; ++k) {
        const SupportTable table = Predefined(k);
        const int n = table.nstuetz;
        const auto slope = [&](int i) {  // of segment i, 0 outside and across a jump
            if (i < 1 || i >= n || table.t[i] == table.t[i + 1]) return 0.0L;
            return (table.u[i + 1] - table.u[i]) / (table.t[i + 1] - table.t[i]);
        };
        long double jumps = 0, kinks = 0;
        for (int i = 1; i <= n; ++i) {
            kinks += std::fabs(slope(i) - slope(i - 1));
            if (i < n && table.t[i] == table.t[i + 1]) jumps += std::fabs(table.u[i + 1] - table.u[i]);
        }
        std::vector<long double> times;
        for (int j = 0; j <= 240; ++j) {
            const long double t = -1.2L + 0.01L * j;
            bool near_jump = false;
            for (int i = 1; i < n; ++i) {
                if (table.t[i] == table.t[i + 1] && std::fabs(t - table.t[i]) < clearance) near_jump = true;
            }
            if (!near_jump) times.push_back(t);
        }
        for (long double F : {5.0L, 50.0L, 500.0L}) {
            const long double omega = 2 * std::acos(-1.0L) * F;
            const long double bound = (jumps / clearance + kinks) / (std::acos(-1.0L) * omega);
            const std::vector<long double> rebuilt = Rebuilt(table, F, times);
            for (std::size_t j = 0; j < times.size(); ++j) {
                ASSERT_LE(std::fabs(rebuilt[j] - U_of_t(table, times[j])), bound)
                    << "function " << k + 1 << " F=" << static_cast<double>(F) << " t=" << static_cast<double>(times[j]);
            }
        }
    }
}

// Si(pi) by its own power series in quadruple precision.
quad Si_of_pi()
{
    quad sum = 0, term = pi_q;  // (-1)^n pi^(2n+1) / (2n+1)!
    for (int n = 0; n < 60; ++n) {
        sum += term / (2 * n + 1);
        term *= -pi_q * pi_q / ((2 * n + 2) * (2 * n + 3));
    }
    return sum;
}

// Gibbs: past each jump J the band-limited pulse overshoots the new level by
// Si(pi) / pi - 1/2 = 8.95 % of J, at 1 / (2 F) from the jump, for large F.
TEST(RebuiltPulse, OvershootAtEveryJumpIsGibbsFraction)
{
    EXPECT_NEAR(static_cast<double>(gibbs_overshoot), static_cast<double>(Si_of_pi() / pi_q - quad(0.5)), 1e-18);
    const long double F = 2000.0L;
    for (unsigned k : {0u, 1u, 12u, 14u}) {
        const SupportTable table = Predefined(k);
        for (int i = 1; i < table.nstuetz; ++i) {
            if (table.t[i] != table.t[i + 1]) continue;
            const long double jump = table.u[i + 1] - table.u[i];
            std::vector<long double> times;
            for (int j = 1; j <= 400; ++j) times.push_back(table.t[i] + j / (200 * F));  // 2 / F
            const std::vector<long double> rebuilt = Rebuilt(table, F, times);
            // Beyond the jump, the farthest u_F goes past the pulse in the jump's direction.
            double worst = 0;
            std::size_t at = 0;
            for (std::size_t j = 0; j < times.size(); ++j) {
                const double beyond = static_cast<double>((rebuilt[j] - U_of_t(table, times[j])) / jump);
                if (beyond > worst) {
                    worst = beyond;
                    at = j;
                }
            }
            SCOPED_TRACE("function " + std::to_string(k + 1) + " jump at " + std::to_string(static_cast<double>(table.t[i])));
            EXPECT_NEAR(worst, static_cast<double>(gibbs_overshoot), 2e-4);
            EXPECT_NEAR(static_cast<double>((times[at] - table.t[i]) * 2 * F), 1.0, 0.02);
            // At the jump itself, halfway.
            EXPECT_NEAR(static_cast<double>(Rebuilt_pulse_at(table, F, table.t[i])),
                        static_cast<double>((table.u[i] + table.u[i + 1]) / 2), 2e-4);
        }
    }
}

}  // namespace
