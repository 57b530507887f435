// SPDX-License-Identifier: GPL-3.0-or-later
// Where the boxes over the picture go: the search on a cost map, and on the pictures of the
// predefined pulses (drawn without a window) the read-out box and the explanation's legend,
// checked against the pixels the picture shows.
#include "app/picture/box_placement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/picture/overlay_view.h"
#include "spectrum/spectrum_geometry.h"
#include "tests/app/expected_picture.h"
#include "timeplot/time_geometry.h"

namespace {

TEST(PlaceBoxIn, FreePlaceNearestThePreferredOneElseTheLeastHiddenAtTheEdge)
{
    const PlainRect area{10, 20, 40, 30};
    struct Case {
        const char* what;
        std::vector<PlainRect> taken;
        std::vector<WeightedRect> extra;
        int preferred_left, preferred_top;
        PlainRect expected;
        std::int64_t cost;
    };
    const Case cases[] = {
        {"the preferred place is free", {}, {}, 20, 30, {20, 30, 10, 5}, 0},
        {"preferred outside: clamped", {}, {}, 45, 10, {40, 20, 10, 5}, 0},
        {"taken: the nearest free place", {{18, 26, 14, 11}}, {}, 20, 30, {20, 37, 10, 5}, 0},
        {"an extra counts as taken", {}, {{{18, 26, 14, 11}, 1}}, 20, 30, {20, 37, 10, 5}, 0},
        // Only 8 columns are free: every place hides at least two columns of 5 pixels; of those
        // the one at the edge nearest the preferred place.
        {"nothing free", {{10, 20, 20, 30}, {38, 20, 12, 30}}, {}, 25, 30, {28, 20, 10, 5}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoverMap map(area);
        for (const PlainRect& r : c.taken) map.Add(r, 1);
        const BoxPlace place = Place_box_in(map, 10, 5, c.preferred_left, c.preferred_top, c.extra);
        EXPECT_EQ(place.box, c.expected);
        EXPECT_EQ(place.cost, c.cost);
    }
}

// A line's cover holds every pixel the canvas paints for it with the 3 px pen, at any slope.
TEST(PlaceBoxIn, LinesCoverWhatTheCanvasPaints)
{
    const int lines[][4] = {{0, 0, 60, 7}, {0, 30, 8, 0}, {5, 5, 5, 25}, {0, 12, 60, 12}, {60, 0, 0, 30}};
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << l[0] << "," << l[1] << " - " << l[2] << "," << l[3]);
        QImage image(64, 34, QImage::Format_RGB32);
        image.fill(Qt::white);
        Canvas canvas(image);
        canvas.pen.Width = 3;
        canvas.pen.Color = clBlack;
        canvas.MoveTo(l[0], l[1]);
        canvas.LineTo(l[2], l[3]);  // the 3 px pen paints the end pixel too
        CoverMap map({0, 0, 64, 34});
        map.Add_line(l[0], l[1], l[2], l[3], 1, 1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0) {
                    EXPECT_EQ(map.Cost({x, y, 1, 1}), 1) << x << "," << y;
                }
    }
}

// What each pixel of a picture shows: curve (in a curve's colour), text (the grey levels of
// antialiased glyphs: no colour the diagrams draw lines in), or anything else.
class PictureInk {
public:
    PictureInk(const QImage& image, const DisplayState& display) : image_(image)
    {
        const QRgb curves[] = {To_rgb(re_colour), To_rgb(im_colour), To_rgb(spectrum_colour),
                               To_rgb(signal_colour), To_rgb(even_colour), To_rgb(odd_colour)};
        const QRgb lines[] = {To_rgb(Background_colour(display)), To_rgb(display.draw_colour), To_rgb(grid_colour)};
        const auto is_in = [](QRgb c, const auto& set) {
            for (const QRgb s : set)
                if ((s & 0xFFFFFF) == c) return true;
            return false;
        };
        const int w = image.width();
        curve_.assign(static_cast<std::size_t>(w * image.height()), 0);
        text_ = curve_;
        sums_.assign(static_cast<std::size_t>((w + 1) * (image.height() + 1)), 0);
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb c = row[x] & 0xFFFFFF;
                const std::size_t i = static_cast<std::size_t>(y * w + x);
                curve_[i] = is_in(c, curves) ? 1 : 0;
                text_[i] = !curve_[i] && !is_in(c, lines) ? 1 : 0;
                sums_[(y + 1) * (w + 1) + x + 1] = curve_[i] + text_[i] + sums_[y * (w + 1) + x + 1] +
                                                   sums_[(y + 1) * (w + 1) + x] - sums_[y * (w + 1) + x];
            }
        }
    }

    int Curve_pixels(const QRect& r) const { return Count(curve_, r); }
    int Text_pixels(const QRect& r) const { return Count(text_, r); }

    // Whether a box of size fits in area with no curve or text pixel within margin of it, and
    // none of keep_off.
    bool Free_place(const QRect& area, QSize size, int margin, const std::vector<QRect>& keep_off) const
    {
        const int w = image_.width() + 1;
        struct Edges {
            int left, top, right, bottom;
        };
        std::vector<Edges> off;
        for (const QRect& r : keep_off) off.push_back({r.left(), r.top(), r.right(), r.bottom()});
        for (int y = area.top(); y + size.height() - 1 <= area.bottom(); ++y) {
            const int top = std::max(y - margin, 0);
            const int bottom = std::min(y + size.height() - 1 + margin, image_.height() - 1);
            for (int x = area.left(); x + size.width() - 1 <= area.right(); ++x) {
                const int left = std::max(x - margin, 0);
                const int right = std::min(x + size.width() - 1 + margin, image_.width() - 1);
                const int taken = sums_[(bottom + 1) * w + right + 1] - sums_[top * w + right + 1] -
                                  sums_[(bottom + 1) * w + left] + sums_[top * w + left];
                if (taken != 0) continue;
                const bool clear = std::none_of(off.begin(), off.end(), [&](const Edges& e) {
                    return e.left <= right && left <= e.right && e.top <= bottom && top <= e.bottom;
                });
                if (clear) return true;
            }
        }
        return false;
    }

private:
    int Count(const std::vector<std::uint8_t>& mask, const QRect& r) const
    {
        int n = 0;
        const QRect c = r & image_.rect();
        for (int y = c.top(); y <= c.bottom(); ++y)
            for (int x = c.left(); x <= c.right(); ++x) n += mask[static_cast<std::size_t>(y * image_.width() + x)];
        return n;
    }

    const QImage& image_;
    std::vector<std::uint8_t> curve_;
    std::vector<std::uint8_t> text_;
    std::vector<int> sums_;  // summed-area table of curve and text pixels
};

QRect Interior(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1));
}

struct Pin {
    OverlayView::Reading reading;
    int cursor_x;
    QRect diagram;  // its interior
};

// Pins across every diagram: eight columns, each near the top and near the bottom.
std::vector<Pin> Pins_across_the_diagrams()
{
    using namespace spectrum_geometry;
    std::vector<Pin> pins;
    const RowSpan spectrum_rows[] = {real_part_rows, imaginary_part_rows, magnitude_rows, phase_rows};
    for (const RowSpan rows : spectrum_rows) {
        const QRect interior = Interior(frame_left, rows.first, frame_left + frame_width, rows.last + 1);
        for (int i = 0; i < 8; ++i) {
            const int k = 1 + i * (n_omega - 1) / 7;
            for (const int y : {interior.top() + 20, interior.bottom() - 20})
                pins.push_back({{k, -1, QPoint(x_of_k(k), y)}, x_of_k(k), interior});
        }
    }
    for (const time_geometry::TimeDiagram* d :
         {&time_geometry::even_diagram, &time_geometry::odd_diagram, &time_geometry::signal_diagram}) {
        const QRect interior = Interior(d->frame_left, d->frame_top, d->frame_left + d->frame_width,
                                        d->frame_top + d->frame_height);
        for (int i = 0; i < 8; ++i) {
            const int x = d->plot_left() + i * d->plot_width() / 7;
            for (const int y : {interior.top() + 20, interior.bottom() - 20})
                pins.push_back({{0, x, QPoint(x, y)}, x, interior});
        }
    }
    return pins;
}

// On the pictures of the fifteen pulses: wherever the diagram has room for it, a pinned read-out
// box hides no curve, no text and not the cursor's column; where it has none, the box sits at
// the diagram's edge. The legend likewise in the U(t) diagram.
TEST(BoxesOverThePicture, HideNoCurveOrTextWhereThereIsRoom)
{
    const DisplayState display;
    const std::vector<Pin> pins = Pins_across_the_diagrams();
    // A place counts as free when nothing lies within 2 px of it (the boxes keep a pixel or two
    // off the curves' and the texts' extent).
    constexpr int margin = 2;
    int free_cases = 0;
    int crowded_cases = 0;
    for (int function = 0; function < predefined_count; ++function) {
        SCOPED_TRACE(testing::Message() << "function " << function);
        ShownPicture shown;
        Load_signal(shown.table, static_cast<unsigned>(function));
        shown.display = display;
        shown.drawn = true;
        Compute_spectrum(shown.table, display.linear_scale, shown.spectrum);
        const QImage image = Expected_picture_of(shown.table, display);
        const PictureInk ink(image, display);
        OverlayView view;
        view.Set_shown(shown);
        for (const Pin& pin : pins) {
            SCOPED_TRACE(testing::Message() << "pin at " << pin.reading.anchor.x() << "," << pin.reading.anchor.y());
            view.Show(pin.reading);
            const QRect box = view.Readout_box();
            ASSERT_FALSE(box.isEmpty());
            ASSERT_TRUE(pin.diagram.contains(box));
            const QRect cursor(pin.cursor_x - 5, pin.diagram.top(), 11, pin.diagram.height());
            if (ink.Free_place(pin.diagram, box.size(), margin, {cursor})) {
                ++free_cases;
                EXPECT_EQ(ink.Curve_pixels(box), 0);
                EXPECT_EQ(ink.Text_pixels(box), 0);
                EXPECT_FALSE(box.intersects(cursor));
            } else if (!ink.Free_place(pin.diagram, box.size(), 0, {cursor})) {
                ++crowded_cases;
                const bool at_edge = box.left() == pin.diagram.left() || box.right() == pin.diagram.right() ||
                                     box.top() == pin.diagram.top() || box.bottom() >= pin.diagram.bottom() - 24;
                EXPECT_TRUE(at_edge) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << " curve " << ink.Curve_pixels(box) << " text " << ink.Text_pixels(box);
            }
        }

        const time_geometry::TimeDiagram& d = time_geometry::signal_diagram;
        const QRect interior = Interior(d.frame_left, d.frame_top, d.frame_left + d.frame_width, d.frame_top + d.frame_height);
        view.Show({n_omega / 2, -1, QPoint(800, 300)});
        view.Set_explaining(true);
        const QRect legend = view.Legend_box();
        ASSERT_FALSE(legend.isEmpty());
        ASSERT_TRUE(interior.contains(legend));
        // Off the support points' circles, the time axis with its labels and the top rows, where
        // the rebuilt pulse writes its line.
        std::vector<QRect> keep_off = {QRect(QPoint(interior.left(), d.zero_y() - 6), QPoint(interior.right(), d.zero_y() + 17)),
                                       QRect(interior.left(), interior.top(), interior.width(), 17)};
        for (int i = 1; i <= shown.table.nstuetz; ++i) {
            const time_geometry::PixelPoint p = time_geometry::Support_marker(shown.table, i);
            keep_off.emplace_back(p.x - 5, p.y - 5, 11, 11);
        }
        ASSERT_TRUE(ink.Free_place(interior, legend.size(), margin, keep_off));
        EXPECT_EQ(ink.Curve_pixels(legend), 0);
        EXPECT_EQ(ink.Text_pixels(legend), 0);
        for (const QRect& r : keep_off) EXPECT_FALSE(legend.intersects(r));
        view.Set_explaining(false);
    }
    // Most pins leave room; some (a box beside a cursor in a full diagram) do not.
    EXPECT_GT(free_cases, 15 * static_cast<int>(pins.size()) / 2);
    EXPECT_GT(crowded_cases, 0);
}

}  // namespace
