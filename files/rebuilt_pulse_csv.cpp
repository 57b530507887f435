// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/rebuilt_pulse_csv.h"

#include <vector>

#include "signal/number_text.h"
#include "spectrum/rebuilt_pulse.h"
#include "timeplot/time_geometry.h"

void Write_rebuilt_pulse_csv(std::ostream& out, const SupportTable& table, long double F)
{
    const time_geometry::TimeDiagram& diagram = time_geometry::signal_diagram;
    std::vector<long double> times;
    for (int j = 0; j <= diagram.plot_width(); ++j) times.push_back(diagram.t_of_sample(j));
    std::vector<long double> rebuilt(times.size());
    Rebuilt_pulse(table, F, times, rebuilt);

    out << "# F_Hz=" << Format_exact(F) << '\n';
    out << "j,t_s,U,u_F\n";
    for (std::size_t j = 0; j < times.size(); ++j) {
        out << j << ',' << Format_exact(times[j]) << ',' << Format_exact(U_of_t(table, times[j])) << ','
            << Format_exact(rebuilt[j]) << '\n';
    }
}
