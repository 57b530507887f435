// SPDX-License-Identifier: GPL-3.0-or-later
#include "spectrum/product_areas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int gauss_points = 10;
constexpr long double longest_step = 0.05L;  // s

struct GaussRule {
    std::array<long double, gauss_points> node{};    // on -1..1
    std::array<long double, gauss_points> weight{};
};

// Nodes and weights of Gauss-Legendre, found by Newton's method on the Legendre polynomial
// in extended precision.
GaussRule Make_gauss_rule()
{
    GaussRule rule;
    for (int i = 0; i < gauss_points; ++i) {
        long double x = std::cos(std::numbers::pi_v<long double> * (i + 0.75L) / (gauss_points + 0.5L));
        long double derivative = 0.0L;
        for (int iteration = 0; iteration < 100; ++iteration) {
            long double p0 = 1.0L;
            long double p1 = x;
            for (int n = 2; n <= gauss_points; ++n) {
                const long double p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
                p0 = p1;
                p1 = p2;
            }
            derivative = gauss_points * (x * p1 - p0) / (x * x - 1.0L);
            const long double dx = p1 / derivative;
            x -= dx;
            if (std::fabs(dx) < 1e-19L) break;
        }
        rule.node[static_cast<std::size_t>(i)] = x;
        rule.weight[static_cast<std::size_t>(i)] = 2.0L / ((1.0L - x * x) * derivative * derivative);
    }
    return rule;
}

const GaussRule& Gauss_rule()
{
    static const GaussRule rule = Make_gauss_rule();
    return rule;
}

}  // namespace

ProductAreas Product_areas(const SupportTable& table, long double omega)
{
    ProductAreas areas;
    if (table.nstuetz < 2) return areas;

    // Both parts are straight between neighbouring times of +-t_calc.
    std::vector<long double> cuts;
    for (int i = 1; i <= table.nstuetz; ++i) {
        cuts.push_back(table.t_calc[i]);
        cuts.push_back(-table.t_calc[i]);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    const GaussRule& rule = Gauss_rule();
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const long double a = cuts[c];
        const long double b = cuts[c + 1];
        const int steps = std::max(1, static_cast<int>(std::ceil((b - a) / longest_step)));
        const long double h = (b - a) / steps;
        for (int s = 0; s < steps; ++s) {
            const long double left = a + h * s;
            const long double middle = left + h / 2;
            long double re = 0.0L;
            long double im = 0.0L;
            for (int g = 0; g < gauss_points; ++g) {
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
