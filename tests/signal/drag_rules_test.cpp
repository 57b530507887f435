// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/drag_rules.h"

#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "signal/plausibility.h"
#include "tests/random_table.h"
#include "tests/table_of.h"

namespace {

constexpr SnapStep coarse = SnapStep::hundredth;
constexpr SnapStep fine = SnapStep::thousandth;

bool Has_three_equal_times(const SupportTable& table)
{
    for (int i = 3; i <= table.nstuetz; ++i) {
        if (table.t[i - 2] == table.t[i]) return true;
    }
    return false;
}

// The value edit stores what strtold reads ("C" locale in the tests' process).
long double Typed(const char* text) { return std::strtold(text, nullptr); }

TEST(DragRules, SnapIsWhatTypingTheDecimalTextStores)
{
    struct Case {
        long double x;
        SnapStep step;
        const char* text;
    };
    const Case cases[] = {
        {0.37L, coarse, "0.37"},     {0.3712L, coarse, "0.37"},  {0.366L, coarse, "0.37"},
        {-0.374L, coarse, "-0.37"},  {0.3712L, fine, "0.371"},   {-0.0004L, fine, "0"},
        {0.004L, coarse, "0"},       {0.999L, coarse, "1"},       {1.7L, coarse, "1"},
        {-3.0L, fine, "-1"},         {0.07L, coarse, "0.07"},    {-0.125L, fine, "-0.125"},
        {0.1L, coarse, "0.1"},       {-0.9L, coarse, "-0.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const long double got = Snap_value(c.x, c.step);
        EXPECT_EQ(got, Typed(c.text));
        EXPECT_EQ(std::signbit(got), std::signbit(Typed(c.text)));
    }
    // k x 0.01 is not always the number the text stands for: the snap must not compute it so.
    int products_off = 0;
    for (int k = -100; k <= 100; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", k / 100.0);
        if (k * 0.01L != Typed(text)) ++products_off;
        ASSERT_EQ(Snap_value(k * 0.01L, coarse), Typed(text)) << text;
    }
    EXPECT_GT(products_off, 0);
    for (int k = -1000; k <= 1000; ++k) {
        const long double x = k / 1000.0L;
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", k / 1000.0);
        ASSERT_EQ(Snap_value(x, fine), Typed(text)) << text;
    }
}

// The rules one case each: neighbours, ends, limits, equal times, identical points, snapping.
TEST(DragRules, ConstrainDragTable)
{
    //                                    1      2     3      4     5
    const SupportTable table = Table_of({-0.5L, -0.2L, 0.1L, 0.1L, 0.6L}, {0, 0.5L, 0.8L, -0.3L, 0});
    struct Case {
        const char* what;
        int i;
        long double t_want, u_want;
        SnapStep step;
        const char *t, *u;  // the texts whose typed values are expected
    };
    const Case cases[] = {
        {"free move snaps to 0.01", 2, -0.3337L, 0.2049L, coarse, "-0.33", "0.2"},
        {"Shift snaps to 0.001", 2, -0.3337L, 0.2049L, fine, "-0.334", "0.205"},
        {"stops at the left neighbour's time", 2, -0.9L, 0.4L, coarse, "-0.5", "0.4"},
        {"stops at the right neighbour's time", 4, 0.9L, 0.4L, coarse, "0.6", "0.4"},
        {"stops short of a time two neighbours share", 2, 0.5L, 0.4L, coarse, "0.09", "0.4"},
        {"with Shift one finer step short", 2, 0.5L, 0.4L, fine, "0.099", "0.4"},
        {"voltage limited to +1", 2, -0.3L, 1.6L, coarse, "-0.3", "1"},
        {"voltage limited to -1", 2, -0.3L, -7.0L, coarse, "-0.3", "-1"},
        {"first point moves in time only", 1, -0.71L, 0.9L, coarse, "-0.71", "0"},
        {"first point stops at -1", 1, -1.5L, 0.0L, coarse, "-1", "0"},
        {"first point stops at its neighbour", 1, 0.3L, 0.0L, coarse, "-0.2", "0"},
        {"last point moves in time only", 5, 0.77L, -0.4L, coarse, "0.77", "0"},
        {"last point stops at +1", 5, 1.4L, 0.0L, coarse, "1", "0"},
        {"last point stops at its neighbour", 5, 0.05L, 0.0L, coarse, "0.11", "0"},
        {"equal time with a neighbour is a vertical edge", 3, 0.2L, 0.9L, coarse, "0.1", "0.9"},
        {"landing on the right neighbour is refused", 3, 0.1L, -0.3L, coarse, "0.1", "0.8"},
        {"landing on the left neighbour is refused", 2, -0.5L, 0.0L, coarse, "-0.2", "0.5"},
        {"on the right neighbour after snapping is refused", 3, 0.103L, -0.298L, coarse, "0.1", "0.8"},
        {"Shift finds the place beside it", 3, 0.103L, -0.298L, fine, "0.1", "-0.298"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PointPlace p = Constrain_drag(table, c.i, c.t_want, c.u_want, c.step);
        EXPECT_EQ(p.t, Typed(c.t));
        EXPECT_EQ(p.u, Typed(c.u));
    }
}

TEST(DragRules, OffGridNeighboursAreReachedExactly)
{
    const SupportTable table = Table_of({-1, -0.6666666667L, 0.123456L, 1}, {0, 0.3L, 0.4L, 0});
    EXPECT_EQ(Constrain_drag(table, 2, 0.9L, 0.3L, coarse).t, 0.123456L);
    EXPECT_EQ(Constrain_drag(table, 3, -0.9L, 0.1L, coarse).t, -0.6666666667L);
}

// A drag or an insert never makes a third point of one time; a typed table that already has
// three keeps them.
TEST(DragRules, NoThirdEqualTime)
{
    //                                       1     2      3      4     5     6
    const SupportTable pulse = Table_of({-1, -0.5L, -0.5L, 0.5L, 0.5L, 1}, {0, 0, 1, 1, 0, 0});
    // A point inserted on the top edge and dragged left stops beside the jump at -0.5 s.
    SupportTable table = pulse;
    ASSERT_TRUE(Insert_point(table, 3, 0.0L, 1.0L, coarse));
    const PointPlace left = Constrain_drag(table, 4, -0.9L, 0.5L, coarse);
    EXPECT_EQ(left.t, Typed("-0.49"));
    EXPECT_EQ(Constrain_drag(table, 4, 0.9L, 0.5L, coarse).t, Typed("0.49"));
    // Point 3 of the pulse, dragged right, stops short of the falling jump.
    EXPECT_EQ(Constrain_drag(pulse, 3, 0.8L, 0.7L, coarse).t, Typed("0.49"));
    // A double click on a jump inserts nothing; an insert beside it stops short of it.
    SupportTable jump = pulse;
    EXPECT_FALSE(Insert_point(jump, 2, -0.5L, 0.5L, coarse));
    EXPECT_EQ(jump.nstuetz, 6);
    ASSERT_TRUE(Insert_point(jump, 3, -0.5L, 1.0L, fine));
    EXPECT_EQ(jump.t[4], Typed("-0.499"));
    // Off-grid times: the nearest grid value beside them.
    const SupportTable odd = Table_of({-1, 0.123456L, 0.123456L, 1}, {0, 0, 1, 0});
    EXPECT_EQ(Constrain_drag(odd, 1, 0.5L, 0.0L, coarse).t, Typed("0.12"));
    EXPECT_EQ(Constrain_drag(odd, 4, -0.5L, 0.0L, coarse).t, Typed("0.13"));

    // Typed with three equal times: the middle one keeps its time, its voltage moves.
    const SupportTable typed = Table_of({-1, 0, 0, 0, 1}, {0, 0.2L, 0.5L, 0.8L, 0});
    const PointPlace middle = Constrain_drag(typed, 3, 0.4L, 0.3L, coarse);
    EXPECT_EQ(middle.t, 0.0L);
    EXPECT_EQ(middle.u, Typed("0.3"));
}

TEST(DragRules, InsertAndDelete)
{
    SupportTable table = Table_of({-0.5L, 0.0L, 0.5L}, {0, 1, 0});
    // Between points 1 and 2, snapped.
    ASSERT_TRUE(Insert_point(table, 1, -0.2549L, 0.4951L, coarse));
    EXPECT_EQ(table.nstuetz, 4);
    EXPECT_EQ(table.t[2], Typed("-0.25"));
    EXPECT_EQ(table.u[2], Typed("0.5"));
    EXPECT_EQ(table.t[3], 0.0L);
    EXPECT_EQ(table.t[4], 0.5L);
    EXPECT_EQ(table.t_calc[4], 0.5L);
    // A place on one of the two points is refused.
    const SupportTable before = table;
    EXPECT_FALSE(Insert_point(table, 3, 0.001L, 0.998L, coarse));
    EXPECT_EQ(table.nstuetz, before.nstuetz);
    // Outside the two points' times the new one sits on the nearer time.
    ASSERT_TRUE(Insert_point(table, 3, 0.9L, 0.2L, coarse));
    EXPECT_EQ(table.t[4], 0.5L);
    EXPECT_EQ(table.u[4], Typed("0.2"));

    // Delete: not the ends; the rows above move down and the last row is cleared.
    SupportTable del = Table_of({-0.5L, -0.2L, 0.0L, 0.5L}, {0, 0.3L, 1, 0});
    EXPECT_FALSE(Delete_point(del, 1));
    EXPECT_FALSE(Delete_point(del, 4));
    ASSERT_TRUE(Delete_point(del, 2));
    EXPECT_EQ(del.nstuetz, 3);
    EXPECT_EQ(del.t[2], 0.0L);
    EXPECT_EQ(del.u[2], 1.0L);
    EXPECT_EQ(del.t[4], 0.0L);
    EXPECT_EQ(del.u[4], 0.0L);
    ASSERT_TRUE(Delete_point(del, 2));
    EXPECT_EQ(del.nstuetz, 2);
    EXPECT_EQ(Check_plausibility(del).fault, PlausibilityFault::none);

    // Deleting a point whose neighbours are identical would leave an identical pair.
    SupportTable spike = Table_of({-0.5L, 0.0L, 0.0L, 0.0L, 0.5L}, {0, 0.5L, 1, 0.5L, 0});
    EXPECT_FALSE(Delete_point(spike, 3));
    EXPECT_EQ(spike.nstuetz, 5);
}

TEST(DragRules, InsertAtTwentyAndDeleteAtTwoAreRefused)
{
    std::vector<long double> t, u;
    for (int i = 0; i < max_points; ++i) {
        t.push_back(-0.95L + i * 0.1L);
        u.push_back(i == 0 || i == max_points - 1 ? 0 : 0.5L);
    }
    SupportTable full = Table_of(t, u);
    EXPECT_FALSE(Insert_point(full, 3, -0.7L, 0.1L, coarse));
    EXPECT_EQ(full.nstuetz, max_points);
    SupportTable two = Table_of({-1, 1}, {0, 0});
    EXPECT_FALSE(Delete_point(two, 1));
    EXPECT_FALSE(Delete_point(two, 2));
}

// Random drags, inserts and deletes on random plausible tables never leave a table the
// plausibility check refuses or a value outside -1..1.
TEST(DragRules, RandomEditsKeepTheTablePlausible)
{
    std::mt19937 rng(917);
    std::uniform_real_distribution<double> anywhere(-1.5, 1.5);
    std::uniform_int_distribution<int> action(0, 9);
    std::bernoulli_distribution shift(0.3);
    for (int r = 0; r < 500; ++r) {
        SupportTable table = Random_plausible_table(rng);
        ASSERT_EQ(Check_plausibility(table).fault, PlausibilityFault::none);
        for (int step = 0; step < 60; ++step) {
            const int n = table.nstuetz;
            std::uniform_int_distribution<int> point(1, n);
            const int i = point(rng);
            const SnapStep snap = shift(rng) ? fine : coarse;
            const int a = action(rng);
            // Mostly drags near the point, sometimes far away, sometimes onto a neighbour.
            long double tw = table.t[i] + static_cast<long double>(anywhere(rng)) / 10;
            long double uw = table.u[i] + static_cast<long double>(anywhere(rng)) / 10;
            if (a == 0) {
                tw = static_cast<long double>(anywhere(rng));
                uw = static_cast<long double>(anywhere(rng));
            } else if (a == 1 && i > 1) {
                tw = table.t[i - 1];
                uw = table.u[i - 1];
            }
            const bool had_three = Has_three_equal_times(table);
            if (a == 8 && i < n) {
                Insert_point(table, i, tw, uw, snap);
            } else if (a == 9) {
                Delete_point(table, i);
            } else {
                Move_point(table, i, Constrain_drag(table, i, tw, uw, snap));
            }
            const Plausibility check = Check_plausibility(table);
            ASSERT_EQ(check.fault, PlausibilityFault::none) << "round " << r << " step " << step;
            if (!had_three) {
                ASSERT_FALSE(Has_three_equal_times(table)) << "round " << r << " step " << step;
            }
            for (int k = 1; k <= table.nstuetz; ++k) {
                ASSERT_TRUE(table.t[k] >= -1 && table.t[k] <= 1 && table.u[k] >= -1 && table.u[k] <= 1);
            }
        }
    }
}

}  // namespace
