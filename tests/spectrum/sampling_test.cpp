// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/sampling.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <quadmath.h>

#include <gtest/gtest.h>

#include "signal/entry_rules.h"
#include "tests/random_table.h"
#include "tests/table_of.h"
#include "timeplot/time_geometry.h"

namespace {

using Q = __float128;
const Q pi_q = 4 * atanq(1);

SupportTable Predefined(unsigned k)
{
    SupportTable table;
    Load_signal(table, k);
    return table;
}

// The reference: the samples, their spectrum and the sinc sum in quadruple precision, each
// written straight from its definition.
struct QuadSamples {
    Q T = 0;
    std::vector<long long> n;
    std::vector<Q> u;
};

// The polyline at s in quadruple precision: at an entered time the mean of the limits from the
// left and the right, elsewhere the straight line between its neighbours in t_calc.
Q Quad_pulse(const SupportTable& table, Q s)
{
    const int count = table.nstuetz;
    std::vector<int> at;
    for (int i = 1; i <= count; ++i) {
        if (fabsq(static_cast<Q>(table.t[i]) - s) < static_cast<Q>(1e-15L)) at.push_back(i);
    }
    if (!at.empty()) {
        const Q left = at.front() == 1 ? 0 : static_cast<Q>(table.u[at.front()]);
        const Q right = at.back() == count ? 0 : static_cast<Q>(table.u[at.back()]);
        return (left + right) / 2;
    }
    for (int i = 1; i < count; ++i) {
        const Q t1 = table.t_calc[i], t2 = table.t_calc[i + 1];
        if (t1 <= s && s < t2) {
            return table.u[i] + (static_cast<Q>(table.u[i + 1]) - table.u[i]) * (s - t1) / (t2 - t1);
        }
    }
    return 0;
}

QuadSamples Quad_sample(const SupportTable& table, int step)
{
    QuadSamples q;
    q.T = static_cast<Q>(step) / 100;
    for (long long n = -200; n <= 200; ++n) {
        // Which n lie within the support is decided on the times as extended values, as the
        // program stores them: a support end a rounding away from nT is no fault.
        const long double stored = static_cast<long double>(n * step) / 100.0L;
        if (stored < table.t_calc[1] || stored > table.t_calc[table.nstuetz]) continue;
        const Q s = static_cast<Q>(n * step) / 100;
        q.n.push_back(n);
        q.u.push_back(Quad_pulse(table, s));
    }
    return q;
}

__complex128 Quad_spectrum(const QuadSamples& q, Q omega)
{
    Q re = 0, im = 0;
    for (std::size_t m = 0; m < q.n.size(); ++m) {
        const Q phase = omega * q.n[m] * q.T;
        re += q.u[m] * cosq(phase);
        im -= q.u[m] * sinq(phase);
    }
    __complex128 z;
    __real__ z = q.T * re;
    __imag__ z = q.T * im;
    return z;
}

Q Quad_sinc_sum(const QuadSamples& q, Q t)
{
    Q sum = 0;
    for (std::size_t m = 0; m < q.n.size(); ++m) {
        const Q x = pi_q * (t - q.n[m] * q.T) / q.T;
        sum += q.u[m] * (x == 0 ? 1 : sinq(x) / x);
    }
    return sum;
}

long double Peak(const GridValues& values)
{
    long double peak = 0;
    for (int k = 1; k <= n_omega; ++k) peak = std::max(peak, std::abs(values[k]));
    return peak;
}

long double Distance(std::complex<long double> a, __complex128 b)
{
    const Q re = static_cast<Q>(a.real()) - crealq(b);
    const Q im = static_cast<Q>(a.imag()) - cimagq(b);
    return static_cast<long double>(sqrtq(re * re + im * im));
}

std::vector<SupportTable> Tables()
{
    std::vector<SupportTable> tables;
    for (unsigned k = 0; k < predefined_count; ++k) tables.push_back(Predefined(k));
    std::mt19937 rng(33);
    for (int i = 0; i < 6; ++i) tables.push_back(Random_plausible_table(rng));
    return tables;
}

const std::vector<long double> columns = [] {
    std::vector<long double> times;
    for (int j = 0; j <= time_geometry::signal_diagram.plot_width(); ++j)
        times.push_back(time_geometry::signal_diagram.t_of_sample(j));
    return times;
}();

TEST(Sampling, SamplesTakeTheMeanAtJumpsAndCoverTheSupport)
{
    struct Case {
        SupportTable table;
        int step;
        int n_first;
        std::vector<long double> u;
    };
    const Case cases[] = {
        // Jumps at both ends: half the height there.
        {Predefined(0), 50, -2, {0.5L, 1, 1, 1, 0.5L}},
        {Predefined(9), 25, -4, {0, 0.25L, 0.5L, 0.75L, 1, 0.75L, 0.5L, 0.25L, 0}},
        // A jump at 0 s and at 1 s, the support from 0 to 1 s.
        {Predefined(12), 50, 0, {0.5L, 1, 0.5L}},
        // The support between two sample times: no sample on its ends.
        {Table_of({-0.13L, 0.0L, 0.13L}, {0, 1, 0}), 10, -1, {1 - 0.1L / 0.13L, 1, 1 - 0.1L / 0.13L}},
        // Too narrow for any sample.
        {Table_of({0.01L, 0.02L, 0.03L}, {0, 1, 0}), 50, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", first time " << static_cast<double>(c.table.t[1]));
        const PulseSamples samples = Sample_pulse(c.table, c.step);
        EXPECT_EQ(samples.T, c.step / 100.0L);
        if (!c.u.empty()) {
            EXPECT_EQ(samples.n_first, c.n_first);
        }
        ASSERT_EQ(samples.Count(), static_cast<int>(c.u.size()));
        for (std::size_t m = 0; m < c.u.size(); ++m) EXPECT_NEAR(samples.u[m], c.u[m], 1e-18L) << m;
    }
}

// U_T on the grid and u_T at the time diagram's columns against the quadruple-precision sums,
// to 1e-12 of the largest |U| on the grid; the samples themselves to 1e-15 V.
TEST(Sampling, SpectrumAndSincSumMatchTheReference)
{
    const std::vector<SupportTable> tables = Tables();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const SupportTable& table = tables[i];
        GridValues exact;
        Transform_on_grid(table, 1, exact);
        const long double peak = Peak(exact);
        for (int step : {1, 3, 50}) {
            SCOPED_TRACE(testing::Message() << "table " << i << ", step " << step);
            const PulseSamples samples = Sample_pulse(table, step);
            const QuadSamples q = Quad_sample(table, step);
            ASSERT_EQ(samples.Count(), static_cast<int>(q.n.size()));
            if (!q.n.empty()) {
                EXPECT_EQ(samples.n_first, q.n.front());
            }
            for (std::size_t m = 0; m < q.n.size(); ++m)
                EXPECT_NEAR(samples.u[m], static_cast<long double>(q.u[m]), 1e-15L) << m;
            GridValues sampled;
            Sampled_spectrum_on_grid(samples, sampled);
            long double worst = 0;
            for (int k = 1; k <= n_omega; k += 13)
                worst = std::max(worst, Distance(sampled[k], Quad_spectrum(q, static_cast<Q>(Omega_of_k(k)))));
            EXPECT_LE(worst, 1e-12L * peak);
            std::vector<long double> rebuilt(columns.size());
            Sinc_rebuilt(samples, columns, rebuilt);
            worst = 0;
            for (std::size_t j = 0; j < columns.size(); j += 3) {
                const long double want = static_cast<long double>(Quad_sinc_sum(q, static_cast<Q>(columns[j])));
                worst = std::max(worst, std::fabs(rebuilt[j] - want));
            }
            EXPECT_LE(worst, 1e-12L * peak);
            // On the sample times themselves the sinc sum gives the samples back.
            for (int m = 0; m < samples.Count(); ++m) {
                EXPECT_NEAR(Sinc_rebuilt_at(samples, samples.Time(samples.n_first + m)),
                            samples.u[static_cast<std::size_t>(m)], 1e-15L);
            }
        }
    }
}

// The DFT samples the spectrum of the samples: T X[k] = U_T(f_k), also with zero padding and
// odd lengths, and with the samples before t = 0 wrapped to the end.
TEST(Sampling, DftEqualsTheSampledSpectrumAtItsFrequencies)
{
    const std::vector<SupportTable> tables = Tables();
    for (std::size_t i = 0; i < tables.size(); i += 3) {
        GridValues exact;
        Transform_on_grid(tables[i], 1, exact);
        const long double peak = Peak(exact);
        for (int step : {1, 7, 50}) {
            const PulseSamples samples = Sample_pulse(tables[i], step);
            const int count = std::max(samples.Count(), 1);
            for (int N : {count, count + 1, 1000, dft_length_max}) {
                SCOPED_TRACE(testing::Message() << "table " << i << ", step " << step << ", N " << N);
                const std::vector<std::complex<long double>> dft = Scaled_dft(samples, N);
                ASSERT_EQ(dft.size(), static_cast<std::size_t>(N));
                long double worst = 0;
                for (int k = 0; k < N; ++k) {
                    const long double f = Dft_frequency(k, N, samples.T);
                    const auto want = Sampled_spectrum_at(samples, 2 * std::numbers::pi_v<long double> * f);
                    worst = std::max(worst, std::abs(dft[static_cast<std::size_t>(k)] - want));
                }
                EXPECT_LE(worst, 1e-15L * peak);
            }
        }
    }
}

TEST(Sampling, DftFrequenciesFoldTheUpperHalfToNegativeFrequencies)
{
    EXPECT_EQ(Dft_frequency(0, 8, 0.25L), 0.0L);
    EXPECT_EQ(Dft_frequency(4, 8, 0.25L), 2.0L);  // Nyquist, 1 / (2 T)
    EXPECT_EQ(Dft_frequency(5, 8, 0.25L), -1.5L);
    EXPECT_EQ(Dft_frequency(7, 8, 0.25L), -0.5L);
    EXPECT_NEAR(Dft_frequency(3, 7, 0.25L), 12 / 7.0L, 1e-18L);
    EXPECT_NEAR(Dft_frequency(4, 7, 0.25L), -12 / 7.0L, 1e-18L);
}

long double Largest_rebuild_error(const SupportTable& table, const PulseSamples& samples)
{
    long double worst = 0;
    for (long double t : columns) worst = std::max(worst, std::fabs(Sinc_rebuilt_at(samples, t) - U_of_t(table, t)));
    return worst;
}

long double Aliasing_of(const SupportTable& table, int step)
{
    GridValues exact, sampled;
    Transform_on_grid(table, 1, exact);
    const PulseSamples samples = Sample_pulse(table, step);
    Sampled_spectrum_on_grid(samples, sampled);
    return Aliasing(sampled, exact, samples.T);
}

// A pulse whose spectrum is small above 1 / (2 T) is told by its samples: little aliasing, and
// the sinc sum close to the pulse. A narrow one is not.
TEST(Sampling, WideTriangleIsRecoveredNarrowPulseIsNot)
{
    const SupportTable wide = Predefined(9);  // triangle of 2 s, |U| = sinc^2(f)
    const SupportTable narrow = Table_of({-0.1L, 0.0L, 0.1L}, {0, 1, 0});
    EXPECT_LT(Aliasing_of(wide, 10), 0.01L);
    EXPECT_LT(Largest_rebuild_error(wide, Sample_pulse(wide, 10)), 0.02L);
    EXPECT_GT(Aliasing_of(narrow, 25), 0.5L);
    EXPECT_GT(Largest_rebuild_error(narrow, Sample_pulse(narrow, 25)), 0.5L);
    // The aliasing falls as T shrinks.
    long double before = Aliasing_of(wide, 50);
    for (int step : {25, 10, 5, 2, 1}) {
        const long double now = Aliasing_of(wide, step);
        EXPECT_LT(now, before) << step;
        before = now;
    }
}

TEST(Sampling, TypedIntervalsAndLengthsAreJudged)
{
    struct Case {
        const char* text;
        int sample_count;  // for a DFT length; -1: a sampling interval
        bool ok;
        int value;
        std::string message;
    };
    const Case cases[] = {
        {"0.25", -1, true, 25, {}},
        {"0,02", -1, true, 2, {}},
        {"0.01", -1, true, 1, {}},
        {"0.5", -1, true, 50, {}},
        {"1e-1", -1, true, 10, {}},
        {"0.6", -1, false, 0, Out_of_range_message("0.6", "0.01 <= T <= 0.5")},
        {"0.005", -1, false, 0, Out_of_range_message("0.005", "0.01 <= T <= 0.5")},
        {"-0.1", -1, false, 0, Out_of_range_message("-0.1", "0.01 <= T <= 0.5")},
        {"0,015", -1, false, 0, "Ihre Eingabe   0.015   ist kein Vielfaches von 0.01 s!"},
        {"abc", -1, false, 0, Judge_number_text("abc").message},
        {"201", 201, true, 201, {}},
        {"4096", 9, true, 4096, {}},
        {"200", 201, false, 0, Out_of_range_message("200", "201 <= N <= 4096")},
        {"4097", 9, false, 0, Out_of_range_message("4097", "9 <= N <= 4096")},
        {"0", 0, false, 0, Out_of_range_message("0", "1 <= N <= 4096")},
        {"12.5", 9, false, 0, "Ihre Eingabe   12.5   ist keine ganze Zahl!"},
        {"zwölf", 9, false, 0, Judge_number_text("zwölf").message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SamplingEntry e = c.sample_count >= 0 ? Judge_dft_length_text(c.text, c.sample_count)
                                                    : Judge_sample_interval_text(c.text);
        EXPECT_EQ(e.ok, c.ok);
        EXPECT_EQ(e.value, c.value);
        EXPECT_EQ(e.message, c.message);
    }
}

}  // namespace
