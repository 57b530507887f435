// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/support_table.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "tests/table_of.h"

namespace {

// Rows are numbered from 1, so max_points is the last row. Every row above n must have t, u and
// t_calc all zero.
void Expect_zero_above(const SupportTable& table, int n)
{
    for (int i = n + 1; i <= max_points; ++i) {
        EXPECT_EQ(table.t[i], 0.0L) << i;
        EXPECT_EQ(table.u[i], 0.0L) << i;
        EXPECT_EQ(table.t_calc[i], 0.0L) << i;
    }
}

// Function 0 has equal times at -1 and at 1. t keeps the entered times, while t_calc moves the
// earlier point of each pair t_split to the left and the later one t_split to the right.
TEST(LoadSignal, EvenRectanglePullsJumpsApart)
{
    SupportTable table;
    Load_signal(table, 0);
    ASSERT_EQ(table.nstuetz, 4);
    const long double t[] = {-1, -1, 1, 1};
    const long double u[] = {0, 1, 1, 0};
    const long double tc[] = {-1 - t_split, -1 + t_split, 1 - t_split, 1 + t_split};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(table.t[i], t[i - 1]);
        EXPECT_EQ(table.u[i], u[i - 1]);
        EXPECT_EQ(table.t_calc[i], tc[i - 1]);
    }
    Expect_zero_above(table, 4);
}

// Each stored value must equal the long double literal of its decimal. -0.6666666667L is neither
// -2/3 in extended precision nor the double literal widened, which differs in its lowest bits.
TEST(LoadSignal, ValuesAreTheExtendedNumbersNearestTheDecimals)
{
    SupportTable table;
    Load_signal(table, 6);
    EXPECT_EQ(table.t[2], -0.6666666667L);
    EXPECT_NE(table.t[2], -2.0L / 3.0L);
    // Read via a double the value would differ in its last bits.
    EXPECT_NE(table.t[2], static_cast<long double>(-0.6666666667));
    Load_signal(table, 11);
    EXPECT_EQ(table.t[3], 0.333333333333L);
    Load_signal(table, 8);
    EXPECT_EQ(table.u[2], -0.3827L);
    Load_signal(table, 10);
    EXPECT_EQ(table.u[16], 0.0381L);
}

TEST(LoadSignal, EveryFunctionHasItsCountAndItemText)
{
    // The point counts of the functions 0..14, in list order.
    const int counts[predefined_count] = {4, 4, 4, 4, 4, 4, 6, 6, 16, 3, 17, 4, 4, 3, 8};
    SupportTable table;
    for (int k = 0; k < predefined_count; ++k) {
        SCOPED_TRACE(k);
        Load_signal(table, static_cast<unsigned>(k));
        EXPECT_EQ(table.nstuetz, counts[k]);
        EXPECT_EQ(table.u[1], 0.0L);
        EXPECT_EQ(table.u[table.nstuetz], 0.0L);
        // Item texts are numbered from 1, so function k starts with "k+1 : ".
        const std::string prefix = std::to_string(k + 1) + " : ";
        EXPECT_EQ(Predefined_item_text(k).substr(0, prefix.size()), prefix);
        Expect_zero_above(table, table.nstuetz);
    }
    // The first item text ends in a blank and the eleventh does not; both are compared exactly.
    EXPECT_EQ(Predefined_item_text(0), "1 : Ger. Rechteck : dt = 2 s ");
    EXPECT_EQ(Predefined_item_text(10), "11 : 1-cos\u00b2 Impuls : dt = 2 s");
}

// The fifteen functions and their list texts as written down for the program, compared with
// what it loads: every value the extended number nearest to its decimal.
TEST(LoadSignal, EveryFunctionIsTheWrittenTable)
{
    // The values are kept as decimal strings and converted by strtold in the test, so each loaded
    // value is compared with the extended number nearest its decimal.
    const struct {
        const char* item;
        std::vector<const char*> t;
        std::vector<const char*> u;
    } functions[predefined_count] = {
        {"1 : Ger. Rechteck : dt = 2 s ", {"-1", "-1", "1", "1"}, {"0", "1", "1", "0"}},
        {"2 : Ger. Rechteck : dt = 1 s", {"-0.5", "-0.5", "0.5", "0.5"}, {"0", "1", "1", "0"}},
        {"3 : Ger. Rechteck : dt = 0.5 s", {"-0.25", "-0.25", "0.25", "0.25"}, {"0", "1", "1", "0"}},
        {"4 : Ger. Rechteck : dt = 0.25 s", {"-0.125", "-0.125", "0.125", "0.125"},
         {"0", "1", "1", "0"}},
        {"5 : Ung. Dreieck : dt = 2 s", {"-1", "-0.5", "0.5", "1"}, {"0", "-1", "1", "0"}},
        {"6 : Ung. Dreieck : dt = 1 s", {"-0.5", "-0.25", "0.25", "0.5"}, {"0", "-1", "1", "0"}},
        {"7 : Ung. Trapez : dt = 2 s",
         {"-1", "-0.6666666667", "-0.3333333333", "0.3333333333", "0.6666666667", "1"},
         {"0", "-1", "-1", "1", "1", "0"}},
        {"8 : Ung. Trapez : dt = 1 s",
         {"-0.5", "-0.3333333333", "-0.1666666667", "0.1666666667", "0.3333333333", "0.5"},
         {"0", "-1", "-1", "1", "1", "0"}},
        {"9 : Ung. Sinusimpuls : dt = 2 s",
         {"-1", "-0.875", "-0.75", "-0.625", "-0.5", "-0.375", "-0.25", "-0.125", "0.125", "0.25",
          "0.375", "0.5", "0.625", "0.75", "0.875", "1"},
         {"0", "-0.3827", "-0.7071", "-0.9239", "-1", "-0.9239", "-0.7071", "-0.3827", "0.3827",
          "0.7071", "0.9239", "1", "0.9239", "0.7071", "0.3827", "0"}},
        {"10 : Ger. Dreieck : dt = 2 s", {"-1", "0", "1"}, {"0", "1", "0"}},
        {"11 : 1-cos\u00b2 Impuls : dt = 2 s",
         {"-1", "-0.875", "-0.75", "-0.625", "-0.5", "-0.375", "-0.25", "-0.125", "0", "0.125",
          "0.25", "0.375", "0.5", "0.625", "0.75", "0.875", "1"},
         {"0", "0.0381", "0.1464", "0.3087", "0.5", "0.6913", "0.8536", "0.9619", "1", "0.9619",
          "0.8536", "0.6913", "0.5", "0.3087", "0.1464", "0.0381", "0"}},
        {"12 : Ger. Trapez : dt = 2 s", {"-1", "-0.333333333333", "0.333333333333", "1"},
         {"0", "1", "1", "0"}},
        {"13 : Rechteck : dt = 1 s", {"0", "0", "1", "1"}, {"0", "1", "1", "0"}},
        {"14 : Dreieck : dt = 1 s", {"0", "0.5", "1"}, {"0", "1", "0"}},
        {"15 : Allgemeines Signal", {"-1", "-0.75", "-0.5", "-0.5", "0", "0", "0.5", "1"},
         {"0", "0.5", "0", "-0.5", "-0.5", "0", "1", "0"}},
    };
    SupportTable table;
    for (int k = 0; k < predefined_count; ++k) {
        const auto& f = functions[k];
        SCOPED_TRACE(f.item);
        EXPECT_EQ(Predefined_item_text(k), f.item);
        Load_signal(table, static_cast<unsigned>(k));
        ASSERT_EQ(f.t.size(), f.u.size());
        ASSERT_EQ(table.nstuetz, static_cast<int>(f.t.size()));
        for (int i = 1; i <= table.nstuetz; ++i) {
            // strtold follows LC_NUMERIC; main set it to "C", so the points in these strings are
            // read as decimal points.
            EXPECT_EQ(table.t[i], std::strtold(f.t[static_cast<std::size_t>(i - 1)], nullptr)) << i;
            EXPECT_EQ(table.u[i], std::strtold(f.u[static_cast<std::size_t>(i - 1)], nullptr)) << i;
        }
        Expect_zero_above(table, table.nstuetz);
    }
}

// Loading a 3-point function after a 17-point one must zero rows 4..20, which the longer one had
// filled.
TEST(LoadSignal, ShorterFunctionClearsEntriesAboveItsCount)
{
    SupportTable table;
    Load_signal(table, 10);  // 17 points
    Load_signal(table, 9);   // 3 points
    EXPECT_EQ(table.nstuetz, 3);
    Expect_zero_above(table, 3);
}

// Function 14 has equal times at -0.5 and at 0: each pair's t_calc moves apart by t_split on each
// side, and the other points keep their times. Function 12 has pairs at 0 and at 1.
TEST(DeriveTcalc, PairsAndTriples)
{
    SupportTable table;
    Load_signal(table, 14);
    const long double expected14[] = {-1, -0.75L, -0.5L - t_split, -0.5L + t_split,
                                      -t_split, t_split, 0.5L, 1};
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(table.t_calc[i], expected14[i - 1]) << i;

    Load_signal(table, 12);
    EXPECT_EQ(table.t_calc[1], -t_split);
    EXPECT_EQ(table.t_calc[2], t_split);
    EXPECT_EQ(table.t_calc[3], 1 - t_split);
    EXPECT_EQ(table.t_calc[4], 1 + t_split);

    // Three equal times: the later pair overwrites the middle entry.
    const SupportTable triple = Table_of({0, 0.5L, 0.5L, 0.5L, 1}, {0, 1, 0.5L, 1, 0});
    // Rows 2, 3 and 4 share 0.5. Pair (2,3) writes 0.5+t_split into row 3, then pair (3,4)
    // overwrites it with 0.5-t_split, so rows 2 and 3 end equal.
    EXPECT_EQ(triple.t_calc[1], 0.0L);
    EXPECT_EQ(triple.t_calc[2], 0.5L - t_split);
    EXPECT_EQ(triple.t_calc[3], 0.5L - t_split);
    EXPECT_EQ(triple.t_calc[4], 0.5L + t_split);
    EXPECT_EQ(triple.t_calc[5], 1.0L);
}

TEST(DeriveTcalc, LeavesEntriesAboveTheCountAlone)
{
    // Derive_t_calc handles only rows 1..nstuetz. Row 3 keeps its 0.9 although its t is 0.7, while
    // the pair in rows 1 and 2 is split.
    SupportTable table;
    table.t[3] = 0.7L;
    table.t_calc[3] = 0.9L;
    table.nstuetz = 2;
    table.t[1] = 0.1L;
    table.t[2] = 0.1L;
    Derive_t_calc(table);
    EXPECT_EQ(table.t_calc[3], 0.9L);
    EXPECT_EQ(table.t_calc[1], 0.1L - t_split);
}

// One U_of_t expectation: the function to load, the time, and the exact value wanted.
struct UCase {
    int k;  // predefined function index
    long double x;
    long double expected;
};

TEST(UOfT, PredefinedTables)
{
    // Function 0 at -1 gives 0.5, the middle of the ramp from 0 to 1 between -1-t_split and
    // -1+t_split. At ±1.5, outside the table, the value is 0. Function 12 at -0.5 lies before its
    // first time, 0, so it gives 0. Function 9 rises from (-1,0) to (0,1), so -0.25 gives 0.75.
    // Function 4 at 0 lies halfway between (-0.5,-1) and (0.5,1), giving 0.
    const UCase cases[] = {
        {0, -1.0L, 0.5L}, {0, 1.0L, 0.5L},  {0, 0.0L, 1.0L},  {0, -1.5L, 0.0L},
        {0, 1.5L, 0.0L},  {12, -0.5L, 0.0L}, {9, 0.0L, 1.0L}, {9, 0.5L, 0.5L},
        {9, -0.25L, 0.75L}, {4, 0.0L, 0.0L},
    };
    SupportTable table;
    for (const UCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "k=" << c.k << " x=" << static_cast<double>(c.x));
        Load_signal(table, static_cast<unsigned>(c.k));
        EXPECT_EQ(U_of_t(table, c.x), c.expected);
    }
}

TEST(UOfT, LaterSegmentWinsAtASharedPoint)
{
    const SupportTable table = Table_of({-1, 0, 1}, {0, 1, 0});
    // At 0 both segments end or start at 1 V, so the value is 1 whichever segment serves it.
    EXPECT_EQ(U_of_t(table, 0.0L), 1.0L);
    // At a jump pulled apart in t_calc the value at the entered time is the ramp's middle.
    const SupportTable jump = Table_of({0, 0.5L, 0.5L, 1}, {0, 0, 1, 0});
    EXPECT_EQ(U_of_t(jump, 0.5L), 0.5L);
}

// With no points or one point there is no segment, and every time reads 0.
TEST(UOfT, FewPointsReadNothingOutsideTheTable)
{
    SupportTable empty;  // nstuetz 0, as after a reset
    EXPECT_EQ(U_of_t(empty, 0.0L), 0.0L);
    EXPECT_EQ(U_of_t(empty, -2.0L), 0.0L);
    const SupportTable one = Table_of({0.25L}, {1});
    for (long double x : {-1.0L, 0.25L, 0.5L}) EXPECT_EQ(U_of_t(one, x), 0.0L);
}

TEST(UOfT, EvenAndOddPartsAddUpToTheSignal)
{
    const SupportTable table = Table_of({-0.8L, 0.1L, 0.6L}, {0.0L, 0.9L, 0.0L});
    // Exact equality: the two parts must add up to U_of_t bit for bit and mirror exactly under t
    // to -t. Times such as -1.1 and 0.7 have their mirror outside the table, where U_of_t reads 0.
    for (const long double t : {-1.1L, -0.7L, -0.1L, 0.0L, 0.35L, 0.6L}) {
        EXPECT_EQ(Even_part(table, t) + Odd_part(table, t), U_of_t(table, t));
        EXPECT_EQ(Even_part(table, t), Even_part(table, -t));
        EXPECT_EQ(Odd_part(table, t), -Odd_part(table, -t));
    }
}

TEST(UOfT, ZeroLengthSegmentDoesNotDivideByZero)
{
    // Times 0, 0.5, 0.5, 0.5, 1 make segment 2 zero long in t_calc.
    const SupportTable table = Table_of({0, 0.5L, 0.5L, 0.5L, 1}, {0, 1, -1, 1, 0});
    // Rows 2 and 3 both hold 0.5-t_split in t_calc (see PairsAndTriples), so segment 2 has zero
    // length. At that time either neighbouring voltage, 1 or -1, is accepted.
    const long double at = table.t_calc[2];
    const long double v = U_of_t(table, at);
    EXPECT_TRUE(v == 1.0L || v == -1.0L) << static_cast<double>(v);
    // A tolerance instead of equality, because the ramps end at 0.5±t_split, not at 0.5.
    EXPECT_NEAR(static_cast<double>(U_of_t(table, 0.25L)), 0.5, 1e-9);
    EXPECT_NEAR(static_cast<double>(U_of_t(table, 0.75L)), 0.5, 1e-9);
}

// A table is a predefined function only bit for bit: every point, the sign of a zero too, and
// nothing beyond the count counts.
TEST(PredefinedFunctionOf, OnlyTheVeryTable)
{
    // Each function is recognised from its own table, even with a stray value in the row above the
    // count. A single ulp in t[2], a negative zero for u[1], or one point fewer each make it no
    // match.
    for (int k = 0; k < predefined_count; ++k) {
        SCOPED_TRACE(k);
        SupportTable table;
        Load_signal(table, static_cast<unsigned>(k));
        EXPECT_EQ(Predefined_function_of(table), k);
        SupportTable beyond = table;
        if (beyond.nstuetz < max_points) beyond.t[beyond.nstuetz + 1] = 0.5L;
        EXPECT_EQ(Predefined_function_of(beyond), k);

        SupportTable nudged = table;
        nudged.t[2] = std::nextafter(nudged.t[2], 1.0L);
        EXPECT_EQ(Predefined_function_of(nudged), std::nullopt);
        SupportTable negative_zero = table;
        // -0.0 equals 0.0 under ==, so this case passes only if the lookup tells the zero's sign
        // apart.
        negative_zero.u[1] = -0.0L;
        EXPECT_EQ(Predefined_function_of(negative_zero), std::nullopt);
        SupportTable shorter = table;
        --shorter.nstuetz;
        EXPECT_EQ(Predefined_function_of(shorter), std::nullopt);
    }
}

}  // namespace
