// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up picture drawn on its own thread: the same pixels and spectrum bits as the redraw
// cycle draws, used by the picture only for exactly the table and display it was drawn for.
#include "app/picture/first_picture.h"

#include <cmath>
#include <cstring>

#include <QWidget>

#include <gtest/gtest.h>

#include "app/picture/picture_widget.h"
#include "tests/app/expected_picture.h"

namespace {

bool Same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

void Expect_same_spectrum(const Spectrum& a, const Spectrum& b)
{
    EXPECT_TRUE(Same_bits(a.U_abs_max, b.U_abs_max));
    for (int k = 1; k <= n_omega; ++k) {
        ASSERT_TRUE(Same_bits(a.U_re[k], b.U_re[k]) && Same_bits(a.U_im[k], b.U_im[k]) &&
                    Same_bits(a.U_abs[k], b.U_abs[k]) && Same_bits(a.U_phi[k], b.U_phi[k]))
            << "k = " << k;
    }
}

DisplayState Display(bool white, bool linear)
{
    DisplayState d;
    d.white_background = white;
    d.draw_colour = white ? clBlack : clWhite;
    d.linear_scale = linear;
    return d;
}

SupportTable Function(unsigned k)
{
    SupportTable table;
    Load_signal(table, k);
    return table;
}

TEST(FirstPicture, DrawnAsTheRedrawCycleDrawsIt)
{
    for (const auto& [k, display] : {std::pair{0u, Display(true, true)}, std::pair{6u, Display(false, false)},
                                     std::pair{14u, Display(true, false)}}) {
        SCOPED_TRACE(::testing::Message() << "function " << k + 1);
        const SupportTable table = Function(k);
        FirstPicture first(table, display, 1.0);
        first.Wait();
        EXPECT_TRUE(first.Take_image() == Expected_picture_of(table, display));
        Spectrum spectrum;
        Compute_spectrum(table, display.linear_scale, spectrum);
        Expect_same_spectrum(first.Computed_spectrum(), spectrum);
    }
}

// Drawn_for asks for every bit of what the picture shows.
TEST(FirstPicture, DrawnOnlyForItsOwnTableAndDisplay)
{
    const SupportTable table = Function(0);
    FirstPicture first(table, Display(true, true), 1.0);
    first.Wait();
    EXPECT_TRUE(first.Drawn_for(table, Display(true, true)));
    EXPECT_FALSE(first.Drawn_for(table, Display(true, false)));
    EXPECT_FALSE(first.Drawn_for(table, Display(false, true)));
    SupportTable other = table;
    other.u[table.nstuetz + 1] = -0.0L;  // beyond the points, and equal to 0 as a number
    EXPECT_FALSE(first.Drawn_for(other, Display(true, true)));
    other = table;
    other.t_calc[2] = std::nextafter(other.t_calc[2], 1.0L);
    EXPECT_FALSE(first.Drawn_for(other, Display(true, true)));
    other = table;
    other.nstuetz = table.nstuetz - 1;
    EXPECT_FALSE(first.Drawn_for(other, Display(true, true)));
}

// The picture widget takes the start-up picture at its first clearing in the same display and
// keeps it when the same table is drawn; anything else leaves the cleared picture, as without it.
TEST(FirstPicture, ThePictureUsesItOnlyForTheSameTableAndDisplay)
{
    enum class Then { same_table, other_table, other_display, drawn_over };
    for (const Then then : {Then::same_table, Then::other_table, Then::other_display, Then::drawn_over}) {
        SCOPED_TRACE(::testing::Message() << "case " << static_cast<int>(then));
        QWidget window;
        window.resize(client_width, client_height);
        auto* picture = new PictureWidget(&window);
        const SupportTable table = Function(0);
        const DisplayState display = Display(true, true);
        picture->Draw_first_in_background(table, display);

        const DisplayState cleared_in = then == Then::other_display ? Display(false, true) : display;
        picture->Clear(cleared_in);
        if (then == Then::drawn_over) picture->Drawing();
        Spectrum spectrum;
        const bool taken = picture->Take_first_picture(then == Then::other_table ? Function(1) : table,
                                                       cleared_in, spectrum);
        EXPECT_EQ(taken, then == Then::same_table);
        if (then == Then::same_table) {
            EXPECT_TRUE(picture->Image() == Expected_picture_of(table, display));
            Spectrum computed;
            Compute_spectrum(table, true, computed);
            Expect_same_spectrum(spectrum, computed);
        } else if (then != Then::drawn_over) {
            EXPECT_TRUE(picture->Image() == New_picture_image(cleared_in));
        }
        // Once used or dropped, it is gone: the next clearing paints the background.
        picture->Clear(display);
        EXPECT_FALSE(picture->Take_first_picture(table, display, spectrum));
        EXPECT_TRUE(picture->Image() == New_picture_image(display));
    }
}

}  // namespace
