// SPDX-License-Identifier: GPL-3.0-or-later
// Where a box of text goes over a diagram: a map of what each pixel of the diagram shows (curve,
// text, nothing) as a cost, and the search for the place that hides the least. Plain C++ on
// plain rectangles; rows grow downwards, and right() and bottom() are the last pixel inside.
#pragma once

#include <cstdint>
#include <vector>

struct PlainRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width - 1; }
    int bottom() const { return top + height - 1; }
    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixels both hold (empty when they do not meet).
    PlainRect Intersected(const PlainRect& other) const;
    bool operator==(const PlainRect&) const = default;
};

// A cost per pixel of an area: what a box hides there. Marks outside the area are clipped.
class CoverMap {
public:
    CoverMap() = default;
    explicit CoverMap(const PlainRect& area);

    const PlainRect& Area() const { return area_; }
    // Adds cost to every pixel of r.
    void Add(const PlainRect& r, int cost);
    // Adds cost to the pixels a pen half_width px either side of the middle pixel paints along
    // the line from (x1, y1) to (x2, y2), both ends included (rounded outwards: a little more,
    // never less).
    void Add_line(int x1, int y1, int x2, int y2, int half_width, int cost);
    // The summed cost of the pixels of r inside the area.
    std::int64_t Cost(const PlainRect& r) const;
    // For each column of the area (costs[0] the left one), the summed cost of its pixels in rows
    // top..top + height - 1.
    void Column_costs(int top, int height, std::vector<std::int64_t>& costs) const;

private:
    void Make_sums() const;

    PlainRect area_;
    std::vector<int> cost_;  // row by row
    // Summed-area table of cost_ ((width + 1) x (height + 1)), made on the first Cost after a mark.
    // 32 bits hold it: a diagram has under 10^6 pixels, each marked a few times.
    mutable std::vector<std::int32_t> sums_;
    mutable bool sums_valid_ = false;
};

// A place with its cost for one search: r costs cost per pixel it covers.
struct WeightedRect {
    PlainRect r;
    std::int64_t cost = 0;
};

struct BoxPlace {
    PlainRect box;
    std::int64_t cost = 0;  // 0: the box hides nothing the map and the extras name
};

// The place for a box of width x height inside the map's area that hides the least (the map's
// costs plus extra's). Among free places the one whose top-left corner lies nearest (in
// |dx| + |dy|) to preferred_left, preferred_top; where none is free, only places along the area's
// edges are taken, so a box that must hide something sits at the diagram's edge. A box larger
// than the area sits at its top-left corner.
BoxPlace Place_box_in(const CoverMap& map, int width, int height, int preferred_left,
                      int preferred_top, const std::vector<WeightedRect>& extra = {});
