// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/table_operations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "signal/number_text.h"
#include "signal/plausibility.h"

namespace {

// Indent of 23 blanks that every expected range message puts before its limit line, as in the
// "-1.000 <= t <= +1.000" and "Zahl > 0" lines below.
const std::string blanks23(23, ' ');

// Reads a decimal the way the user would type it, through Parse_value; a text that does not parse
// adds a failure tagged with that text, but the value is still returned so the case goes on.
long double Typed(const std::string& text)
{
    const ValueText v = Parse_value(text);
    EXPECT_EQ(v.status, ValueTextStatus::ok) << text;
    return v.value;
}

// A table typed as texts, t_calc derived.
SupportTable Typed_table(const std::vector<std::string>& t, const std::vector<std::string>& u)
{
    // Rows are 1-based: row i takes text i - 1, so three texts fill rows 1 to 3 and higher rows
    // keep what a default SupportTable holds.
    SupportTable table;
    table.nstuetz = static_cast<int>(t.size());
    for (int i = 1; i <= table.nstuetz; ++i) {
        table.t[i] = Typed(t[static_cast<std::size_t>(i - 1)]);
        table.u[i] = Typed(u[static_cast<std::size_t>(i - 1)]);
    }
    // Inputs and expected tables both get t_calc from Derive_t_calc, so the bitwise comparison
    // also checks that an operation leaves t_calc matching the new times.
    Derive_t_calc(table);
    return table;
}

// All three arrays and the count, bit for bit (-0 and +0 differ).
bool Same_table_bits(const SupportTable& a, const SupportTable& b)
{
    // Checks every row up to max_points, including rows above nstuetz. Comparing the 10 bytes of
    // each extended value looks only at its 80 value bits, and it tells -0 from +0 where == would
    // call them equal.
    const auto same = [](const auto& x, const auto& y) {
        for (int i = 1; i <= max_points; ++i) {
            if (std::memcmp(&x[i], &y[i], 10) != 0) return false;
        }
        return true;
    };
    return a.nstuetz == b.nstuetz && same(a.t, b.t) && same(a.u, b.u) && same(a.t_calc, b.t_calc);
}

// Each case types the table and the amount as decimals, applies the operation, and expects the
// table that typing the expected decimals directly would give.
TEST(ApplyOperation, NewValuesAreTheExactDecimalsAsTyped)
{
    using K = TableOperationKind;
    // In most of these, the extended arithmetic on the stored values misses the typed decimal
    // by an ulp (0.04 + 0.01 is not what "0.05" stores).
    const struct {
        const char* what;
        K kind;
        const char* amount;
        // t_after and u_after keep the row count. For mirror the times are negated and the rows
        // reversed, so -0.75, -0.5, 0, 1 become -1, 0, 0.5, 0.75 and the voltages are reversed
        // with them.
        std::vector<std::string> t, u, t_after, u_after;
    } cases[] = {
        {"shift by 0.2", K::shift, "0.2", {"-0.5", "0.1", "0.5"}, {"0", "1", "0"},
         {"-0.3", "0.3", "0.7"}, {"0", "1", "0"}},
        {"shift by 0.01", K::shift, "0.01", {"0.04", "0.05", "0.15", "0.3"}, {"0", "1", "-1", "0"},
         {"0.05", "0.06", "0.16", "0.31"}, {"0", "1", "-1", "0"}},
        {"shift of the trapezoid's sixths", K::shift, "-0.01",
         {"-0.5", "-0.3333333333", "-0.1666666667", "0.1666666667", "0.3333333333", "0.5"},
         {"0", "-1", "-1", "1", "1", "0"},
         {"-0.51", "-0.3433333333", "-0.1766666667", "0.1566666667", "0.3233333333", "0.49"},
         {"0", "-1", "-1", "1", "1", "0"}},
        {"stretch by 3", K::stretch, "3", {"0.001", "0.002", "0.003"}, {"0", "1", "0"},
         {"0.003", "0.006", "0.009"}, {"0", "1", "0"}},
        {"stretch keeps every digit", K::stretch, "0.7", {"-0.333333333333", "0", "0.333333333333"},
         {"0", "1", "0"}, {"-0.2333333333331", "0", "0.2333333333331"}, {"0", "1", "0"}},
        {"stretch of a jump", K::stretch, "0.5", {"-1", "-1", "1", "1"}, {"0", "1", "1", "0"},
         {"-0.5", "-0.5", "0.5", "0.5"}, {"0", "1", "1", "0"}},
        {"mirror reverses the rows", K::mirror, "0", {"-0.75", "-0.5", "0", "1"},
         {"0", "0.5", "-0.25", "0"}, {"-1", "0", "0.5", "0.75"}, {"0", "-0.25", "0.5", "0"}},
        {"gain", K::gain, "0.001", {"-1", "0", "1"}, {"0", "0.03", "0"}, {"-1", "0", "1"},
         {"0", "0.00003", "0"}},
        {"gain reverses the polarity", K::gain, "-0.5", {"-1", "-0.875", "1"},
         {"0", "0.3827", "0"}, {"-1", "-0.875", "1"}, {"0", "-0.19135", "0"}},
        {"gain with nineteen digits", K::gain, "0.3", {"0", "0.5", "1"},
         {"0", "0.123456789012345678", "0"}, {"0", "0.5", "1"},
         {"0", "0.0370370367037037034", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SupportTable table = Typed_table(c.t, c.u);
        // Row n + 1 lies above the count. Because the comparison covers every row, the case passes
        // only if the operation leaves that row as it was.
        table.t[c.t.size() + 1] = 0.625L;  // a time left in a disabled row stays
        const auto refusal = Apply_operation(table, {c.kind, Typed(c.amount)});
        // The refusal text is streamed only when the assertion fails, that is, only when a message
        // exists.
        ASSERT_FALSE(refusal.has_value()) << *refusal;
        SupportTable expected = Typed_table(c.t_after, c.u_after);
        expected.t[c.t.size() + 1] = 0.625L;
        EXPECT_TRUE(Same_table_bits(table, expected));
    }
}

TEST(ApplyOperation, ZeroResultsArePositiveZero)
{
    SupportTable table = Typed_table({"-0.5", "0", "0.5"}, {"0", "1", "0"});
    // Mirroring this symmetric table negates the middle time 0; a bare negation would leave -0
    // there, which signbit catches.
    ASSERT_FALSE(Apply_operation(table, {TableOperationKind::mirror, 0}).has_value());
    EXPECT_FALSE(std::signbit(table.t[2]));
    // After the mirror t[3] is 0.5, so a shift by -0.5 lands it on zero.
    ASSERT_FALSE(Apply_operation(table, {TableOperationKind::shift, Typed("-0.5")}).has_value());
    EXPECT_FALSE(std::signbit(table.t[3]));
}

// Covers a range overflow for each operation kind and plausibility failures after an operation. In
// every case the message must match exactly and the table must stay bit for bit as it was.
TEST(ApplyOperation, RefusalsNameTheLimitAndLeaveTheTable)
{
    using K = TableOperationKind;
    SupportTable rectangle;
    Load_signal(rectangle, 0);
    SupportTable triangle;
    Load_signal(triangle, 13);
    // The first point has 0.5 V. Scaling by 0.5 leaves 0.25 V, still not 0, so the scaled table
    // fails the first-voltage rule the message quotes.
    const SupportTable first_voltage = Typed_table({"0", "0.5", "1"}, {"0.5", "1", "0"});
    // Shrunk below the smallest extended value, -0.1 and 0.1 both become 0 s: two neighbouring
    // points at 0 s and 0 V.
    const SupportTable vanishing = Typed_table({"-0.1", "0.1", "0.5"}, {"0", "0", "0"});
    // The limit lines follow the operated quantity: times for shift and stretch, voltages for
    // gain.
    const std::string limit_t = blanks23 + "-1.000 <= t <= +1.000";
    const std::string limit_u = blanks23 + "-1.000 <= u <= +1.000";
    const struct {
        const char* what;
        // A reference to the tables above; each case works on a copy so the original stays as the
        // reference for the unchanged check.
        const SupportTable& table;
        K kind;
        const char* amount;
        std::string message;
    } cases[] = {
        {"shift past +1", rectangle, K::shift, "0.5",
         "Nach dem Verschieben um 0.5 s l\u00e4ge   t 3 = 1.5 s   au\u00dferhalb des zul\u00e4ssigen "
         "Wertebereiches!\r" + limit_t},
        {"shift past -1", triangle, K::shift, "-1.25",
         "Nach dem Verschieben um -1.25 s l\u00e4ge   t 1 = -1.25 s   au\u00dferhalb des zul\u00e4ssigen "
         "Wertebereiches!\r" + limit_t},
        {"shift beyond the extended range", triangle, K::shift, "1e4000",
         "Nach dem Verschieben um 1e+4000 s l\u00e4ge   t 1 = 1e+4000 s   au\u00dferhalb des "
         "zul\u00e4ssigen Wertebereiches!\r" + limit_t},
        {"stretch", triangle, K::stretch, "1.5",
         "Nach dem Dehnen mit dem Faktor 1.5 l\u00e4ge   t 3 = 1.5 s   au\u00dferhalb des zul\u00e4ssigen "
         "Wertebereiches!\r" + limit_t},
        {"gain", rectangle, K::gain, "-1.25",
         "Nach dem Skalieren der Spannung mit dem Faktor -1.25 l\u00e4ge   u 2 = -1.25 V   au\u00dferhalb "
         "des zul\u00e4ssigen Wertebereiches!\r" + limit_u},
        {"a table refused before", first_voltage, K::gain, "0.5",
         "Nach dem Skalieren der Spannung mit dem Faktor 0.5 w\u00e4re der Impuls nicht "
         "zul\u00e4ssig:\r\rDie erste St\u00fctzstelle   m u s s   die Spannung  u 1 = 0 V   haben !\r\r"},
        {"shrunk to nothing", vanishing, K::stretch, "1e-4950",
         "Nach dem Stauchen mit dem Faktor 1e-4950 w\u00e4re der Impuls nicht zul\u00e4ssig:\r\r"
         "Aufeinander folgende St\u00fctzwerte d\u00fcrfen nicht Null sein !\r\r"
         "Hier sind   t 1 = 0 ; u 1 = 0   UND   t 2 = 0 ; u 2 = 0\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SupportTable table = c.table;
        const auto refusal = Apply_operation(table, {c.kind, Typed(c.amount)});
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(*refusal, c.message);
        EXPECT_TRUE(Same_table_bits(table, c.table));
    }
}

// Each predefined pulse goes through stretch, shift, gain and mirror in that order, and must pass
// the plausibility check after every step, not only at the end.
TEST(ApplyOperation, EveryPredefinedPulseMirrorsAndScales)
{
    for (unsigned k = 0; k < predefined_count; ++k) {
        SCOPED_TRACE(k + 1);
        SupportTable table;
        Load_signal(table, k);
        const SupportTable before = table;
        for (const TableOperation op : {TableOperation{TableOperationKind::stretch, 0.5L},
                                        TableOperation{TableOperationKind::shift, 0.25L},
                                        TableOperation{TableOperationKind::gain, -0.75L},
                                        TableOperation{TableOperationKind::mirror, 0}}) {
            const auto refusal = Apply_operation(table, op);
            ASSERT_FALSE(refusal.has_value()) << *refusal;
            EXPECT_EQ(Check_plausibility(table).fault, PlausibilityFault::none);
        }
        // Half as long, a quarter later, then mirrored: point i came from point n + 1 - i.
        const int n = before.nstuetz;
        for (int i = 1; i <= n; ++i) {
            // Stretch by 0.5 and shift by 0.25 map t to t * 0.5 + 0.25, then mirror negates that
            // and reverses the rows. The voltages are only scaled by -0.75 and reversed. 1e-18
            // leaves room for rounding at each step, with values near 1.
            EXPECT_NEAR(table.t[i], -(before.t[n + 1 - i] * 0.5L + 0.25L), 1e-18L);
            EXPECT_NEAR(table.u[i], before.u[n + 1 - i] * -0.75L, 1e-18L);
        }
    }
}

// Typed decimals come back exactly: shifting by tau and back, or mirroring twice, restores the
// table bit for bit (extended arithmetic would not: 0.04 + 0.01 - 0.01 misses 0.04).
TEST(ApplyOperation, ShiftAndMirrorUndoThemselvesOnTypedTables)
{
    // A fixed seed, so a failing run repeats the same tables.
    std::mt19937 rng(20261217);
    // Times and voltages are whole microseconds within 0.5 s or 0.5 V, written as "Ne-6" text so
    // Typed reads them as typed decimals.
    std::uniform_int_distribution<int> micro(-500000, 500000);
    std::uniform_int_distribution<int> count(2, max_points);
    for (int run = 0; run < 300; ++run) {
        std::vector<int> times(static_cast<std::size_t>(count(rng)));
        for (int& t : times) t = micro(rng);
        std::sort(times.begin(), times.end());
        // Sorting and removing duplicates makes the times strictly increase. If fewer than two
        // distinct times are left, no table can be formed and the run is skipped.
        times.erase(std::unique(times.begin(), times.end()), times.end());
        if (times.size() < 2) continue;
        std::vector<std::string> t, u;
        for (std::size_t i = 0; i < times.size(); ++i) {
            t.push_back(std::to_string(times[i]) + "e-6");
            // The first and last voltages are 0, like every table built in these tests.
            u.push_back(i == 0 || i + 1 == times.size() ? "0" : std::to_string(micro(rng)) + "e-6");
        }
        const SupportTable table = Typed_table(t, u);
        // Tau within 0.5 s keeps every shifted time inside ±1 s: at most 0.5 + 0.5 = 1. So neither
        // shift is refused.
        const long double tau = Typed(std::to_string(micro(rng)) + "e-6");
        SCOPED_TRACE(Format_shortest(tau));
        SupportTable moved = table;
        ASSERT_FALSE(Apply_operation(moved, {TableOperationKind::shift, tau}).has_value());
        ASSERT_FALSE(Apply_operation(moved, {TableOperationKind::shift, -tau}).has_value());
        EXPECT_TRUE(Same_table_bits(moved, table));
        // Mirroring twice negates the times twice and reverses the rows twice, which must give the
        // typed table back exactly.
        ASSERT_FALSE(Apply_operation(moved, {TableOperationKind::mirror, 0}).has_value());
        ASSERT_FALSE(Apply_operation(moved, {TableOperationKind::mirror, 0}).has_value());
        EXPECT_TRUE(Same_table_bits(moved, table));
    }
}

// Stretch takes only amounts above 0, gain any amount but 0 (also -0), and shift any number. A
// comma is read as the decimal point, as "-1,5" gives -1.5.
TEST(JudgeAmountText, LimitsOfEachOperation)
{
    using K = TableOperationKind;
    const struct {
        K kind;
        const char* text;
        bool ok;
        long double value;
        std::string message;
    } cases[] = {
        {K::shift, "-1,5", true, -1.5L, ""},
        {K::stretch, "2", true, 2.0L, ""},
        {K::gain, "-3", true, -3.0L, ""},
        {K::stretch, "0", false, 0,
         "Ihre Eingabe   0   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r" + blanks23 + "Zahl > 0"},
        {K::stretch, "-0,5", false, 0,
         "Ihre Eingabe   -0.5   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r" + blanks23 +
             "Zahl > 0"},
        {K::gain, "-0", false, 0,
         "Ihre Eingabe   -0   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r" + blanks23 +
             "Zahl ungleich 0"},
        {K::shift, "0.5 s", false, 0, "Ihre Eingabe   0.5 s\renth\u00e4lt unzul\u00e4ssige Zeichen!"},
        {K::gain, "1e5000", false, 0, "Ihre Eingabe   1e5000\rist keine zul\u00e4ssige Zahl!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Judge_amount_text returns whether the text is accepted, its value and the message to
        // show; the message is empty when the text is accepted.
        const AmountEntry e = Judge_amount_text(c.kind, c.text);
        EXPECT_EQ(e.ok, c.ok);
        // The value is compared only for accepted texts; for refusals the test expects no
        // particular value.
        if (c.ok) {
            EXPECT_EQ(e.value, c.value);
        }
        EXPECT_EQ(e.message, c.message);
    }
}

}  // namespace
