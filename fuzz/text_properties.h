// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of the value and count text rules that must hold for every input, checked by the
// fuzz targets and by the replay of their corpus in the unit tests.
#pragma once

#include <string>
#include <string_view>

// Checks a t or u text against an independent reading of the value grammar, the round trip of
// an accepted value through its texts, and the judge's message. Returns "" when every property
// holds, else a description of the first one broken.
std::string Check_value_text(std::string_view text);

// The same for a count text: the grammar and its 32-bit range, the round trip, the limits
// 2..20 and the judge's message.
std::string Check_count_text(std::string_view text);
