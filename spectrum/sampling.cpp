// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/sampling.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <mutex>
#include <numbers>

#include <fftw3.h>

#include "signal/entry_rules.h"
#include "signal/number_text.h"
#include "spectrum/grid_workers.h"

namespace {

constexpr long double pi = std::numbers::pi_v<long double>;

// The value just before (left) and just after (right) entered time s, where s is one: the
// points at that time are first..last, and the pulse is 0 outside its points.
long double Mean_at_entered_time(const SupportTable& table, int first, int last)
{
    // u[first] is the value that arrives from the left at this time, unless the pulse only begins
    // here; for example, points 3 and 4 at one time with 2 V and 5 V give a mean of 3.5 V.
    const long double left = first == 1 ? 0.0L : table.u[first];
    const long double right = last == table.nstuetz ? 0.0L : table.u[last];
    return (left + right) / 2;
}

long double Sample_value(const SupportTable& table, long double s)
{
    for (int i = 1; i <= table.nstuetz; ++i) {
        // Compared exactly with the entered times, since Time gives the same rounded value that
        // typing the time stores.
        if (table.t[i] != s) continue;
        int last = i;
        while (last < table.nstuetz && table.t[last + 1] == s) ++last;
        return Mean_at_entered_time(table, i, last);
    }
    // No entered time equals s, so the pulse is continuous there.
    return U_of_t(table, s);
}

std::complex<long double> Unit_phasor(long double phase)
{
    long double s = 0.0L;
    long double c = 0.0L;
    sincosl(phase, &s, &c);
    return {c, s};
}

// FFTW's planner is not thread-safe; plans are made and destroyed under this lock.
std::mutex& Planner_lock()
{
    // Built once, on first use, with a thread-safe initialisation.
    static std::mutex lock;
    return lock;
}

std::string Plain_number(std::string_view text)
{
    std::string s(text);
    // Commas become points, so messages show the number as the grammar reads it.
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

}  // namespace

long double Sample_interval(int step)
{
    return static_cast<long double>(step) / 100.0L;
}

long double PulseSamples::Time(int n) const
{
    // The integer product n * step is divided by 100 once, so 3 steps of 10 give the value nearest
    // 0.3, the same as typing 0.3, not 3 times a rounded 0.1.
    return static_cast<long double>(static_cast<long long>(n) * step) / 100.0L;
}

PulseSamples Sample_pulse(const SupportTable& table, int step)
{
    assert(step >= sample_step_min && step <= sample_step_max);
    PulseSamples samples;
    samples.step = step;
    samples.T = Sample_interval(step);
    // Even without samples, step and T are set for the caller.
    if (table.nstuetz < 2) return samples;
    const long double first = table.t_calc[1];
    const long double last = table.t_calc[table.nstuetz];
    // The whole-numbered n with first <= nT <= last, found on the decimal times themselves.
    int n = static_cast<int>(std::floor(first * 100 / step)) - 1;
    while (samples.Time(n) < first) ++n;
    // n starts one below the floor estimate and climbs, so rounding in first * 100 / step cannot
    // skip the first sample: for first = 0.3 s and step = 10 it starts at 2, and Time(2) < 0.3
    // moves it to 3.
    samples.n_first = n;
    // A sample at exactly the last time is included.
    for (; samples.Time(n) <= last; ++n) samples.u.push_back(Sample_value(table, samples.Time(n)));
    return samples;
}

std::complex<long double> Sampled_spectrum_at(const PulseSamples& samples, long double omega)
{
    if (samples.u.empty()) return {};
    // Written out: std::complex's product checks for infinities and NaNs at every step.
    const std::complex<long double> z = Unit_phasor(-omega * samples.T);
    const long double zr = z.real(), zi = z.imag();
    long double re = 0.0L, im = 0.0L;
    // Horner's rule from the last sample back gives sum u[m] z^m; with two samples, re becomes u1
    // and then u1 z + u0.
    for (auto u = samples.u.rbegin(); u != samples.u.rend(); ++u) {
        const long double next_re = re * zr - im * zi + *u;
        im = re * zi + im * zr;
        re = next_re;
    }
    // The powers counted from the first sample are shifted to n_first by one phasor.
    return samples.T * Unit_phasor(-omega * samples.Time(samples.n_first)) * std::complex<long double>(re, im);
}

void Sampled_spectrum_on_grid(const PulseSamples& samples, GridValues& out)
{
    // Grid points are independent and each range writes only its own out[first..last].
    Shared_grid_workers().Run(n_omega, [&](int first, int last) {
        for (int k = first; k <= last; ++k) out[k] = Sampled_spectrum_at(samples, Omega_of_k(k));
    });
}

long double Sinc_rebuilt_at(const PulseSamples& samples, long double t)
{
    if (samples.u.empty()) return 0.0L;
    // x = t / T = n0 + r with |r| <= 1/2, r exact; sin(pi (x - n)) = (-1)^(n0 - n) sin(pi r).
    const long double x = t / samples.T;
    const long long n0 = std::llround(x);
    const long double r = x - static_cast<long double>(n0);
    const long double sin_r = std::sin(pi * r);
    long double sum = 0.0L;
    for (int m = 0; m < samples.Count(); ++m) {
        const long long offset = n0 - (samples.n_first + m);
        const long double d = r + static_cast<long double>(offset);
        const long double u = samples.u[static_cast<std::size_t>(m)];
        // At t = nT exactly, the sinc is 1 and the sample is taken as it is, without 0 / 0.
        if (d == 0) {
            sum += u;
            continue;
        }
        // An odd offset flips the sign, since sin(pi (r + 1)) = -sin(pi r).
        sum += u * ((offset & 1) != 0 ? -sin_r : sin_r) / (pi * d);
    }
    return sum;
}

void Sinc_rebuilt(const PulseSamples& samples, std::span<const long double> times, std::span<long double> out)
{
    assert(times.size() == out.size());
    for (std::size_t k = 0; k < times.size(); ++k) out[k] = Sinc_rebuilt_at(samples, times[k]);
}

std::vector<std::complex<long double>> Scaled_dft(const PulseSamples& samples, int N)
{
    assert(N >= std::max(samples.Count(), 1) && N <= dft_length_max);
    const auto size = static_cast<std::size_t>(N);
    auto* in = static_cast<fftwl_complex*>(fftwl_malloc(sizeof(fftwl_complex) * size));
    auto* out = static_cast<fftwl_complex*>(fftwl_malloc(sizeof(fftwl_complex) * size));
    fftwl_plan plan = nullptr;
    {
        const std::scoped_lock lock(Planner_lock());
        // FFTW_ESTIMATE does not overwrite the arrays while planning, so the input can be filled
        // afterwards.
        plan = fftwl_plan_dft_1d(N, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    for (std::size_t m = 0; m < size; ++m) in[m][0] = in[m][1] = 0.0L;
    // Sample n goes to element n mod N: the DFT's time origin is t = 0, so its values sample
    // U_T itself rather than U_T times a phase.
    for (int m = 0; m < samples.Count(); ++m) {
        const int n = samples.n_first + m;
        // The double modulo maps negative n as well: n = -3 with N = 8 lands in element 5.
        in[static_cast<std::size_t>(((n % N) + N) % N)][0] = samples.u[static_cast<std::size_t>(m)];
    }
    fftwl_execute(plan);
    std::vector<std::complex<long double>> values(size);
    for (std::size_t k = 0; k < size; ++k) values[k] = samples.T * std::complex<long double>(out[k][0], out[k][1]);
    {
        const std::scoped_lock lock(Planner_lock());
        fftwl_destroy_plan(plan);
    }
    fftwl_free(in);
    fftwl_free(out);
    return values;
}

long double Dft_frequency(int k, int N, long double T)
{
    // The upper half stands for negative frequencies: N = 8, k = 5 gives -3 / (8 T).
    const int folded = 2 * k <= N ? k : k - N;
    return static_cast<long double>(folded) / (static_cast<long double>(N) * T);
}

long double Aliasing(const GridValues& sampled, const GridValues& exact, long double T)
{
    long double peak = 0.0L;
    long double worst = 0.0L;
    const long double nyquist = 1.0L / (2 * T);
    for (int k = 1; k <= n_omega; ++k) {
        peak = std::max(peak, std::abs(exact[k]));
        // Only frequencies up to Nyquist are compared, while the peak is taken over the whole
        // grid.
        if (std::fabs(Hz_of_omega(Omega_of_k(k))) <= nyquist) worst = std::max(worst, std::abs(sampled[k] - exact[k]));
    }
    // A spectrum that is 0 everywhere gives 0, not 0 / 0.
    return peak > 0 ? worst / peak : 0.0L;
}

SampledSpectrum Sample_spectrum(const SupportTable& table, int step, int N, const GridValues* exact)
{
    SampledSpectrum s;
    s.samples = Sample_pulse(table, step);
    // N = 0 takes the sample count, and at least 1 even when there are no samples.
    s.N = N > 0 ? N : std::max(s.samples.Count(), 1);
    if (exact != nullptr) {
        // The given transform is copied, so the table is not transformed again.
        s.exact = *exact;
    } else {
        Transform_on_grid(table, 1, s.exact);
    }
    Sampled_spectrum_on_grid(s.samples, s.sampled);
    s.dft = Scaled_dft(s.samples, s.N);
    s.aliasing = Aliasing(s.sampled, s.exact, s.samples.T);
    return s;
}

SamplingEntry Judge_sample_interval_text(std::string_view text)
{
    const ValueEntry v = Judge_number_text(text);
    if (!v.ok) return {false, 0, v.message};
    const std::string s = Plain_number(text);
    // Written as a negation, so a NaN value also fails the range.
    if (!(v.value >= 0.01L && v.value <= 0.5L)) return {false, 0, Out_of_range_message(s, "0.01 <= T <= 0.5")};
    const long double steps = v.value * 100;
    const long double step = std::nearbyint(steps);
    // The tolerance absorbs binary rounding of exact hundredths, while a value such as 0.015 (1.5
    // steps) is refused.
    if (std::fabs(steps - step) > 1e-9L) {
        return {false, 0, "Ihre Eingabe   " + s + "   ist kein Vielfaches von 0.01 s!"};
    }
    return {true, static_cast<int>(step), {}};
}

SamplingEntry Judge_dft_length_text(std::string_view text, int sample_count)
{
    const std::string s(text);
    const int low = std::max(sample_count, 1);
    const CountText c = Parse_count(s);
    // Text that the count parser refuses but that is a valid number is a fraction; any other text
    // gets the number grammar's own message.
    if (!c.ok) {
        const ValueEntry v = Judge_number_text(text);
        if (!v.ok) return {false, 0, v.message};
        return {false, 0, "Ihre Eingabe   " + Plain_number(text) + "   ist keine ganze Zahl!"};
    }
    // The lower bound is the sample count, since a shorter DFT would have no room for every
    // sample.
    if (c.value < low || c.value > dft_length_max) {
        return {false, 0,
                Out_of_range_message(s, std::to_string(low) + " <= N <= " + std::to_string(dft_length_max))};
    }
    return {true, c.value, {}};
}
