// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of the --points reader that must hold for every input (see text_properties.h).
#pragma once

#include <string>
#include <string_view>

// Checks Table_from_points on text: an accepted table has 2..20 points, values within the
// limits, passes the plausibility check, has its computing times derived, and reads back to
// the very same table from its exact texts; a refusal gives one of the program's messages.
// Returns "" when every property holds, else a description of the first one broken.
std::string Check_points_text(std::string_view text);
