// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/number_text.h"

#include <quadmath.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

// Five decimals with an explicit sign, except that a zero of either sign prints as "+0.000". A
// nonzero value that rounds to zero keeps its sign: -0.000001 gives "-0.00000".
TEST(FormatValue, SignAndZero)
{
    const struct {
        long double x;
        const char* text;
    } cases[] = {
        {0.0L, "+0.000"},       {-0.0L, "+0.000"},       {-0.5L, "-0.50000"},
        {1.0L, "+1.00000"},     {0.001L, "+0.00100"},    {-0.6666666667L, "-0.66667"},
        {0.25L, "+0.25000"},    {-1.0L, "-1.00000"},     {0.000001L, "+0.00000"},
        {-0.000001L, "-0.00000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format_value(c.x), c.text) << static_cast<double>(c.x);
}

// The shown text where it is exact, the fewest more digits where not.
TEST(FormatValueExact, ShownTextOrTheShortestExactOne)
{
    // Unlike Format_value, negative zero keeps its minus here. A value that its five-decimal text
    // reads back to exactly prints that text (0.3827 gives "+0.38270"). Otherwise it takes the
    // fewest further digits, or exponent form for tiny values such as 1e-30. The double nearest
    // 0.1 widened to long double needs 20 decimals, since "+0.1000000000000000000" would be more
    // than half an ulp away.
    const struct {
        long double x;
        const char* text;
    } cases[] = {
        {0.25L, "+0.25000"},
        {-1.0L, "-1.00000"},
        {0.0L, "+0.000"},
        {-0.0L, "-0.000"},
        {0.001L, "+0.00100"},
        {0.3827L, "+0.38270"},
        {-0.6666666667L, "-0.6666666667"},
        {0.333333333333L, "+0.333333333333"},
        {0.125L, "+0.12500"},
        {0.000001L, "+0.000001"},
        {1e-30L, "+1e-30"},
        {-2.5e-26L, "-2.5e-26"},
        {0.1, "+0.10000000000000000555"},  // the double nearest 0.1: 1.1e-21 off, half an ulp is 3.4e-21
        {0.999999999999999999946L, "+0.99999999999999999995"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Format_value_exact(c.x), c.text);
    }
}

// Every text denotes its value: checked with the 113-bit reading of libquadmath, not with the
// program's own parser, and read back by the parser bit for bit.
TEST(FormatValueExact, TextsDenoteTheirValueExactly)
{
    // A fixed seed, so a failure repeats with the same 5000 values.
    std::mt19937_64 rng(20240516);
    std::uniform_int_distribution<int> exponent(-80, 0);
    // Setting bit 63 makes the 64-bit integer a normalised significand with all its bits random.
    // Scaling by 2^-63 and then by 2^exponent, with exponent in -80..0, spreads the magnitudes
    // over many binades. Even n gives a positive value, odd n a negative one.
    for (int n = 0; n < 5000; ++n) {
        // Random significand bits in -1..1, now and then far below the panel's five decimals.
        const long double x = std::ldexp(static_cast<long double>(rng() | (1ull << 63)), -63 + exponent(rng)) *
                              (n % 2 == 0 ? 1 : -1);
        const std::string text = Format_value_exact(x);
        SCOPED_TRACE(text);
        const __float128 q = strtoflt128(text.c_str(), nullptr);
        // The 113-bit quad reading resolves far finer than the extended value's 64-bit
        // significand. The text is accepted if its exact value lies within half the gap from |x|
        // to the next larger extended number.
        const __float128 half_ulp = (static_cast<__float128>(std::nextafter(std::fabs(x), 2.0L)) - std::fabs(x)) / 2;
        ASSERT_LE(fabsq(q - static_cast<__float128>(x)), half_ulp);
        const ValueText back = Parse_value(text);
        ASSERT_EQ(back.status, ValueTextStatus::ok);
        // Only the value's 10 bytes are compared, so any padding that follows them in the long
        // double's storage is ignored. The comparison is bit for bit, the sign of a zero included.
        ASSERT_EQ(std::memcmp(&back.value, &x, 10), 0);
        // No text from this range of values is longer than 28 characters.
        ASSERT_LE(text.size(), 28u);
    }
}

// The mantissa is rounded to two decimals, so 1.99989 carries to "2.00E+000". The exponent has at
// least three digits and widens to four for 5e-1000. A positive mantissa gets no plus sign.
TEST(FormatSci, ThreeExponentDigits)
{
    const struct {
        long double x;
        const char* text;
    } cases[] = {
        {2.0L, "2.00E+000"},      {-1.5e-3L, "-1.50E-003"}, {1e-6L, "1.00E-006"},
        {-1.0L, "-1.00E+000"},    {1e-10L, "1.00E-010"},    {1.99989L, "2.00E+000"},
        {0.0L, "0.00E+000"},      {1.234e123L, "1.23E+123"}, {5e-1000L, "5.00E-1000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format_sci(c.x), c.text);
}

// The shortest significand whose reading gives back the parsed value, in e-notation with at least
// two exponent digits. Negative zero keeps its sign ("-0e+00").
TEST(FormatShortest, TheTypedDecimalComesBack)
{
    const struct {
        const char* typed;
        const char* text;
    } cases[] = {
        {"0.1", "1e-01"},          {"-0.6666666667", "-6.666666667e-01"},
        {"0", "0e+00"},            {"-0", "-0e+00"},
        {"1", "1e+00"},            {"0.333333333333", "3.33333333333e-01"},
        {"2e-12", "2e-12"},        {"0.123456789012345678", "1.23456789012345678e-01"},
        {"1e-4940", "1e-4940"},    {"-0.00001", "-1e-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Format_shortest(Parse_value(c.typed).value), c.text);
    }
    // A value no typed decimal of 18 digits stands for takes more, and still reads back.
    const long double third = 1.0L / 3;
    EXPECT_GT(Format_shortest(third).size(), std::string("3.33333333333333333e-01").size());
    EXPECT_EQ(Parse_value(Format_shortest(third)).value, third);
}

// The grammar of a t or u text, judged before any conversion.
TEST(ParseValue, GrammarThenConversion)
{
    using S = ValueTextStatus;
    // The grammar: leading spaces (a tab is refused), an optional sign, digits with at most one
    // point, and an optional exponent with at least one digit. A lone point with or without a sign
    // reads as zero. Trailing blanks, a comma, inf, nan and hex forms are malformed. Underflow
    // reads as 0 and is ok ("1e-5000"); overflow is out_of_range.
    const struct {
        const char* text;
        S status;
        long double value;
    } cases[] = {
        {"0.25", S::ok, 0.25L},        {" 0.5", S::ok, 0.5L},       {"   -1", S::ok, -1.0L},
        {"+1", S::ok, 1.0L},           {"1e-3", S::ok, 1e-3L},      {"1E+2", S::ok, 100.0L},
        {".", S::ok, 0.0L},            {"-.", S::ok, 0.0L},         {".5", S::ok, 0.5L},
        {"5.", S::ok, 5.0L},           {"+0.000", S::ok, 0.0L},     {"-0.66667", S::ok, -0.66667L},
        {"0.1", S::ok, 0.1L},          {"1e-5000", S::ok, 0.0L},
        {"", S::malformed, 0},         {"+", S::malformed, 0},      {"-", S::malformed, 0},
        {"   ", S::malformed, 0},      {"0.5 ", S::malformed, 0},   {"1e", S::malformed, 0},
        {"1e+", S::malformed, 0},      {"abc", S::malformed, 0},    {"inf", S::malformed, 0},
        {"nan", S::malformed, 0},      {"0x1p3", S::malformed, 0},  {"1..2", S::malformed, 0},
        {"0,5", S::malformed, 0},      {"+-1", S::malformed, 0},    {"1 e5", S::malformed, 0},
        {"\t1", S::malformed, 0},      {"1e5000", S::out_of_range, 0},
        {"-1e5000", S::out_of_range, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const ValueText v = Parse_value(c.text);
        EXPECT_EQ(v.status, c.status);
        // The value is compared only for texts the parser accepts.
        if (c.status == S::ok) {
            EXPECT_EQ(v.value, c.value);
        }
    }
}

TEST(ParseCount, DecimalAndHex)
{
    // 32-bit signed counts, in decimal or hex with a "$", "0x"/"0X" or bare "x"/"X" prefix; a sign
    // may precede "$". Eight hex digits wrap into the negative range ("$FFFFFFFF" is -1), and
    // leading zeros beyond eight digits still fit ("$0000000014" is 20). A decimal beyond
    // INT32_MAX, nine hex digits, a point, an exponent, a trailing blank or a blank after the sign
    // are refused.
    const struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"  4", true, 4},          {"4", true, 4},                {"-3", true, -3},
        {"+7", true, 7},           {"$A", true, 10},              {"0x1F", true, 31},
        {"0X1f", true, 31},        {"x10", true, 16},             {"X10", true, 16},
        {"$FFFFFFFF", true, -1},   {"$80000000", true, INT32_MIN}, {"-$A", true, -10},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
        {"$0000000014", true, 20},
        {"4 ", false, 0},          {"4.0", false, 0},             {"", false, 0},
        {"  ", false, 0},          {"$", false, 0},               {"0x", false, 0},
        {"99999999999", false, 0}, {"2147483648", false, 0},      {"$100000000", false, 0},
        {"$G", false, 0},          {"1e1", false, 0},             {"- 4", false, 0},
        {"0", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const CountText n = Parse_count(c.text);
        EXPECT_EQ(n.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(n.value, c.value);
        }
    }
}

// Under a German LC_NUMERIC printf writes "0,25" and strtold stops at the point; the
// conversions here must not notice.
TEST(NumberText, IndependentOfTheProcessLocale)
{
    // The test is skipped where the system has no de_DE locale. The EXPECTs, unlike ASSERTs, let a
    // failing case still reach the reset below.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE locale";
    EXPECT_EQ(Format_value(0.25L), "+0.25000");
    EXPECT_EQ(Format_sci(-1.5e-3L), "-1.50E-003");
    EXPECT_EQ(Parse_value("0.25").value, 0.25L);
    EXPECT_EQ(Parse_value("0,25").status, ValueTextStatus::malformed);
    // This restores the "C" numeric locale that main set, so the later tests in the process read
    // and write points again.
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
