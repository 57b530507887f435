// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/box_placement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// Example: {0, 0, 10, 10} with {5, 8, 10, 10} gives l = 5, t = 8, r = 9, b = 9, so {5, 8, 5, 2};
// rectangles that don't meet give the all-zero empty rectangle.
PlainRect PlainRect::Intersected(const PlainRect& other) const
{
    const int l = std::max(left, other.left);
    const int t = std::max(top, other.top);
    const int r = std::min(right(), other.right());
    const int b = std::min(bottom(), other.bottom());
    if (r < l || b < t) return {};
    return {l, t, r - l + 1, b - t + 1};
}

// Negative sizes count as 0, so such a map holds no pixels; every cost starts at 0.
CoverMap::CoverMap(const PlainRect& area)
    : area_(area), cost_(static_cast<std::size_t>(std::max(area.width, 0)) * std::max(area.height, 0))
{
}

void CoverMap::Add(const PlainRect& r, int cost)
{
    // Marks outside the area are clipped away first, so the row and column offsets below stay
    // inside cost_.
    const PlainRect c = r.Intersected(area_);
    if (c.Empty()) return;
    for (int y = c.top; y <= c.bottom(); ++y) {
        int* row = cost_.data() + static_cast<std::size_t>(y - area_.top) * area_.width;
        for (int x = c.left; x <= c.right(); ++x) row[x - area_.left] += cost;
    }
    // Every mark makes the summed-area table stale; the next Cost or Column_costs rebuilds it.
    sums_valid_ = false;
}

// For a horizontal line from (0, 5) to (10, 5) with half_width 1: reach 1.5, columns -1..11, and
// in each column rows floor(4.5) - 1 = 3 through ceil(5.5) + 1 = 7.
void CoverMap::Add_line(int x1, int y1, int x2, int y2, int half_width, int cost)
{
    // Swapping makes x1 <= x2, so from and to below run left to right.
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
        // A vertical line keeps lo and hi from its endpoints and so avoids dividing by zero;
        // otherwise lo and hi are the line's y at the two ends of the column's reach.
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

// The extra zero row and column make sums_[(y + 1) * w + x + 1] the total over rows 0..y and
// columns 0..x; each entry adds the row's running sum to the entry above.
void CoverMap::Make_sums() const
{
    const std::size_t w = static_cast<std::size_t>(area_.width) + 1;
    sums_.assign(w * (static_cast<std::size_t>(area_.height) + 1), 0);
    for (int y = 0; y < area_.height; ++y) {
        std::int32_t row = 0;
        for (int x = 0; x < area_.width; ++x) {
            row += cost_[static_cast<std::size_t>(y) * area_.width + x];
            sums_[(y + 1) * w + x + 1] = sums_[y * w + x + 1] + row;
        }
    }
    sums_valid_ = true;
}

// Rows are clipped to the area, and an empty range leaves every column at 0. Each column's total
// comes from four table entries: the two-column difference of the prefix row below minus that of
// the row above.
void CoverMap::Column_costs(int top, int height, std::vector<std::int64_t>& costs) const
{
    costs.assign(static_cast<std::size_t>(area_.width), 0);
    const int first = std::max(top, area_.top) - area_.top;
    const int end = std::min(top + height, area_.top + area_.height) - area_.top;
    if (first >= end) return;
    if (!sums_valid_) Make_sums();
    const std::size_t w = static_cast<std::size_t>(area_.width) + 1;
    const std::int32_t* above = sums_.data() + first * w;
    const std::int32_t* below = sums_.data() + end * w;
    for (std::size_t x = 0; x < costs.size(); ++x) costs[x] = below[x + 1] - above[x + 1] - below[x] + above[x];
}

// Four lookups give the sum over the clipped rectangle; the table is built lazily here, which is
// why it is mutable.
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
    // The last positions where the box still fits; for a box larger than the area both fall back
    // to the area's top-left.
    const int last_left = std::max(area.left, area.right() - width + 1);
    const int last_top = std::max(area.top, area.bottom() - height + 1);
    const auto cost_at = [&](const PlainRect& box) {
        std::int64_t cost = map.Cost(box);
        for (const WeightedRect& e : extra) {
            const PlainRect hit = e.r.Intersected(box);
            cost += hit.Empty() ? 0 : e.cost * hit.width * hit.height;
        }
        return cost;
    };
    // A preferred place that fits and hides nothing is returned without any search.
    if (area.left <= preferred_left && preferred_left <= last_left && area.top <= preferred_top &&
        preferred_top <= last_top && cost_at({preferred_left, preferred_top, width, height}) == 0) {
        return {{preferred_left, preferred_top, width, height}, 0};
    }

    // Row by row of the box's top, nearest the preferred row first: the cost of each column over
    // the box's rows, then the box's cost at each left edge as a sum sliding along the row. Rows
    // farther than the nearest free place found are not looked at.
    const int columns = area.width;
    const int shown_width = std::min(width, columns);
    std::vector<std::int64_t> column_cost(static_cast<std::size_t>(columns));
    BoxPlace free{{}, -1};
    long free_distance = LONG_MAX;
    const int middle = std::clamp(preferred_top, area.top, last_top);
    for (int step = 0;; ++step) {
        // Rows alternate around middle: step 0 is middle, step 1 middle + 1, step 2 middle - 1,
        // step 3 middle + 2.
        const int y = step % 2 == 0 ? middle - step / 2 : middle + (step + 1) / 2;
        // The search ends once both directions have left the valid rows.
        if (middle - step / 2 < area.top && middle + (step + 1) / 2 > last_top) break;
        if (y < area.top || y > last_top) continue;
        // A place's distance is at least its row's vertical distance, so no row this far or
        // farther can beat the free place already found.
        if (std::labs(y - preferred_top) >= free_distance) break;
        map.Column_costs(y, height, column_cost);
        for (const WeightedRect& e : extra) {
            const PlainRect hit = e.r.Intersected({area.left, y, columns, height});
            // An extra adds its cost once per covered row in each column it overlaps.
            for (int x = hit.left; x <= hit.right(); ++x) column_cost[x - area.left] += e.cost * hit.height;
        }
        std::int64_t cost = 0;
        // For a box wider than the area, shown_width is the area's width and only x = area.left is
        // tried.
        for (int c = 0; c < shown_width; ++c) cost += column_cost[c];
        for (int x = area.left; x <= last_left; ++x) {
            // Sliding window: for width 3, stepping to x = left + 1 adds column 3 and drops column
            // 0.
            if (x > area.left) cost += column_cost[x + shown_width - 1 - area.left] - column_cost[x - 1 - area.left];
            const long distance = std::labs(x - preferred_left) + std::labs(y - preferred_top);
            // The strict less-than keeps the first place found among places at equal distance.
            if (cost == 0 && distance < free_distance) {
                free = {{x, y, width, height}, 0};
                free_distance = distance;
            }
        }
    }
    // free.cost stays -1 unless some zero-cost place was found.
    if (free.cost == 0) return free;

    // Nothing free: the least hidden along the edges.
    BoxPlace edge{{}, -1};
    long edge_distance = LONG_MAX;
    const auto consider = [&](int x, int y) {
        const PlainRect box{x, y, width, height};
        const std::int64_t cost = cost_at(box);
        const long distance = std::labs(x - preferred_left) + std::labs(y - preferred_top);
        // The lowest cost wins, and ties go to the place nearer the preferred corner; the corners
        // are considered twice, which changes nothing.
        if (edge.cost < 0 || cost < edge.cost || (cost == edge.cost && distance < edge_distance)) {
            edge = {box, cost};
            edge_distance = distance;
        }
    };
    for (int x = area.left; x <= last_left; ++x) {
        consider(x, area.top);
        consider(x, last_top);
    }
    for (int y = area.top; y <= last_top; ++y) {
        consider(area.left, y);
        consider(last_left, y);
    }
    return edge;
}
