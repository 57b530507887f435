// SPDX-License-Identifier: GPL-3.0-or-later
// The areas under U_g(t) cos(wt) and -U_u(t) sin(wt), integrated numerically, are the real and
// imaginary part of the closed-form spectrum.
#include "spectrum/product_areas.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "spectrum/spectrum.h"
#include "tests/table_of.h"

namespace {

// Compute_spectrum shows parts below its zero clamp as +0.
long double Clamped(long double v, const Spectrum& spectrum)
{
    return std::fabs(v) < spectrum.U_zero ? 0.0L : v;
}

// How far Compute_spectrum's closed form may stray by rounding alone: it divides each segment's
// slope by omega^2 and multiplies it by differences of sines and cosines that nearly cancel, so
// the steep segments of a jump (slope about 1/t_split) lose eps * |slope| / omega^2. Without
// jumps this is far below 1e-9 V s; with jumps it reaches 1e-5 V s next to 0 Hz.
long double Closed_form_rounding(const SupportTable& table, long double omega)
{
    long double slopes = 0.0L;
    for (int i = 1; i < table.nstuetz; ++i) {
        const long double dt = table.t_calc[i + 1] - table.t_calc[i];
        if (dt != 0.0L) slopes += std::fabs((table.u[i + 1] - table.u[i]) / dt);
    }
    return 8 * std::ldexp(1.0L, -64) * slopes / (omega * omega);
}

// The numerically integrated products agree with the spectrum to 1e-9 V s, plus the closed
// form's own rounding where the table has jumps.
void Expect_areas_match(const SupportTable& table)
{
    Spectrum spectrum;
    Compute_spectrum(table, true, spectrum);
    for (const int k : {1, 2, 167, 168, 300, 333, 500, 731, 999, 1000}) {
        SCOPED_TRACE(k);
        const long double omega = Omega_of_k(k);
        const ProductAreas areas = Product_areas(table, omega);
        const double tolerance = static_cast<double>(1e-9L + Closed_form_rounding(table, omega));
        EXPECT_NEAR(static_cast<double>(Clamped(areas.re, spectrum) - spectrum.U_re[k]), 0.0, tolerance);
        EXPECT_NEAR(static_cast<double>(Clamped(areas.im, spectrum) - spectrum.U_im[k]), 0.0, tolerance);
    }
}

TEST(ReImProducts, AreasAreTheSpectrumOfEveryPredefinedFunction)
{
    for (unsigned f = 0; f < predefined_count; ++f) {
        SCOPED_TRACE(f + 1);
        SupportTable table;
        Load_signal(table, f);
        Expect_areas_match(table);
    }
}

TEST(ReImProducts, AreasAreTheSpectrumOfTablesWithAndWithoutJumps)
{
    struct Case {
        std::vector<long double> t;
        std::vector<long double> u;
    };
    const Case cases[] = {
        {{-0.9L, 0.05L, 0.9L}, {0.0L, 0.37L, 0.0L}},                           // triangle
        {{-1.0L, -0.2L, 0.3L, 0.8L}, {0.0L, -0.6L, 0.9L, 0.0L}},               // no jump
        {{-0.3L, -0.3L, 0.7L, 0.7L}, {0.0L, 0.8L, 0.8L, 0.0L}},                // shifted box
        {{-1.0L, -0.5L, -0.5L, 0.2L, 0.2L, 1.0L}, {0.0L, 0.6L, -0.4L, 1.0L, -1.0L, 0.0L}},
        {{0.0L, 0.0L, 1.0L}, {0.0L, 1.0L, 0.0L}},                              // jump at 0 s
        {{-1.0L, 1.0L}, {0.0L, 0.0L}},                                         // nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t.size());
        Expect_areas_match(Table_of(c.t, c.u));
    }
}

// Where the closed form is ill-conditioned, the areas still match the exact transform of the
// box of function 1 (2 sin(omega) / omega, the jumps' 2e-12 s ramps aside).
TEST(ReImProducts, AreasOfTheBoxAreExactNextToZeroHertz)
{
    SupportTable table;
    Load_signal(table, 0);
    for (const int k : {166, 167, 168, 170, 200}) {
        const long double omega = Omega_of_k(k);
        const ProductAreas areas = Product_areas(table, omega);
        EXPECT_NEAR(static_cast<double>(areas.re - 2 * std::sin(omega) / omega), 0.0, 1e-11) << k;
        EXPECT_NEAR(static_cast<double>(areas.im), 0.0, 1e-15) << k;
    }
}

}  // namespace
