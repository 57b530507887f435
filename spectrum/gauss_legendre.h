// SPDX-License-Identifier: GPL-3.0-or-later
// Gauss-Legendre rules on -1..1 in extended precision.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

// The points-point Gauss-Legendre rule on -1..1: the integral of f over -1..1 is about
// sum weight[g] * f(node[g]), exact for polynomials of degree up to 2 * points - 1.
template <int points>
struct GaussRule {
    std::array<long double, points> node{};
    std::array<long double, points> weight{};
};

// The rule with the given number of points, found once by Newton's method on the Legendre
// polynomial in extended precision (nodes to about 1e-19).
template <int points>
const GaussRule<points>& Gauss_legendre()
{
    static const GaussRule<points> rule = [] {
        GaussRule<points> r;
        for (int i = 0; i < points; ++i) {
            long double x = std::cos(std::numbers::pi_v<long double> * (i + 0.75L) / (points + 0.5L));
            long double derivative = 0.0L;
            for (int iteration = 0; iteration < 100; ++iteration) {
                long double p0 = 1.0L;
                long double p1 = x;
                for (int n = 2; n <= points; ++n) {
                    const long double p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
                    p0 = p1;
                    p1 = p2;
                }
                derivative = points * (x * p1 - p0) / (x * x - 1.0L);
                const long double dx = p1 / derivative;
                x -= dx;
                if (std::fabs(dx) < 1e-19L) break;
            }
            r.node[static_cast<std::size_t>(i)] = x;
            r.weight[static_cast<std::size_t>(i)] = 2.0L / ((1.0L - x * x) * derivative * derivative);
        }
        return r;
    }();
    return rule;
}
