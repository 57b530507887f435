// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum diagrams' pixel mapping: grid point and value to pixel and back.
#include "spectrum/spectrum_geometry.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace spectrum_geometry;

TEST(SpectrumGeometry, NearestGridPointLiesOnTheColumn)
{
    for (int x = plot_left; x <= plot_left + plot_width; ++x) {
        const int k = k_of_x(x);
        ASSERT_EQ(x_of_k(k), x) << x;
        // No other grid point lies nearer in frequency to the column's centre.
        const long double exact = static_cast<long double>(x - plot_left) * n_omega / plot_width;
        if (1 <= exact && exact <= n_omega) {
            EXPECT_LE(std::fabs(exact - k), 0.5L) << x;
        }
    }
    EXPECT_EQ(k_of_x(frame_left), 1);
    EXPECT_EQ(k_of_x(frame_left + frame_width), n_omega);
}

TEST(SpectrumGeometry, RowInverseOfEveryDiagram)
{
    const SpectrumDiagram diagrams[] = {Real_part_diagram(0.37L), Imaginary_part_diagram(0.37L),
                                        Magnitude_diagram(true), Magnitude_diagram(false),
                                        Phase_diagram()};
    for (const SpectrumDiagram& d : diagrams) {
        for (int y = d.top_y() - 5; y <= d.base_y() + 5; ++y) ASSERT_EQ(d.y_of_v(d.v_of_y(y)), y);
        EXPECT_EQ(d.y_of_v(d.upper), d.top_y());
        EXPECT_EQ(d.y_of_v(d.lower), d.base_y());
    }
    // The frames the diagrams own follow each other without gap.
    EXPECT_EQ(real_part_rows.last + 1, imaginary_part_rows.first);
    EXPECT_EQ(imaginary_part_rows.last + 1, magnitude_rows.first);
    EXPECT_EQ(magnitude_rows.last + 1, phase_rows.first);
    EXPECT_EQ(Phase_diagram().frame_top, phase_rows.first);
}

}  // namespace
