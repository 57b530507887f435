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
