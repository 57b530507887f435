// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/entry_rules.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Each out-of-range message below carries these 23 blanks between its carriage return and the
// range text.
const std::string blanks23(23, ' ');

// A comma is read as the decimal point: "0,25" is accepted as 0.25, and the refused "2,5" and
// "1,5," are echoed with points. "1e5000" is echoed as typed, because it fails the conversion
// before any range check. An empty text counts as unallowed characters.
TEST(JudgeValueText, AcceptsAndReportsWithTheExactTexts)
{
    const struct {
        const char* text;
        bool ok;
        long double value;
        std::string message;
    } cases[] = {
        {"0,25", true, 0.25L, ""},
        {"-1", true, -1.0L, ""},
        {"+1", true, 1.0L, ""},
        {"1,0e0", true, 1.0L, ""},
        {".", true, 0.0L, ""},
        {"2,5", false, 0,
         "Ihre Eingabe   2.5   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r" + blanks23 +
             "-1.000 <= Zahl <= +1.000"},
        {"-1.0000001", false, 0,
         "Ihre Eingabe   -1.0000001   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r" +
             blanks23 + "-1.000 <= Zahl <= +1.000"},
        {"1e5000", false, 0, "Ihre Eingabe   1e5000\rist keine zul\u00e4ssige Zahl!"},
        {"1,5,", false, 0, "Ihre Eingabe   1.5.\renth\u00e4lt unzul\u00e4ssige Zeichen!"},
        {"", false, 0, "Ihre Eingabe   \renth\u00e4lt unzul\u00e4ssige Zeichen!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ValueEntry e = Judge_value_text(c.text);
        EXPECT_EQ(e.ok, c.ok);
        // Only an accepted entry's value is compared; for a refused one just the flag and the
        // message are checked.
        if (c.ok) {
            EXPECT_EQ(e.value, c.value);
        }
        EXPECT_EQ(e.message, c.message);
    }
}

// Counts are accepted in 2..20, leading blanks and the "$" hex form included ("$A" gives 10).
// Unlike the value entry, a comma is refused here and "4,0" is echoed unchanged. The range line
// has a blank before the 2.
TEST(JudgeCountText, LimitsAndForm)
{
    const struct {
        const char* text;
        bool ok;
        int value;
        std::string message;
    } cases[] = {
        {"  4", true, 4, ""},
        {"2", true, 2, ""},
        {"20", true, 20, ""},
        {"$A", true, 10, ""},
        {"1", false, 0,
         "Ihre Eingabe   1   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r" + blanks23 +
             " 2 <= Zahl <= 20"},
        {"21", false, 0,
         "Ihre Eingabe   21   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r" + blanks23 +
             " 2 <= Zahl <= 20"},
        {"4,0", false, 0, "Ihre Eingabe   4,0\renth\u00e4lt unzul\u00e4ssige Zeichen!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CountEntry e = Judge_count_text(c.text);
        EXPECT_EQ(e.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(e.value, c.value);
        }
        EXPECT_EQ(e.message, c.message);
    }
}

}  // namespace
