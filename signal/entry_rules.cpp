// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/entry_rules.h"

#include "signal/number_text.h"

namespace {

// The input text follows this prefix directly in every message.
const std::string prefix = "Ihre Eingabe   ";
// These blanks precede the range condition on the message's second line.
const std::string blanks23(23, ' ');

std::string Range_message(const std::string& s, std::string_view low, std::string_view high)
{
    // The condition reads "low <= Zahl <= high", e.g. "-1.000 <= Zahl <= +1.000".
    return Out_of_range_message(s, std::string(low) + " <= Zahl <= " + std::string(high));
}

// The text as judged: every comma read as a point.
std::string With_points(std::string_view text)
{
    std::string s(text);
    for (char& c : s) {
        if (c == ',') c = '.';
    }
    return s;
}

std::string Malformed_message(const std::string& s)
{
    // "\r" starts the message's second line.
    return prefix + s + "\r" + "enth\u00e4lt unzul\u00e4ssige Zeichen!";
}

}  // namespace

std::string Out_of_range_message(const std::string& s, const std::string& condition)
{
    return prefix + s + "   liegt ausserhalb des zul\u00e4ssigen Wertebereiches!\r" + blanks23 +
           condition;
}

ValueEntry Judge_number_text(std::string_view text)
{
    // The message echoes the text with its commas already replaced.
    const std::string s = With_points(text);
    const ValueText v = Parse_value(s);
    switch (v.status) {
    case ValueTextStatus::out_of_range:
        // A text beyond the extended range gets this message rather than a range message.
        return {false, 0.0L, prefix + s + "\r" + "ist keine zul\u00e4ssige Zahl!"};
    case ValueTextStatus::malformed:
        return {false, 0.0L, Malformed_message(s)};
    case ValueTextStatus::ok:
        break;
    }
    return {true, v.value, {}};
}

ValueEntry Judge_value_text(std::string_view text)
{
    ValueEntry v = Judge_number_text(text);
    if (!v.ok) return v;
    // The limits are checked only after the parse succeeds, and they are inclusive: -1 and 1 are
    // accepted.
    if (v.value < value_min || v.value > value_max) {
        return {false, 0.0L, Range_message(With_points(text), value_min_text, value_max_text)};
    }
    return v;
}

CountEntry Judge_count_text(std::string_view text)
{
    // No commas are replaced, so the message echoes the text as typed.
    const std::string s(text);
    const CountText c = Parse_count(s);
    if (!c.ok) return {false, 0, Malformed_message(s)};
    // The limits apply to the parsed value, so "$14" (20) is accepted and "21" gets the range
    // message.
    if (c.value < count_min || c.value > count_max) {
        return {false, 0, Range_message(s, count_min_text, count_max_text)};
    }
    return {true, c.value, {}};
}
