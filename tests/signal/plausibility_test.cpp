// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/plausibility.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/table_of.h"

namespace {

// Every built-in function, loaded one after another into the same table, must pass; a failure
// prints its index.
TEST(Plausibility, PredefinedFunctionsPass)
{
    SupportTable table;
    for (unsigned k = 0; k < predefined_count; ++k) {
        Load_signal(table, k);
        EXPECT_EQ(Check_plausibility(table).fault, PlausibilityFault::none) << k;
    }
}

// The check reports the first fault it finds, in this order: first voltage, last voltage,
// descending times, zero pair, identical pair. A zero pair at points 5 and 6 beats the identical
// pair at 2 and 3, and a pair at 0 s and 0 V is reported as a zero pair although it is identical
// too. The point is the later index of the pair (8 for t 7 > t 8) or the end concerned, and each
// message line ends with a carriage return.
TEST(Plausibility, FirstFailingCheckWithItsExactText)
{
    using F = PlausibilityFault;
    const struct {
        const char* what;
        SupportTable table;
        F fault;
        int point;  // the point the fault is named at
        const char* message;
    } cases[] = {
        {"first and last voltage off", Table_of({-1, 0, 1}, {0.5L, 1, 0.5L}), F::first_voltage, 1,
         "Die erste St\u00fctzstelle   m u s s   die Spannung  u 1 = 0 V   haben !\r\r"},
        {"last voltage of 8", Table_of({-1, -0.5L, 0, 0.1L, 0.2L, 0.3L, 0.4L, 0.5L},
                                       {0, 1, 1, 1, 1, 1, 1, 0.25L}),
         F::last_voltage, 8,
         "Die letzte St\u00fctzstelle   m u s s   die Spannung  u 8 = 0 V   haben !\r\r"},
        {"descending beats identical", Table_of({-1, 0, 0, 0.5L, 0.6L, 0.7L, 0.9L, 0.8L, 1},
                                                {0, 1, 1, 1, 1, 1, 1, 1, 0}),
         F::descending, 8,
         "Die Zeiten m\u00fcssen aufsteigend eingegeben werden !\r\rHier ist   t 7 > t 8\r"},
        {"first of two identical pairs", Table_of({-1, -0.5L, 0.1L, 0.1L, 0.2L, 0.2L, 1}, {0, 1, 0.7L, 0.7L, 0, 0, 0}),
         F::identical_pair, 4,
         "St\u00fctzstellen d\u00fcrfen nicht identisch sein !\r\rHier sind t 3 = t 4  UND  u 3 = "
         "u 4\r"},
        {"two points at 0 s and 0 V", Table_of({-1, 0, 0, 1}, {0, 0, 0, 0}), F::zero_pair, 3,
         "Aufeinander folgende St\u00fctzwerte d\u00fcrfen nicht Null sein !\r\rHier sind   t 2 = "
         "0 ; u 2 = 0   UND   t 3 = 0 ; u 3 = 0\r"},
        {"zero pair after identical pair",
         Table_of({-1, -0.5L, -0.5L, -0.25L, 0, 0, 1}, {0, 0.3L, 0.3L, 0.1L, 0, 0, 0}), F::zero_pair, 6,
         "Aufeinander folgende St\u00fctzwerte d\u00fcrfen nicht Null sein !\r\rHier sind   t 5 = "
         "0 ; u 5 = 0   UND   t 6 = 0 ; u 6 = 0\r"},
        {"identical pair", Table_of({-1, 0.3L, 0.5L, 0.6L, 0.6L, 1}, {0, 1, 1, 0.5L, 0.5L, 0}),
         F::identical_pair, 5,
         "St\u00fctzstellen d\u00fcrfen nicht identisch sein !\r\rHier sind t 4 = t 5  UND  u 4 = "
         "u 5\r"},
        {"vertical edge passes", Table_of({-1, 0, 0, 1}, {0, 1, -1, 0}), F::none, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Plausibility p = Check_plausibility(c.table);
        EXPECT_EQ(p.fault, c.fault);
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(p.point, c.point);
    }
}

// With the full 20 points the checks must reach the last row and print a two-digit index.
TEST(Plausibility, TwentyPointsCheckTheLastPair)
{
    std::vector<long double> t, u;
    for (int i = 0; i < 20; ++i) {
        t.push_back(-1 + i * 0.1L);
        u.push_back(i == 0 || i == 19 ? 0 : 0.5L);
    }
    // Only the last voltage is wrong, so the message must name u 20.
    u[19] = 0.5L;
    EXPECT_EQ(Check_plausibility(Table_of(t, u)).message,
              "Die letzte St\u00fctzstelle   m u s s   die Spannung  u 20 = 0 V   haben !\r\r");
    u[19] = 0;
    // t 20 now lies 0.01 below t 19, so only the final pair descends. Only that part of the
    // message is looked for.
    t[19] = t[18] - 0.01L;
    EXPECT_EQ(Check_plausibility(Table_of(t, u)).fault, PlausibilityFault::descending);
    EXPECT_NE(Check_plausibility(Table_of(t, u)).message.find("t 19 > t 20"), std::string::npos);
}

// Fewer than two points give too_few_points with a nonempty message.
TEST(Plausibility, FewerThanTwoPointsNeverDraw)
{
    SupportTable empty;  // as after a reset
    const Plausibility p = Check_plausibility(empty);
    EXPECT_EQ(p.fault, PlausibilityFault::too_few_points);
    EXPECT_FALSE(p.message.empty());
    EXPECT_EQ(Check_plausibility(Table_of({0.5L}, {0})).fault, PlausibilityFault::too_few_points);
    // The first voltage is still checked first.
    EXPECT_EQ(Check_plausibility(Table_of({0.5L}, {1})).fault, PlausibilityFault::first_voltage);
}

}  // namespace
