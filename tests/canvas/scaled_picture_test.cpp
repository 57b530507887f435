// SPDX-License-Identifier: GPL-3.0-or-later
// The whole picture drawn at a scale above 1 through the same diagram calls: its frames, axes,
// curves and support-point circles land where the 1x ones land, scaled: nearly all within a
// device pixel. (Where lines cross, the one drawn
// later covers a different share of a client pixel than at 1x, dots keep their own rhythm, and
// the steps of a sloped line fall on other rows of the finer grid.)
#include <cmath>
#include <set>
#include <utility>

#include <QImage>

#include <gtest/gtest.h>

#include "canvas/picture.h"
#include "spectrum/spectrum_diagrams.h"
#include "tests/diagram_pixels.h"
#include "timeplot/time_diagrams.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

QImage Whole_picture(const SupportTable& table, const DisplayState& display, double scale)
{
    QImage image = New_picture_image(display, scale);
    Canvas canvas(image);
    canvas.Set_scale(scale);
    Paint_background(canvas, display, 1024, 740);
    Draw_time_signal(canvas, table, display);
    Spectrum spectrum;
    Draw_spectrum(canvas, table, display, spectrum);
    return image;
}

Pixels Of_colour(const QImage& image, TColor colour)
{
    Pixels found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Pixel(image, x, y) == colour) found.insert({x, y});
    return found;
}

// The pixels of colour that belong to a horizontal or vertical run at least length long: the
// frames and axes, not the texts.
Pixels In_long_runs(const QImage& image, TColor colour, int length)
{
    Pixels found;
    const auto scan = [&](bool rows) {
        const int lines = rows ? image.height() : image.width();
        const int along = rows ? image.width() : image.height();
        for (int line = 0; line < lines; ++line) {
            int run = 0;
            for (int i = 0; i <= along; ++i) {
                const bool on = i < along && (rows ? Pixel(image, i, line) : Pixel(image, line, i)) == colour;
                if (on) {
                    ++run;
                    continue;
                }
                if (run >= length)
                    for (int k = i - run; k < i; ++k) found.insert(rows ? std::pair{k, line} : std::pair{line, k});
                run = 0;
            }
        }
    };
    scan(true);
    scan(false);
    return found;
}

bool Near(const Pixels& pixels, int x_from, int y_from, int x_to, int y_to, int tolerance)
{
    for (int y = y_from - tolerance; y <= y_to + tolerance; ++y)
        for (int x = x_from - tolerance; x <= x_to + tolerance; ++x)
            if (pixels.count({x, y}) != 0) return true;
    return false;
}

// Every 1x pixel has a scaled pixel within tolerance device pixels of its scaled box, and every
// scaled pixel lies within tolerance of some scaled box. Counts the misses of each kind.
std::pair<int, int> Misses(const Pixels& one, const Pixels& scaled, double s, int tolerance)
{
    const auto lo = [s](int v) { return static_cast<int>(std::floor(v * s)); };
    const auto hi = [s](int v) { return static_cast<int>(std::ceil((v + 1) * s)) - 1; };
    Pixels covered;
    int one_missed = 0;
    for (auto [x, y] : one) {
        for (int dy = lo(y); dy <= hi(y); ++dy)
            for (int dx = lo(x); dx <= hi(x); ++dx) covered.insert({dx, dy});
        if (!Near(scaled, lo(x), lo(y), hi(x), hi(y), tolerance)) ++one_missed;
    }
    int scaled_missed = 0;
    for (auto [x, y] : scaled)
        if (!Near(covered, x, y, x, y, tolerance)) ++scaled_missed;
    return {one_missed, scaled_missed};
}

// Whether one (1x pixels) and scaled (device pixels) agree: at most 1 % (and 2 pixels) of
// either lie more than a device pixel from the other, and every 1x pixel has scaled ink within
// two client pixels.
::testing::AssertionResult Agree(const Pixels& one, const Pixels& scaled, double s)
{
    if (one.empty() || scaled.empty()) return ::testing::AssertionFailure() << "nothing to compare";
    const auto [one_near, scaled_near] = Misses(one, scaled, s, 1);
    const int one_far = Misses(one, scaled, s, 2 * static_cast<int>(std::ceil(s))).first;
    const auto allowed = [](std::size_t n) { return static_cast<int>(n / 100) + 2; };
    if (one_near > allowed(one.size()) || scaled_near > allowed(scaled.size()) || one_far > 0)
        return ::testing::AssertionFailure() << one_near << " of " << one.size() << " 1x pixels and " << scaled_near
                                             << " of " << scaled.size() << " scaled pixels more than a device pixel off; "
                                             << one_far << " 1x pixels more than two client pixels";
    return ::testing::AssertionSuccess();
}

TEST(ScaledPicture, FramesAxesCurvesAndCirclesLandWhereThe1xOnesLandScaled)
{
    struct Case {
        const char* what;
        SupportTable table;
        DisplayState display;
    };
    const Case cases[] = {
        {"function 1, linear", Predefined_table(0), Display(true)},
        {"function 15, dB, inverted", Predefined_table(14), Display(false, false)},
        {"own table with jumps", Table_of({{-0.9L, 0}, {-0.4L, 0.8L}, {-0.4L, -0.6L}, {0.35L, 0.3L}, {0.8L, 0}}),
         Display(true)},
    };
    for (const Case& c : cases) {
        const QImage one = Whole_picture(c.table, c.display, 1.0);
        for (const double s : {1.5, 2.0}) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << s);
            const QImage scaled = Whole_picture(c.table, c.display, s);
            ASSERT_EQ(scaled.size(), QSize(static_cast<int>(std::ceil(1019 * s)), static_cast<int>(std::ceil(734 * s))));
            EXPECT_EQ(scaled.devicePixelRatio(), s);
            // The curves, in their own colours.
            for (const TColor colour : {signal_colour, even_colour, odd_colour}) {
                SCOPED_TRACE(testing::Message() << "colour " << std::hex << colour);
                EXPECT_TRUE(Agree(Of_colour(one, colour), Of_colour(scaled, colour), s));
            }
            // Frames and axes: the long straight runs of the drawing colour.
            const TColor draw = c.display.draw_colour;
            EXPECT_TRUE(Agree(In_long_runs(one, draw, 12), In_long_runs(scaled, draw, static_cast<int>(12 * s)), s));
            // The support-point circles of the signal diagram: the drawing colour around each
            // point, scaled.
            for (int i = 1; i <= c.table.nstuetz; ++i) {
                SCOPED_TRACE(testing::Message() << "circle " << i);
                const int x = 215 + static_cast<int>(std::lrint((c.table.t_calc[i] + 1.2L) / 2.4L * 345));
                const int y = 678 - static_cast<int>(std::lrint((U_of_t(c.table, c.table.t_calc[i]) + 1) / 2 * 223));
                Pixels ring_one, ring_scaled;
                for (auto p : Of_colour(one.copy(x - 5, y - 5, 11, 11), draw)) ring_one.insert({p.first + x - 5, p.second + y - 5});
                const int left = static_cast<int>(std::floor((x - 5) * s));
                const int top = static_cast<int>(std::floor((y - 5) * s));
                const int size = static_cast<int>(std::ceil(11 * s));
                for (auto p : Of_colour(scaled.copy(left, top, size, size), draw))
                    ring_scaled.insert({p.first + left, p.second + top});
                EXPECT_TRUE(Agree(ring_one, ring_scaled, s));
            }
        }
    }
}

}  // namespace
