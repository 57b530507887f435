// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/number_text.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace {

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
        if (c.status == S::ok) {
            EXPECT_EQ(v.value, c.value);
        }
    }
}

TEST(ParseCount, DecimalAndHex)
{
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
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE locale";
    EXPECT_EQ(Format_value(0.25L), "+0.25000");
    EXPECT_EQ(Format_sci(-1.5e-3L), "-1.50E-003");
    EXPECT_EQ(Parse_value("0.25").value, 0.25L);
    EXPECT_EQ(Parse_value("0,25").status, ValueTextStatus::malformed);
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
