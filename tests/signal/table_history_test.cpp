// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/table_history.h"

#include <gtest/gtest.h>

#include "tests/table_of.h"

namespace {

// A one-point-apart family of tables: state k has its second point at k / 1000 V.
TableState State(int k, int function = -1)
{
    return {Table_of({-0.5L, 0.0L, 0.5L}, {0, k / 1000.0L, 0}), function};
}

void Expect_state(const TableState& got, const TableState& want)
{
    EXPECT_TRUE(Same_rows(got.table, want.table));
    EXPECT_EQ(got.function, want.function);
}

TEST(TableHistory, UndoAndRedoWalkTheStatesAndANewChangeDropsTheRedoSteps)
{
    TableHistory history;
    EXPECT_FALSE(history.Can_undo());
    EXPECT_FALSE(history.Can_redo());
    history.Start(State(1, 4));
    history.Record(State(2));
    history.Record(State(3, 9));

    Expect_state(history.Undo(), State(2));
    Expect_state(history.Undo(), State(1, 4));  // the function item comes back with its table
    EXPECT_FALSE(history.Can_undo());
    Expect_state(history.Redo(), State(2));
    EXPECT_TRUE(history.Can_redo());

    history.Record(State(4));
    EXPECT_FALSE(history.Can_redo());
    Expect_state(history.Current(), State(4));
    Expect_state(history.Undo(), State(2));
    Expect_state(history.Undo(), State(1, 4));

    // Start forgets everything.
    history.Start(State(7));
    EXPECT_FALSE(history.Can_undo());
    EXPECT_FALSE(history.Can_redo());
}

TEST(TableHistory, WhatCountsAsAStep)
{
    TableHistory history;
    history.Start(State(1, 4));
    // The same rows again (a value typed as it was) is no step, and the table still is
    // function 5; picking another function with the same rows names that one.
    history.Record(State(1));
    EXPECT_FALSE(history.Can_undo());
    EXPECT_EQ(history.Current().function, 4);
    history.Record(State(1, 7));
    EXPECT_FALSE(history.Can_undo());
    EXPECT_EQ(history.Current().function, 7);

    // Rows above the count differ: the panel shows them when the count grows again, so the
    // change is a step although the points in use are the same.
    TableState hidden = State(1);
    hidden.table.t[5] = 0.75L;
    ASSERT_TRUE(Same_points(hidden.table, State(1).table));
    history.Record(hidden);
    ASSERT_TRUE(history.Can_undo());
    EXPECT_EQ(history.Undo().table.t[5], 0.0L);

    // So is a changed count.
    TableState fewer = State(1);
    fewer.table.nstuetz = 2;
    history.Record(fewer);
    EXPECT_TRUE(history.Can_undo());
}

TEST(TableHistory, DepthLimitDropsTheOldestStates)
{
    TableHistory small(3);
    small.Start(State(0));
    for (int k = 1; k <= 5; ++k) small.Record(State(k));
    int undone = 0;
    while (small.Can_undo()) {
        small.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 3);
    Expect_state(small.Current(), State(2));
    for (int k = 3; k <= 5; ++k) Expect_state(small.Redo(), State(k));

    // The window's history reaches back at least 100 steps.
    TableHistory window;
    window.Start(State(0));
    for (int k = 1; k <= 150; ++k) window.Record(State(k));
    for (int k = 149; k >= 50; --k) {
        ASSERT_TRUE(window.Can_undo());
        Expect_state(window.Undo(), State(k));
    }
}

}  // namespace
