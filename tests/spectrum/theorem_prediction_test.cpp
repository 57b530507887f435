// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/theorem_prediction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <quadmath.h>

#include <gtest/gtest.h>

#include "spectrum/transform_values.h"
#include "tests/random_table.h"
#include "tests/table_of.h"

namespace {

using K = TableOperationKind;

SupportTable Predefined(unsigned k)
{
    SupportTable table;
    Load_signal(table, k);
    return table;
}

SupportTable Applied(SupportTable table, TableOperation op)
{
    const auto refusal = Apply_operation(table, op);
    EXPECT_FALSE(refusal.has_value()) << *refusal;
    return table;
}

// The largest |U| a table can have: the integral of |U(t)|, bounded by the segments' areas.
long double Area_bound(const SupportTable& table)
{
    long double sum = 0;
    for (int i = 1; i < table.nstuetz; ++i) {
        sum += (std::fabs(table.u[i]) + std::fabs(table.u[i + 1])) / 2 *
               (table.t_calc[i + 1] - table.t_calc[i]);
    }
    return sum;
}

// How far the extended evaluation at omega may miss, in V s: a few units in the last place of
// the area, and on a segment integrated in closed form (|omega| times its half length at least
// 0.125) the rounding of its sines and cosines, which the closed form divides by omega
// (intercept) and omega^2 (slope); the intercept grows with the distance from t = 0.
long double Tolerance(const SupportTable& table, long double omega)
{
    constexpr long double ulp = 0x1p-63L;
    long double bound = 8 * ulp * Area_bound(table);
    const long double w = std::fabs(omega);
    for (int i = 1; i < table.nstuetz; ++i) {
        const long double t1 = table.t_calc[i], t2 = table.t_calc[i + 1];
        if ((t2 - t1) / 2 * w < 0.125L) continue;
        const long double m = (table.u[i + 1] - table.u[i]) / (t2 - t1);
        const long double b = table.u[i] - m * t1;
        const long double reach = 1 + w * std::fmax(std::fabs(t1), std::fabs(t2));
        bound += 16 * ulp * reach * (std::fabs(m) / (w * w) + std::fabs(b) / w);
    }
    return bound;
}

struct QuadComplex {
    __float128 re = 0;
    __float128 im = 0;
};

// U(w) in quadruple precision, segment by segment around each midpoint t0 with half length h:
// exp(-j w t0) (u0 2 sin(wh) / w - j m 2 (sin(wh) - wh cos(wh)) / w^2), u0 the midpoint's
// voltage and m the slope; sin(x) / x and (sin(x) - x cos(x)) / x^2 by their series where x is
// small. No division by a small w is left, so the jumps' 4e-12 s ramps and w near 0 are exact
// too.
QuadComplex Quad_transform(const SupportTable& table, __float128 w)
{
    QuadComplex sum;
    for (int i = 1; i < table.nstuetz; ++i) {
        const __float128 t1 = table.t_calc[i], t2 = table.t_calc[i + 1];
        if (t1 == t2) continue;
        const __float128 u1 = table.u[i], u2 = table.u[i + 1];
        const __float128 h = (t2 - t1) / 2, t0 = (t1 + t2) / 2;
        const __float128 x = w * h;
        __float128 sinc = 0, ramp = 0;  // sin(x) / x and (sin(x) - x cos(x)) / x^2
        if (fabsq(x) < static_cast<__float128>(0.25)) {
            __float128 term = 1;  // (-1)^n x^(2n) / (2n + 1)!
            for (int n = 0; n < 30; ++n) {
                sinc += term;
                ramp += term * x / (2 * n + 3);  // (-1)^n 2(n+1) x^(2n+1) / (2n+3)!
                term *= -x * x / ((2 * n + 2) * (2 * n + 3));
            }
        } else {
            sinc = sinq(x) / x;
            ramp = (sinq(x) - x * cosq(x)) / (x * x);
        }
        const __float128 area = (u1 + u2) * h * sinc;    // u0 2h sinc(x)
        const __float128 moment = (u2 - u1) * h * ramp;  // 2 m h^2 ramp(x)
        __float128 s, c;
        sincosq(w * t0, &s, &c);
        // exp(-j w t0) (area - j moment) = (c area - s moment) - j (s area + c moment)
        sum.re += c * area - s * moment;
        sum.im -= s * area + c * moment;
    }
    return sum;
}

long double Distance(std::complex<long double> got, const QuadComplex& want)
{
    return static_cast<long double>(
        hypotq(static_cast<__float128>(got.real()) - want.re, static_cast<__float128>(got.imag()) - want.im));
}

// Tables of every kind: the fifteen pulses and random ones.
std::vector<SupportTable> Sample_tables(int random_count)
{
    std::vector<SupportTable> tables;
    for (unsigned k = 0; k < predefined_count; ++k) tables.push_back(Predefined(k));
    std::mt19937 rng(1712);
    for (int i = 0; i < random_count; ++i) tables.push_back(Random_plausible_table(rng));
    return tables;
}

// The extended evaluation against quadruple precision at frequencies off the grid: near 0,
// between grid points, far above the grid (a stretched pulse's a f) and negative.
TEST(TransformAt, MatchesQuadruplePrecisionOffTheGrid)
{
    const long double omegas[] = {1e-9L, -3e-4L, 0.0123L, -0.5L, 1.0L / 3, 2.71828L, -7.77L,
                                  31.5L, 100.3L, -987.6L, 1e4L};
    for (const SupportTable& table : Sample_tables(40)) {
        for (const long double omega : omegas) {
            SCOPED_TRACE(static_cast<double>(omega));
            const QuadComplex want = Quad_transform(table, omega);
            EXPECT_LE(Distance(Transform_at(table, omega), want), Tolerance(table, omega));
        }
    }
}

// Transform_on_grid at scaled grids against quadruple precision (every point around 0 Hz, where
// sin and cos switch to sincosl, every seventh elsewhere), on the tables with their 4e-12 s
// ramps and with true jumps, and U(-f) as the exact conjugate of U(f) at every point.
TEST(TransformOnGrid, MatchesQuadruplePrecisionAtEveryScaledPoint)
{
    auto values = std::make_unique<GridValues>();
    auto mirrored = std::make_unique<GridValues>();
    const long double factors[] = {1.0L, -1.0L, 0.37L, 2.9L, 1e-3L};
    std::vector<SupportTable> tables = Sample_tables(10);
    for (const SupportTable& table : Sample_tables(10)) tables.push_back(With_true_jumps(table));
    for (const SupportTable& table : tables) {
        for (const long double factor : factors) {
            SCOPED_TRACE(static_cast<double>(factor));
            Transform_on_grid(table, factor, *values);
            for (int k = 1; k <= n_omega; k += k > 140 && k < 200 ? 1 : 7) {
                const long double omega = factor * Omega_of_k(k);
                const QuadComplex want = Quad_transform(table, omega);
                ASSERT_LE(Distance((*values)[k], want), Tolerance(table, omega)) << "k = " << k;
            }
        }
        Transform_on_grid(table, 1.0L, *values);
        Transform_on_grid(table, -1.0L, *mirrored);
        for (int k = 1; k <= n_omega; ++k) {
            EXPECT_EQ((*mirrored)[k], std::conj((*values)[k]));
        }
    }
}

TEST(GridPhasors, MatchQuadruplePrecision)
{
    auto phasors = std::make_unique<GridValues>();
    for (const long double p : {-1.0L, 0.37L, 2e-12L, -0.9999L, 25.0L}) {
        Grid_phasors(p, *phasors);
        for (int k = 1; k <= n_omega; ++k) {
            __float128 s, c;
            sincosq(static_cast<__float128>(p) * static_cast<__float128>(Omega_of_k(k)), &s, &c);
            const QuadComplex want{c, s};
            // A few units in the last place, and the grid's own rounding (half an ulp of
            // step * k, up to 37.7) in the two grid points a phase is taken from, times p.
            EXPECT_LE(Distance((*phasors)[k], want), 4 * 0x1p-63L + 2 * std::fabs(p) * 0x1p-58L)
                << "p = " << static_cast<double>(p) << ", k = " << k;
        }
    }
}

struct TheoremCase {
    const char* what;
    std::vector<TableOperation> prepare;  // brings the pulse where the operation has room
    TableOperation op;
};

const TheoremCase theorem_cases[] = {
    {"shift", {{K::stretch, 0.5L}}, {K::shift, 0.37L}},
    {"shift back", {{K::stretch, 0.5L}}, {K::shift, -0.49L}},
    {"stretch", {{K::stretch, 0.5L}}, {K::stretch, 1.6L}},
    {"compress", {}, {K::stretch, 0.3L}},
    {"mirror", {}, {K::mirror, 0}},
    {"gain", {}, {K::gain, -0.75L}},
};

void Expect_theorem_holds(const SupportTable& before, const TableOperation& op)
{
    const SupportTable after = Applied(before, op);
    auto prediction = std::make_unique<TheoremPrediction>();
    Predict_spectrum(before, op, after, true, *prediction);
    // Both sides exact to rounding: the largest seen is 7e-18.
    EXPECT_LE(prediction->deviation, 1e-16L);

    // The dashed curves lie on the new spectrum's: the same parts wherever the clamp does not
    // decide, the magnitude in the same scale; apart by what the 4e-12 s ramps of the jumps
    // change in Compute_spectrum (about 1e-12 of the peak per jump).
    auto now = std::make_unique<Spectrum>();
    Compute_spectrum(after, true, *now);
    const long double close = 1e-9L * now->U_abs_max;
    for (int k = 1; k <= n_omega; ++k) {
        const long double re = prediction->values[k].real();
        const long double im = prediction->values[k].imag();
        if (std::fabs(re) > 2 * now->U_zero) {
            EXPECT_NEAR(prediction->spectrum.U_re[k], now->U_re[k], close);
        }
        if (std::fabs(im) > 2 * now->U_zero) {
            EXPECT_NEAR(prediction->spectrum.U_im[k], now->U_im[k], close);
        }
    }
    EXPECT_NEAR(prediction->spectrum.U_abs_max, now->U_abs_max, close);
}

TEST(PredictSpectrum, EveryTheoremHoldsOnThePredefinedPulses)
{
    for (const TheoremCase& c : theorem_cases) {
        for (unsigned k = 0; k < predefined_count; ++k) {
            SCOPED_TRACE(std::string(c.what) + ", pulse " + std::to_string(k + 1));
            SupportTable before = Predefined(k);
            for (const TableOperation& step : c.prepare) before = Applied(before, step);
            Expect_theorem_holds(before, c.op);
        }
    }
}

// Random plausible tables with random amounts that keep the pulse in range.
TEST(PredictSpectrum, EveryTheoremHoldsOnRandomTables)
{
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int run = 0; run < 40; ++run) {
        const SupportTable before = Random_plausible_table(rng);
        const int n = before.nstuetz;
        long double t_low = before.t[1], t_high = before.t[n], t_far = 0, u_far = 0;
        for (int i = 1; i <= n; ++i) {
            t_far = std::fmax(t_far, std::fabs(before.t[i]));
            u_far = std::fmax(u_far, std::fabs(before.u[i]));
        }
        if (u_far == 0) continue;
        const long double draw = static_cast<long double>(unit(rng));
        const TableOperation ops[] = {
            {K::shift, (-1 - t_low) + draw * ((1 - t_high) - (-1 - t_low))},
            {K::stretch, (0.05L + 0.95L * draw) / std::fmax(t_far, 0.05L)},
            {K::mirror, 0},
            {K::gain, (draw < 0.5L ? -1 : 1) * (0.05L + 0.95L * draw) / u_far},
        };
        for (const TableOperation& op : ops) {
            SCOPED_TRACE("run " + std::to_string(run) + ", kind " + std::to_string(static_cast<int>(op.kind)));
            Expect_theorem_holds(before, op);
        }
    }
}

TEST(PredictSpectrum, LogarithmicScaleAndTheLine)
{
    const SupportTable before = Predefined(13);
    const TableOperation op{K::shift, -0.5L};
    const SupportTable after = Applied(before, op);
    auto prediction = std::make_unique<TheoremPrediction>();
    Predict_spectrum(before, op, after, false, *prediction);
    auto now = std::make_unique<Spectrum>();
    Compute_spectrum(after, false, *now);
    EXPECT_NEAR(prediction->spectrum.U_abs_max, now->U_abs_max, 1e-12L);
    for (int k = 1; k <= n_omega; ++k) EXPECT_NEAR(prediction->spectrum.U_abs[k], now->U_abs[k], 1e-9L);
    const std::string line = Prediction_line(*prediction);
    EXPECT_EQ(line.rfind("Verschoben um \u03c4 = -0.5 s \u2013 Vorhersage (gestrichelt) nach dem "
                         "Verschiebungssatz: U(f) \u00b7 e^(-j2\u03c0f\u03c4)   gr\u00f6\u00dfte Abweichung ",
                         0),
              0u)
        << line;
    EXPECT_NE(line.find("E-0"), std::string::npos) << line;
}

// The line says what was done, with its amount as typed, and names the theorem in a sentence
// that reads right for each of them.
TEST(PredictSpectrum, TheLineNamesWhatWasDoneAndTheTheorem)
{
    const struct {
        TableOperation op;
        const char* start;
    } cases[] = {
        {{K::shift, 0.1L},
         "Verschoben um \u03c4 = 0.1 s \u2013 Vorhersage (gestrichelt) nach dem Verschiebungssatz: "
         "U(f) \u00b7 e^(-j2\u03c0f\u03c4)"},
        {{K::shift, -0.25L}, "Verschoben um \u03c4 = -0.25 s \u2013 Vorhersage (gestrichelt) nach dem Verschiebungssatz: "},
        {{K::stretch, 2}, "Gedehnt mit a = 2 \u2013 Vorhersage (gestrichelt) nach dem \u00c4hnlichkeitssatz: a \u00b7 U(a f)"},
        {{K::stretch, 0.5L}, "Gestaucht mit a = 0.5 \u2013 Vorhersage (gestrichelt) nach dem \u00c4hnlichkeitssatz: "},
        {{K::mirror, 0},
         "Gespiegelt (t \u2192 \u2212t) \u2013 Vorhersage (gestrichelt) nach dem Satz von der "
         "Zeitumkehr: U(-f) = U*(f)"},
        {{K::gain, -0.5L},
         "Spannung skaliert mit c = -0.5 \u2013 Vorhersage (gestrichelt) nach dem "
         "Linearit\u00e4tssatz: c \u00b7 U(f)"},
        {{K::gain, 0.3L}, "Spannung skaliert mit c = 0.3 \u2013 "},
    };
    // Room for each operation: a triangle from -0.25 s to +0.25 s.
    const SupportTable before = Table_of({-0.25L, 0.1L, 0.25L}, {0, 0.5L, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        auto prediction = std::make_unique<TheoremPrediction>();
        Predict_spectrum(before, c.op, Applied(before, c.op), true, *prediction);
        const std::string line = Prediction_line(*prediction);
        EXPECT_EQ(line.rfind(c.start, 0), 0u) << line;
        EXPECT_NE(line.find("   gr\u00f6\u00dfte Abweichung "), std::string::npos) << line;
    }
}

}  // namespace
