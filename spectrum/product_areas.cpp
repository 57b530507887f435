// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/product_areas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "spectrum/gauss_legendre.h"

namespace {

// Ten points integrate exactly every polynomial up to degree 19, so each step, where both parts
// are straight, has an error set only by how far cos and sin over one step differ from such a
// polynomial.
constexpr int gauss_points = 10;
constexpr long double longest_step = 0.05L;  // s

}  // namespace

ProductAreas Product_areas(const SupportTable& table, long double omega)
{
    ProductAreas areas;
    // With fewer than two points there is no piece to integrate, and both areas stay 0.
    if (table.nstuetz < 2) return areas;

    // Both parts are straight between neighbouring times of +-t_calc.
    std::vector<long double> cuts;
    for (int i = 1; i <= table.nstuetz; ++i) {
        cuts.push_back(table.t_calc[i]);
        cuts.push_back(-table.t_calc[i]);
    }
    std::sort(cuts.begin(), cuts.end());
    // Equal cut times are merged, so no piece has length 0.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    const GaussRule<gauss_points>& rule = Gauss_legendre<gauss_points>();
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const long double a = cuts[c];
        const long double b = cuts[c + 1];
        // For example, a piece from 0.2 s to 0.32 s gives ceil(2.4) = 3 steps of h = 0.04 s.
        const int steps = std::max(1, static_cast<int>(std::ceil((b - a) / longest_step)));
        const long double h = (b - a) / steps;
        for (int s = 0; s < steps; ++s) {
            const long double left = a + h * s;
            const long double middle = left + h / 2;
            long double re = 0.0L;
            long double im = 0.0L;
            for (int g = 0; g < gauss_points; ++g) {
                // The node maps -1..1 onto left..left + h, which is why the sums are scaled by h /
                // 2 afterwards.
                const long double t = middle + h / 2 * rule.node[static_cast<std::size_t>(g)];
                const long double w = rule.weight[static_cast<std::size_t>(g)];
                const EvenOddParts parts = Even_odd_parts(table, t);
                re += w * parts.even * std::cos(omega * t);
                im -= w * parts.odd * std::sin(omega * t);
            }
            areas.re += re * h / 2;
            areas.im += im * h / 2;
        }
    }
    return areas;
}
