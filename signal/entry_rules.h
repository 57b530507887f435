// SPDX-License-Identifier: GPL-3.0-or-later
// What the entry panel accepts: the value and count texts judged with their messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Limits of what the entry panel accepts.
inline constexpr int key_enter = 13;
inline constexpr long double value_min = -1.0L;
inline constexpr long double value_max = +1.0L;
inline constexpr std::string_view value_min_text = "-1.000";
inline constexpr std::string_view value_max_text = "+1.000";
inline constexpr std::int32_t count_min = 2;
inline constexpr std::int32_t count_max = 20;
inline constexpr std::string_view count_min_text = " 2";
inline constexpr std::string_view count_max_text = "20";

struct ValueEntry {
    bool ok;
    long double value;    // the accepted value when ok
    std::string message;  // the error text to show ("\r" for line breaks) when not ok
};

// Judges a number typed like a t or u value, without the limits of the table: commas become
// points, then the value grammar and the extended range are checked in that order.
ValueEntry Judge_number_text(std::string_view text);

// The edits' message for a number s outside its range, the range written as condition
// ("-1.000 <= Zahl <= +1.000"): "Ihre Eingabe   s   liegt ausserhalb ...!\r", 23 blanks, condition.
std::string Out_of_range_message(const std::string& s, const std::string& condition);

// Judges the text of a t or u edit: commas become points, then the value grammar, the
// extended range and the limits value_min..value_max (inclusive) are checked in that order.
ValueEntry Judge_value_text(std::string_view text);

struct CountEntry {
    bool ok;
    std::int32_t value;
    std::string message;
};

// Judges the text of the count edit (no comma replacement): the count grammar, then the
// limits count_min..count_max.
CountEntry Judge_count_text(std::string_view text);
