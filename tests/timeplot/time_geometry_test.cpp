// SPDX-License-Identifier: GPL-3.0-or-later
// The time diagrams' pixel mapping: inverses and the support-point markers where they are drawn.
#include "timeplot/time_geometry.h"

#include <gtest/gtest.h>

#include "tests/diagram_pixels.h"
#include "tests/table_of.h"
#include "timeplot/time_diagrams.h"

namespace {

using namespace time_geometry;

const TimeDiagram* const diagrams[] = {&signal_diagram, &even_diagram, &odd_diagram};

TEST(TimeGeometry, InversesReturnTheColumnAndRow)
{
    for (const TimeDiagram* d : diagrams) {
        for (int x = d->plot_left() - 10; x <= d->plot_left() + d->plot_width() + 10; ++x)
            ASSERT_EQ(d->x_of_t(d->t_of_x(x)), x);
        for (int y = d->top_y() - 10; y <= d->base_y() + 10; ++y)
            ASSERT_EQ(d->y_of_u(d->u_of_y(y)), y);
        EXPECT_EQ(d->x_of_t(t_min), d->plot_left());
        EXPECT_EQ(d->x_of_t(t_max), d->plot_left() + d->plot_width());
        EXPECT_EQ(d->y_of_u(u_max), d->top_y());
        EXPECT_EQ(d->t_of_sample(0), t_min);
    }
}

// The circles of the drawn picture are centred where Support_marker says: their outline
// touches centre +- radius on both axes (where the thick polyline does not cross it).
TEST(TimeGeometry, SupportMarkersLieOnTheDrawnCircles)
{
    const SupportTable table =
        Table_of({-0.9L, -0.3L, -0.3L, 0.4L, 0.9L}, {0.0L, 0.5L, -0.7L, 1.0L, 0.0L});
    const DisplayState display;
    Picture picture(display);
    Draw_time_signal(picture.canvas, table, display);
    const int r = support_marker_radius;
    for (int i = 1; i <= table.nstuetz; ++i) {
        SCOPED_TRACE(i);
        const PixelPoint p = Support_marker(table, i);
        EXPECT_TRUE(signal_diagram.Contains(p.x, p.y));
        int outline = 0;
        for (const PixelPoint q : {PixelPoint{p.x, p.y - r}, PixelPoint{p.x, p.y + r},
                                   PixelPoint{p.x - r, p.y}, PixelPoint{p.x + r, p.y}}) {
            const TColor c = Pixel(picture.image, q.x, q.y);
            EXPECT_TRUE(c == display.draw_colour || c == signal_colour) << q.x << "," << q.y;
            outline += c == display.draw_colour ? 1 : 0;
        }
        EXPECT_GE(outline, 2);
    }
}

}  // namespace
