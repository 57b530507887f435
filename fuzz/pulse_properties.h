// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of the pulse file reader that must hold for every input (see text_properties.h).
#pragma once

#include <string>
#include <string_view>

// The name the checked bytes are read under: a folder and a name with letters beyond ASCII.
inline constexpr std::string_view pulse_fuzz_name = "/home/kurs/\u00dcbungen/Impuls \u00e4.puls";

// Checks Read_pulse_text on bytes: a refusal names the file and is valid UTF-8, whatever the
// bytes were; an accepted table has 2..20 points within the limits, passes the plausibility
// check, has its computing times derived and nothing above its count, and the text written for
// it (Pulse_file_text) reads back to the very same table, bit for bit.
// Returns "" when every property holds, else a description of the first one broken.
std::string Check_pulse_text(std::string_view bytes);
