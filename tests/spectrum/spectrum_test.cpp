// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/spectrum.h"

#include <quadmath.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "spectrum/grid_workers.h"
#include "spectrum/spectrum_cache.h"
#include "tests/random_table.h"
#include "tests/table_of.h"

namespace {

constexpr long double pi = 3.141592653589793238462643383279502884197L;

SupportTable Predefined(unsigned k)
{
    SupportTable table;
    Load_signal(table, k);
    return table;
}

std::unique_ptr<Spectrum> Spectrum_of(const SupportTable& table, bool linear = true)
{
    auto s = std::make_unique<Spectrum>();
    Compute_spectrum(table, linear, *s);
    return s;
}

// (sin x - x cos x) / x^2 in quadruple precision, by its series where the difference cancels.
__float128 Ramp(__float128 x)
{
    if (fabsq(x) > 0.5) return (sinq(x) - x * cosq(x)) / (x * x);
    const __float128 z = x * x;
    __float128 term = x / 3;
    __float128 sum = 0;
    for (int n = 1; n <= 30; ++n) {
        sum += term;
        term *= -z / (2 * n) / (2 * n + 3);
    }
    return sum;
}

// Reference in quadruple precision by another route, free of cancellation: the segment from
// (t1, u1) to (t2, u2), with midpoint tm and half length h, adds
// exp(-j w tm) ((u1 + u2) h sin(w h) / (w h) - j (u2 - u1) h Ramp(w h)), which is no larger
// than the segment's own area, so every value is exact to about 1e-33 of the pulse's area.
std::complex<double> Reference(const SupportTable& table, long double omega_l)
{
    const __float128 w = omega_l;
    __float128 re = 0, im = 0;
    for (int i = 1; i < table.nstuetz; ++i) {
        const __float128 t1 = table.t_calc[i], t2 = table.t_calc[i + 1];
        if (t1 == t2) continue;
        const __float128 u1 = table.u[i], u2 = table.u[i + 1];
        const __float128 h = (t2 - t1) / 2;
        const __float128 x = w * h;
        const __float128 a = (u1 + u2) * h * (x == 0 ? 1 : sinq(x) / x);
        const __float128 b = (u2 - u1) * h * Ramp(x);
        __float128 s, c;
        sincosq(w * ((t1 + t2) / 2), &s, &c);
        // (c - j s) (a - j b) = (c a - s b) - j (s a + c b)
        re += c * a - s * b;
        im -= s * a + c * b;
    }
    return {static_cast<double>(re), static_cast<double>(im)};
}

// How far a value may miss at grid point k: 1e-13 of the table's largest magnitude on the grid.
double Tolerance(const SupportTable& table)
{
    double largest = 0;
    for (int k = 1; k <= n_omega; ++k) largest = std::max(largest, std::abs(Reference(table, Omega_of_k(k))));
    return 1e-13 * largest;
}

// A part is +0 where the true value is clearly below the spectrum's zero clamp (relative to its
// largest magnitude), the value where it is clearly above; in between either is right.
void Expect_part(long double got, double expected, double tol, long double clamp, const char* what, int k)
{
    const double below = static_cast<double>(clamp);
    if (std::fabs(expected) < below - tol) {
        EXPECT_EQ(got, 0.0L) << what << " k=" << k;
        EXPECT_FALSE(std::signbit(got)) << what << " k=" << k;
    } else if (std::fabs(expected) > below + tol) {
        EXPECT_NEAR(static_cast<double>(got), expected, tol) << what << " k=" << k;
    }
}

TEST(ComputeSpectrum, GridEndsAndStep)
{
    const long double step = 12 * pi / 999;
    EXPECT_NEAR(static_cast<double>(Omega_of_k(1)), static_cast<double>(-2 * pi + step), 1e-15);
    EXPECT_NEAR(static_cast<double>(Omega_of_k(999)), static_cast<double>(10 * pi), 1e-15);
    EXPECT_LT(Omega_of_k(166), 0.0L);
    EXPECT_GT(Omega_of_k(167), 0.0L);
    EXPECT_NEAR(static_cast<double>(Omega_of_k(167)), 6 * M_PI / 999, 1e-15);
}

// The grid's order of operations, bit for bit: step = (omega_max - omega_min) / 999 first,
// then step * k + omega_min, each rounded to the 64-bit significand. The expected values were
// worked out in exact rational arithmetic with that rounding (ties to even), independently of
// this code. Taking the product first ((omega_max - omega_min) * k / 999) changes 235 of the
// 1000 values by one unit in the last place, among them k = 48, 49, 57, 994 and 996.
TEST(ComputeSpectrum, GridIsStepTimesKPlusOmegaMinBitForBit)
{
    const struct {
        int k;
        long double omega;
    } pinned[] = {
        {1, -0xc7dab6b9c1e1984cp-61L},
        {48, -0x8f191f103810e678p-61L},
        {49, -0x8de3fb27d889bc8fp-61L},
        {57, -0x843adbe4dc506d46p-61L},
        {166, -0x9a91f42fc394f400p-69L},
        {167, 0x9a91f42fc394f500p-69L},
        {500, 0xc95d239c394a8cb0p-60L},
        {994, 0xf9d164683259fe5fp-59L},
        {996, 0xfa6bf65c621d9355p-59L},
        {999, 0xfb53d14aa9c2f2c3p-59L},
        {1000, 0xfba11a44c1a4bd3dp-59L},
    };
    for (const auto& p : pinned) EXPECT_EQ(Omega_of_k(p.k), p.omega) << "k=" << p.k;
}

// Every predefined function at every grid point against the quadruple-precision reference.
TEST(ComputeSpectrum, AllPredefinedFunctionsMatchTheReference)
{
    for (unsigned f = 0; f < predefined_count; ++f) {
        SCOPED_TRACE(::testing::Message() << "function " << f + 1);
        const SupportTable table = Predefined(f);
        const auto s = Spectrum_of(table);
        const double tol = Tolerance(table);
        for (int k = 1; k <= n_omega; ++k) {
            const std::complex<double> ref = Reference(table, Omega_of_k(k));
            Expect_part(s->U_re[k], ref.real(), tol, s->U_zero, "re", k);
            Expect_part(s->U_im[k], ref.imag(), tol, s->U_zero, "im", k);
        }
    }
}

// The transforms with a simple closed form, at every one of the 1000 grid points.
TEST(ComputeSpectrum, EvenRectangle)
{
    const auto s = Spectrum_of(Predefined(0));
    long double largest = 0;
    for (int k = 1; k <= n_omega; ++k) {
        const long double w = Omega_of_k(k);
        const double tol = (k == 166 || k == 167) ? 1e-4 : 1e-5;
        EXPECT_NEAR(static_cast<double>(s->U_re[k]), static_cast<double>(2 * std::sin(w) / w), tol)
            << k;
        EXPECT_EQ(s->U_im[k], 0.0L) << k;
        const long double expected_phi = s->U_re[k] < 0 ? 180.0L : 0.0L;
        EXPECT_EQ(s->U_phi[k], expected_phi) << k;
        largest = std::max(largest, std::hypot(s->U_re[k], s->U_im[k]));
    }
    for (int k : {333, 666, 999}) EXPECT_EQ(s->U_re[k], 0.0L) << k;
    EXPECT_NEAR(static_cast<double>(s->U_abs_max), 1.99989, 1e-5);
    EXPECT_TRUE(s->U_abs[166] == 1.0L || s->U_abs[167] == 1.0L);
    EXPECT_NEAR(static_cast<double>(s->U_range), 2.0, 2e-4);
}

TEST(ComputeSpectrum, OddRectangle)
{
    const auto s = Spectrum_of(Table_of({-1, -1, 0, 0, 1, 1}, {0, -1, -1, 1, 1, 0}));
    for (int k = 1; k <= n_omega; ++k) {
        const long double w = Omega_of_k(k);
        EXPECT_EQ(s->U_re[k], 0.0L) << k;
        const double tol = (k == 166 || k == 167) ? 1e-4 : 1e-5;
        Expect_part(s->U_im[k], static_cast<double>(-2 * (1 - std::cos(w)) / w), tol, s->U_zero, "im", k);
        if (s->U_im[k] != 0) {
            EXPECT_EQ(s->U_phi[k], w < 0 ? 90.0L : -90.0L) << k;
        } else {
            EXPECT_EQ(s->U_phi[k], 0.0L) << k;
        }
    }
    for (int k : {333, 666, 999}) EXPECT_EQ(s->U_im[k], 0.0L) << k;
}

TEST(ComputeSpectrum, EvenTriangle)
{
    const auto s = Spectrum_of(Predefined(9));
    for (int k = 1; k <= n_omega; ++k) {
        const long double w = Omega_of_k(k);
        Expect_part(s->U_re[k], static_cast<double>(2 * (1 - std::cos(w)) / (w * w)), 1e-12, s->U_zero, "re",
                    k);
        EXPECT_EQ(s->U_im[k], 0.0L) << k;
    }
}

TEST(ComputeSpectrum, RectangleFromZeroToOneIsShifted)
{
    const auto s = Spectrum_of(Predefined(12));
    for (int k = 1; k <= n_omega; ++k) {
        const long double w = Omega_of_k(k);
        const double tol = (k == 166 || k == 167) ? 1e-4 : 1e-5;
        // e^(-j w/2) * 2 sin(w/2)/w
        Expect_part(s->U_re[k], static_cast<double>(std::sin(w) / w), tol, s->U_zero, "re", k);
        Expect_part(s->U_im[k], static_cast<double>(-(1 - std::cos(w)) / w), tol, s->U_zero, "im", k);
        const long double magnitude = std::fabs(2 * std::sin(w / 2) / w);
        if (std::fabs(s->U_re[k]) > 1e-3L && std::fabs(s->U_im[k]) > 1e-3L) {
            long double phi = -90 * w / pi + (std::sin(w / 2) / w < 0 ? 180 : 0);
            while (phi > 180) phi -= 360;
            while (phi < -180) phi += 360;
            EXPECT_NEAR(static_cast<double>(s->U_phi[k]), static_cast<double>(phi), 1e-3) << k;
        }
        EXPECT_NEAR(static_cast<double>(s->U_abs[k] * s->U_abs_max), static_cast<double>(magnitude),
                    tol)
            << k;
    }
}

// The integral of |U(t)|, in quadruple precision: no |U(f)| can exceed it.
double Absolute_area(const SupportTable& table)
{
    __float128 area = 0;
    for (int i = 1; i < table.nstuetz; ++i) {
        const __float128 w = static_cast<__float128>(table.t_calc[i + 1]) - table.t_calc[i];
        const __float128 u1 = table.u[i], u2 = table.u[i + 1];
        if ((u1 >= 0 && u2 >= 0) || (u1 <= 0 && u2 <= 0)) {
            area += fabsq(u1 + u2) / 2 * w;
        } else {
            area += (u1 * u1 + u2 * u2) / (2 * fabsq(u2 - u1)) * w;  // two triangles
        }
    }
    return static_cast<double>(area);
}

// A rectangle of 1 V from -width/2 to +width/2, as typed: two vertical edges.
SupportTable Rectangle(long double width)
{
    return Table_of({-width / 2, -width / 2, width / 2, width / 2}, {0, 1, 1, 0});
}

// A table of the points (t[i], u[i]) from two lists.
SupportTable Table_of_points(const std::vector<std::pair<long double, long double>>& points)
{
    std::vector<long double> t, u;
    for (const auto& [time, voltage] : points) {
        t.push_back(time);
        u.push_back(voltage);
    }
    return Table_of(t, u);
}

// A steep zigzag of count points, from start on, each segment 8 to 10 ms long, voltages up to
// +-1 V between 0 V at both ends: near 0 Hz the closed form of such segments divides large,
// nearly equal cosine differences by omega^2.
SupportTable Steep_zigzag(std::mt19937& rng, int count, long double start)
{
    std::uniform_real_distribution<double> length(0.008, 0.010);
    std::uniform_real_distribution<double> voltage(0.5, 1.0);
    std::vector<long double> t, u;
    long double time = start;
    for (int i = 0; i < count; ++i) {
        t.push_back(time);
        const long double sign = i % 2 == 0 ? 1 : -1;
        u.push_back(i == 0 || i == count - 1 ? 0.0L : sign * static_cast<long double>(voltage(rng)));
        time += static_cast<long double>(length(rng));
    }
    return Table_of(t, u);
}

// Every grid value of pulses with jumps, narrow rectangles, steep typed segments (also near
// 0 Hz) and pulses of microvolts or microseconds lies within 1e-13 of |U max| of the true
// transform, and |U max| never exceeds the pulse's absolute area.
TEST(ComputeSpectrum, ShortSegmentsAndJumpsAccurateToRounding)
{
    std::vector<SupportTable> tables;
    for (unsigned f = 0; f < predefined_count; ++f) tables.push_back(Predefined(f));
    for (long double width : {1e-5L, 1e-4L, 1e-3L, 2e-3L, 0.01L, 0.1L, 0.5L, 2.0L}) {
        tables.push_back(Rectangle(width));
    }
    tables.push_back(Table_of({-0.5L, -0.49999L, 0.3L, 0.30001L}, {0, 1, -0.2L, 0}));
    tables.push_back(Table_of({-0.002L, 0, 0.003L}, {0, 1, 0}));
    tables.push_back(Table_of({-1, -0.001L, 0, 0.007L, 0.0075L, 1}, {0, 0, 1, 0.5L, -1, 0}));
    tables.push_back(Table_of({0.9L, 0.9L, 0.95L, 1}, {0, -1, 0.25L, 0}));
    std::mt19937 rng(20261217);
    for (int r = 0; r < 12; ++r) tables.push_back(Random_plausible_table(rng));
    // Steep segments of 8 to 10 ms near 0 Hz, the first as typed.
    tables.push_back(Table_of_points(
        {{0.8461L, 0}, {0.8542L, 0.791L}, {0.8623L, -0.927L}, {0.8704L, 0.916L}, {0.8785L, -0.911L}, {0.8866L, 0.508L}, {0.8947L, -0.923L}, {0.9028L, 0.851L}, {0.9109L, -0.799L}, {0.9190L, 0.908L}, {0.9271L, -0.957L}, {0.9352L, 0.864L}, {0.9433L, -0.849L}, {0.9514L, 0.989L}, {0.9595L, -0.854L}, {0.9676L, 0.829L}, {0.9757L, -0.617L}, {0.9838L, 0.543L}, {0.9919L, -0.515L}, {1.0000L, 0}}));
    for (int count : {5, 12, 20}) tables.push_back(Steep_zigzag(rng, count, -0.3L));
    // Small pulses: 2 us of 1 V, a triangle of 1 uV, 10 uV for 1 s, and a jagged microvolt one.
    tables.push_back(Rectangle(2e-6L));
    tables.push_back(Table_of({-1, 0, 1}, {0, 1e-6L, 0}));
    tables.push_back(Table_of({-0.5L, -0.5L, 0.5L, 0.5L}, {0, 1e-5L, 1e-5L, 0}));
    tables.push_back(Table_of({-0.2L, -0.1L, -0.1L, 0.35L, 0.4L}, {0, 1e-6L, -0.5e-6L, 0.7e-6L, 0}));

    for (std::size_t n = 0; n < tables.size(); ++n) {
        SCOPED_TRACE(::testing::Message() << "table " << n);
        const SupportTable& table = tables[n];
        std::vector<std::complex<double>> ref(n_omega + 1);
        double ref_max = 0;
        for (int k = 1; k <= n_omega; ++k) {
            ref[k] = Reference(table, Omega_of_k(k));
            ref_max = std::max(ref_max, std::abs(ref[k]));
        }
        const double tol = 1e-13 * ref_max;
        const auto lin = Spectrum_of(table, true);
        const auto db = Spectrum_of(table, false);
        EXPECT_NEAR(static_cast<double>(lin->U_abs_max), ref_max, tol);
        EXPECT_LE(static_cast<double>(lin->U_abs_max), Absolute_area(table) * (1 + 1e-15));
        for (int k = 1; k <= n_omega; ++k) {
            Expect_part(lin->U_re[k], ref[k].real(), tol, lin->U_zero, "re", k);
            Expect_part(lin->U_im[k], ref[k].imag(), tol, lin->U_zero, "im", k);
            EXPECT_NEAR(static_cast<double>(lin->U_abs[k] * lin->U_abs_max), std::abs(ref[k]), tol)
                << "abs k=" << k;
            // The level in dB below the peak, where it lies above the floor: 1e-13 of the peak is
            // at most 1e-9 dB there.
            const double level = 20 * std::log10(std::abs(ref[k]) / ref_max);
            if (level > db_floor + 1e-9) {
                EXPECT_NEAR(static_cast<double>(db->U_abs[k]), level, 1e-9) << "dB k=" << k;
            }
        }
    }
}

// Where every segment is long enough for the closed form (|omega| times its half length at
// least 0.125), sharing sin and cos between neighbouring segments must not change a single
// bit: compare with the four terms evaluated per segment exactly as written.
TEST(ComputeSpectrum, BitIdenticalToTheTermsAsWritten)
{
    for (unsigned f : {4u, 8u, 9u, 13u}) {
        const SupportTable table = Predefined(f);
        const auto s = Spectrum_of(table);
        const int n = table.nstuetz;
        int compared = 0;
        for (int k = 1; k <= n_omega; k += 37) {
            const long double w = Omega_of_k(k);
            bool closed_form = true;
            for (int i = 1; i <= n - 1; ++i) {
                closed_form = closed_form &&
                              (table.t_calc[i + 1] - table.t_calc[i]) / 2 * std::fabs(w) >= 0.125L;
            }
            if (!closed_form) continue;
            ++compared;
            long double re = 0, im = 0;
            for (int i = 1; i <= n - 1; ++i) {
                const long double t1 = table.t_calc[i], t2 = table.t_calc[i + 1];
                const long double m = (table.u[i + 1] - table.u[i]) / (t2 - t1);
                const long double b = table.u[i] - m * t1;
                re += (std::sin(w * t2) - std::sin(w * t1)) * (b / w);
                im += (std::cos(w * t2) - std::cos(w * t1)) * (b / w);
                re += ((std::cos(w * t2) - std::cos(w * t1)) + std::sin(w * t2) * (w * t2) -
                       std::sin(w * t1) * (w * t1)) *
                      (m / (w * w));
                im += ((std::sin(w * t1) - std::sin(w * t2)) + std::cos(w * t2) * (w * t2) -
                       std::cos(w * t1) * (w * t1)) *
                      (m / (w * w));
            }
            if (std::fabs(re) < s->U_zero) re = 0;
            if (std::fabs(im) < s->U_zero) im = 0;
            EXPECT_EQ(s->U_re[k], re) << "function " << f + 1 << " k=" << k;
            EXPECT_EQ(s->U_im[k], im) << "function " << f + 1 << " k=" << k;
        }
        EXPECT_GE(compared, 20) << "function " << f + 1;
    }
}

TEST(ComputeSpectrum, Properties)
{
    const SupportTable table = Predefined(8);
    const auto s = Spectrum_of(table);
    // A time shift leaves the magnitude unchanged.
    SupportTable shifted = table;
    for (int i = 1; i <= shifted.nstuetz; ++i) shifted.t_calc[i] += 0.25L;
    const auto t = Spectrum_of(shifted);
    for (int k = 1; k <= n_omega; ++k) {
        EXPECT_NEAR(static_cast<double>(s->U_abs[k]), static_cast<double>(t->U_abs[k]), 1e-9) << k;
    }
}

TEST(ComputeSpectrum, ScalesAndPhaseRange)
{
    for (unsigned f = 0; f < predefined_count; ++f) {
        SCOPED_TRACE(f + 1);
        const SupportTable table = Predefined(f);
        const auto lin = Spectrum_of(table, true);
        const auto db = Spectrum_of(table, false);
        long double lin_top = 0, db_top = -1000;
        for (int k = 1; k <= n_omega; ++k) {
            EXPECT_GE(lin->U_abs[k], 0.0L);
            EXPECT_LE(lin->U_abs[k], 1.0L);
            EXPECT_GE(db->U_abs[k], -60.0L);
            EXPECT_LE(db->U_abs[k], 0.0L);
            EXPECT_GE(lin->U_phi[k], -180.0L);
            EXPECT_LE(lin->U_phi[k], 180.0L);
            EXPECT_LE(std::fabs(lin->U_re[k]), lin->U_range);
            EXPECT_LE(std::fabs(lin->U_im[k]), lin->U_range);
            lin_top = std::max(lin_top, lin->U_abs[k]);
            db_top = std::max(db_top, db->U_abs[k]);
        }
        EXPECT_EQ(lin_top, 1.0L);
        EXPECT_EQ(db_top, 0.0L);
        // Both scale values name the same largest magnitude.
        EXPECT_NEAR(static_cast<double>(std::pow(10.0L, db->U_abs_max / 20)),
                    static_cast<double>(lin->U_abs_max), 1e-12);
    }
}

// A pulse of microvolts has the spectrum of its full-size copy scaled down: the same parts
// times the factor (none written as 0 that is not 0 there), the same phase, the same shape in
// dB down to the -60 dB floor and a range that scales with it. Even and odd pulses keep their
// exact zeros.
TEST(ComputeSpectrum, SmallPulseHasTheScaledSpectrum)
{
    for (unsigned f : {0u, 1u, 4u, 12u, 14u}) {
        const SupportTable big = Predefined(f);
        const auto big_lin = Spectrum_of(big, true);
        const auto big_db = Spectrum_of(big, false);
        for (long double factor : {1e-5L, 1e-6L, 1e-9L}) {
            SCOPED_TRACE(::testing::Message() << "function " << f + 1 << " times " << static_cast<double>(factor));
            SupportTable small = big;
            for (int i = 1; i <= small.nstuetz; ++i) small.u[i] *= factor;
            const auto lin = Spectrum_of(small, true);
            const auto db = Spectrum_of(small, false);
            const long double tol = 1e-13L * factor * big_lin->U_abs_max;
            EXPECT_NEAR(lin->U_abs_max, factor * big_lin->U_abs_max, tol);
            EXPECT_NEAR(lin->U_range, factor * big_lin->U_range, tol);
            EXPECT_NEAR(db->U_abs_max, big_db->U_abs_max + 20 * std::log10(factor), 1e-9L);
            for (int k = 1; k <= n_omega; ++k) {
                for (const auto& [got, full, what] :
                     {std::tuple{lin->U_re[k], big_lin->U_re[k], "re"}, std::tuple{lin->U_im[k], big_lin->U_im[k], "im"}}) {
                    if (full == 0) {
                        EXPECT_EQ(got, 0.0L) << what << " k=" << k;
                    } else {
                        EXPECT_NEAR(got, factor * full, tol) << what << " k=" << k;
                    }
                }
                // Away from the clamp's edge the phase is the same.
                const auto clear = [&](long double v) { return v == 0 || std::fabs(v) > 1e-12L * big_lin->U_abs_max; };
                if (clear(big_lin->U_re[k]) && clear(big_lin->U_im[k])) {
                    EXPECT_NEAR(lin->U_phi[k], big_lin->U_phi[k], 1e-9L) << "phi k=" << k;
                }
                EXPECT_NEAR(lin->U_abs[k], big_lin->U_abs[k], 1e-12L) << "abs k=" << k;
                EXPECT_NEAR(db->U_abs[k], big_db->U_abs[k], 1e-9L) << "dB k=" << k;
            }
        }
    }
}

TEST(ComputeSpectrum, NoSegmentsGiveTheFloors)
{
    const SupportTable tables[] = {SupportTable(), Table_of({0.5L}, {0}), Table_of({-1, 1}, {0, 0})};
    for (const SupportTable& table : tables) {
        SCOPED_TRACE(table.nstuetz);
        const auto lin = Spectrum_of(table, true);
        const auto db = Spectrum_of(table, false);
        EXPECT_EQ(lin->U_abs_max, 1e-10L);
        EXPECT_EQ(lin->U_range, 1e-6L);
        // The run-time library's 20 log10(1e-6) lies one ulp below -120; volatile keeps the
        // compiler from folding it to the correctly rounded value.
        volatile long double floor_magnitude = 1e-6L;
        EXPECT_EQ(db->U_abs_max, 20 * std::log10(static_cast<long double>(floor_magnitude)));
        for (int k = 1; k <= n_omega; ++k) {
            EXPECT_EQ(lin->U_re[k], 0.0L);
            EXPECT_EQ(lin->U_im[k], 0.0L);
            EXPECT_EQ(lin->U_phi[k], 0.0L);
            EXPECT_EQ(lin->U_abs[k], 0.0L);
            EXPECT_EQ(db->U_abs[k], 0.0L);
        }
    }
}

TEST(ComputeSpectrum, ZeroLengthSegmentIsSkipped)
{
    // Three equal times make a zero-length segment in t_calc; it adds nothing.
    const SupportTable triple = Table_of({-1, 0, 0, 0, 1}, {0, 1, 0.5L, 1, 0});
    ASSERT_EQ(triple.t_calc[2], triple.t_calc[3]);
    const auto s = Spectrum_of(triple);
    const double tol = Tolerance(triple);
    for (int k = 1; k <= n_omega; ++k) {
        ASSERT_TRUE(std::isfinite(s->U_re[k]) && std::isfinite(s->U_im[k])) << k;
        const std::complex<double> ref = Reference(triple, Omega_of_k(k));
        Expect_part(s->U_re[k], ref.real(), tol, s->U_zero, "re", k);
        Expect_part(s->U_im[k], ref.imag(), tol, s->U_zero, "im", k);
    }
}

}  // namespace

namespace {

// Every array and scale value the same, bit for bit.
void Expect_same_bits(const Spectrum& a, const Spectrum& b)
{
    EXPECT_EQ(std::memcmp(&a.U_abs_max, &b.U_abs_max, 10), 0);
    EXPECT_EQ(std::memcmp(&a.U_range, &b.U_range, 10), 0);
    for (int k = 1; k <= n_omega; ++k) {
        ASSERT_EQ(std::memcmp(&a.U_re[k], &b.U_re[k], 10), 0) << "re k=" << k;
        ASSERT_EQ(std::memcmp(&a.U_im[k], &b.U_im[k], 10), 0) << "im k=" << k;
        ASSERT_EQ(std::memcmp(&a.U_abs[k], &b.U_abs[k], 10), 0) << "abs k=" << k;
        ASSERT_EQ(std::memcmp(&a.U_phi[k], &b.U_phi[k], 10), 0) << "phi k=" << k;
    }
}

// One random change of the kind the window makes: a point dragged (its time and voltage), a
// voltage typed, a point inserted or deleted, or another table altogether (a function picked,
// an undo). Keeps the times ascending.
void Random_change(SupportTable& table, std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> hundredths(-100, 100);
    const int n = table.nstuetz;
    const auto inner = [&] { return std::uniform_int_distribution<int>(2, n - 1)(rng); };
    switch (n > 2 ? kind(rng) : 5) {
    case 0:
    case 1: {  // drag: a new time between the neighbours, a new voltage
        const int i = inner();
        std::uniform_real_distribution<long double> between(table.t[i - 1], table.t[i + 1]);
        table.t[i] = between(rng);
        table.u[i] = hundredths(rng) / 100.0L;
        break;
    }
    case 2:  // a typed voltage
        table.u[inner()] = hundredths(rng) / 100.0L;
        break;
    case 3:  // insert after point i, halfway
        if (n < max_points) {
            const int i = inner() - 1;
            for (int j = n; j > i; --j) {
                table.t[j + 1] = table.t[j];
                table.u[j + 1] = table.u[j];
            }
            table.t[i + 1] = (table.t[i] + table.t[i + 2]) / 2;
            table.u[i + 1] = hundredths(rng) / 100.0L;
            table.nstuetz = n + 1;
        }
        break;
    case 4: {  // delete an inner point
        const int i = inner();
        for (int j = i; j < n; ++j) {
            table.t[j] = table.t[j + 1];
            table.u[j] = table.u[j + 1];
        }
        table.nstuetz = n - 1;
        break;
    }
    default: {  // another table
        std::uniform_int_distribution<unsigned> function(0, predefined_count - 1);
        if (std::bernoulli_distribution(0.5)(rng)) {
            table = Predefined(function(rng));
        } else {
            table = Random_plausible_table(rng);
        }
    }
    }
    Derive_t_calc(table);
}

}  // namespace

// The cache of sines and cosines changes no bit, over long random edit sequences on both
// scales, on one thread and on all cores, computed at once or in the background while the
// caller works (as the window draws meanwhile); a drag recomputes one time, a typed voltage none.
TEST(SpectrumCache, BitIdenticalToTheFullComputation)
{
    GridWorkers reference(1);
    GridWorkers one_thread(1);
    GridWorkers all_cores(2);
    const auto cache = std::make_unique<SpectrumCache>();
    std::mt19937 rng(1712);
    SupportTable table = Predefined(14);
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        Random_change(table, rng);
        const bool linear = step % 3 != 0;
        Spectrum full;
        Spectrum cached;
        GridWorkers& workers = step % 2 == 0 ? one_thread : all_cores;
        if (step % 4 < 2) {
            Compute_spectrum(table, linear, full, reference);
            Compute_spectrum(table, linear, cached, workers, *cache);
        } else {
            SpectrumInBackground computing(table, linear, cached, *cache, workers);
            // Meanwhile the caller reads the same table.
            Compute_spectrum(table, linear, full, reference);
            computing.Finish();
        }
        Expect_same_bits(full, cached);
        if (HasFatalFailure()) return;
    }
}

TEST(SpectrumCache, RecomputesOnlyTheTimesThatChanged)
{
    const auto cache = std::make_unique<SpectrumCache>();
    Spectrum s;
    SupportTable table = Predefined(10);  // 17 points, no two times equal
    Compute_spectrum(table, true, s, *cache);
    EXPECT_EQ(cache->recomputed, table.nstuetz);
    table.u[5] = 0.25L;  // a typed voltage
    Derive_t_calc(table);
    Compute_spectrum(table, true, s, *cache);
    EXPECT_EQ(cache->recomputed, 0);
    table.t[5] = -0.45L;  // a dragged point
    Derive_t_calc(table);
    Compute_spectrum(table, false, s, *cache);
    EXPECT_EQ(cache->recomputed, 1);
    for (int j = 9; j < table.nstuetz; ++j) {  // point 9 deleted: the others move down a row
        table.t[j] = table.t[j + 1];
        table.u[j] = table.u[j + 1];
    }
    --table.nstuetz;
    Derive_t_calc(table);
    Compute_spectrum(table, true, s, *cache);
    EXPECT_EQ(cache->recomputed, 0);
}
