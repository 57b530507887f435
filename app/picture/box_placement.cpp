// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/box_placement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

PlainRect PlainRect::Intersected(const PlainRect& other) const
{
    const int l = std::max(left, other.left);
    const int t = std::max(top, other.top);
    const int r = std::min(right(), other.right());
    const int b = std::min(bottom(), other.bottom());
    if (r < l || b < t) return {};
    return {l, t, r - l + 1, b - t + 1};
}

CoverMap::CoverMap(const PlainRect& area)
    : area_(area), cost_(static_cast<std::size_t>(std::max(area.width, 0)) * std::max(area.height, 0))
{
}

void CoverMap::Add(const PlainRect& r, int cost)
{
    const PlainRect c = r.Intersected(area_);
    if (c.Empty()) return;
    for (int y = c.top; y <= c.bottom(); ++y) {
        int* row = cost_.data() + static_cast<std::size_t>(y - area_.top) * area_.width;
        for (int x = c.left; x <= c.right(); ++x) row[x - area_.left] += cost;
    }
    sums_valid_ = false;
}

void CoverMap::Add_line(int x1, int y1, int x2, int y2, int half_width, int cost)
{
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // A path pixel lies within half a pixel of the exact line, and the pen paints half_width
    // around it: in column c, the rows the line passes within reach of c.
    const double reach = half_width + 0.5;
    for (int c = x1 - half_width; c <= x2 + half_width; ++c) {
        const double from = std::max<double>(x1, c - reach);
        const double to = std::min<double>(x2, c + reach);
        if (from > to) continue;
        double lo = std::min(y1, y2);
        double hi = std::max(y1, y2);
        if (x1 != x2) {
            const double slope = static_cast<double>(y2 - y1) / (x2 - x1);
            const double ya = y1 + slope * (from - x1);
            const double yb = y1 + slope * (to - x1);
            lo = std::min(ya, yb);
            hi = std::max(ya, yb);
        }
        const int top = static_cast<int>(std::floor(lo - 0.5)) - half_width;
        const int bottom = static_cast<int>(std::ceil(hi + 0.5)) + half_width;
        Add({c, top, 1, bottom - top + 1}, cost);
    }
}

void CoverMap::Make_sums() const
{
    const std::size_t w = static_cast<std::size_t>(area_.width) + 1;
    sums_.assign(w * (static_cast<std::size_t>(area_.height) + 1), 0);
    for (int y = 0; y < area_.height; ++y) {
        std::int64_t row = 0;
        for (int x = 0; x < area_.width; ++x) {
            row += cost_[static_cast<std::size_t>(y) * area_.width + x];
            sums_[(y + 1) * w + x + 1] = sums_[y * w + x + 1] + row;
        }
    }
    sums_valid_ = true;
}

std::int64_t CoverMap::Cost(const PlainRect& r) const
{
    const PlainRect c = r.Intersected(area_);
    if (c.Empty()) return 0;
    if (!sums_valid_) Make_sums();
    const std::size_t w = static_cast<std::size_t>(area_.width) + 1;
    const std::size_t x0 = c.left - area_.left;
    const std::size_t y0 = c.top - area_.top;
    const std::size_t x1 = x0 + c.width;
    const std::size_t y1 = y0 + c.height;
    return sums_[y1 * w + x1] - sums_[y0 * w + x1] - sums_[y1 * w + x0] + sums_[y0 * w + x0];
}

BoxPlace Place_box_in(const CoverMap& map, int width, int height, int preferred_left,
                      int preferred_top, const std::vector<WeightedRect>& extra)
{
    const PlainRect& area = map.Area();
    const auto cost_at = [&](const PlainRect& box) {
        std::int64_t cost = map.Cost(box);
        for (const WeightedRect& e : extra) {
            const PlainRect hit = e.r.Intersected(box);
            if (!hit.Empty()) cost += e.cost * hit.width * hit.height;
        }
        return cost;
    };
    const int last_left = std::max(area.left, area.right() - width + 1);
    const int first_left = std::clamp(preferred_left, area.left, last_left);
    const int first_top = std::clamp(preferred_top, area.top, std::max(area.top, area.bottom() - height + 1));
    if (first_left == preferred_left && first_top == preferred_top) {
        const PlainRect preferred{preferred_left, preferred_top, width, height};
        if (cost_at(preferred) == 0) return {preferred, 0};
    }
    const int last_top = std::max(area.top, area.bottom() - height + 1);
    BoxPlace free{{}, -1};
    long free_distance = LONG_MAX;
    BoxPlace edge{{}, -1};
    long edge_distance = LONG_MAX;
    for (int y = area.top; y <= last_top; ++y) {
        for (int x = area.left; x <= last_left; ++x) {
            const PlainRect box{x, y, width, height};
            const std::int64_t cost = cost_at(box);
            const long distance = std::labs(x - preferred_left) + std::labs(y - preferred_top);
            if (cost == 0 && distance < free_distance) {
                free = {box, 0};
                free_distance = distance;
            }
            const bool at_edge = x == area.left || x == last_left || y == area.top || y == last_top;
            if (at_edge && (edge.cost < 0 || cost < edge.cost ||
                            (cost == edge.cost && distance < edge_distance))) {
                edge = {box, cost};
                edge_distance = distance;
            }
        }
    }
    return free.cost == 0 ? free : edge;
}
