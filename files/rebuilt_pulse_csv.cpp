// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/rebuilt_pulse_csv.h"

#include <vector>

#include "signal/number_text.h"
#include "spectrum/rebuilt_pulse.h"
#include "spectrum/sampling.h"
#include "timeplot/time_geometry.h"

void Write_rebuilt_pulse_csv(std::ostream& out, const SupportTable& table, long double F,
                             const PulseSamples* samples)
{
    // The times come from the U(t) diagram's own sample grid: j runs from 0 to plot_width
    // inclusive, so there is one more row than plot_width, and each column's time is
    // t_of_sample(j).
    const time_geometry::TimeDiagram& diagram = time_geometry::signal_diagram;
    std::vector<long double> times;
    for (int j = 0; j <= diagram.plot_width(); ++j) times.push_back(diagram.t_of_sample(j));
    std::vector<long double> rebuilt(times.size());
    Rebuilt_pulse(table, F, times, rebuilt);
    // Without samples this vector stays empty, so from_samples is only indexed on the paths that
    // test samples first.
    std::vector<long double> from_samples(samples != nullptr ? times.size() : 0);
    if (samples != nullptr) Sinc_rebuilt(*samples, times, from_samples);

    out << "# F_Hz=" << Format_exact(F) << '\n';
    if (samples != nullptr) out << "# T_s=" << Format_exact(samples->T) << '\n';
    // The header takes the u_T column under the same condition that adds it to each row, so the
    // header and the rows always have the same number of fields.
    out << (samples != nullptr ? "j,t_s,U,u_F,u_T\n" : "j,t_s,U,u_F\n");
    for (std::size_t j = 0; j < times.size(); ++j) {
        out << j << ',' << Format_exact(times[j]) << ',' << Format_exact(U_of_t(table, times[j])) << ','
            << Format_exact(rebuilt[j]);
        if (samples != nullptr) out << ',' << Format_exact(from_samples[j]);
        out << '\n';
    }
}
