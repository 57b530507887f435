// SPDX-License-Identifier: GPL-3.0-or-later
// The options mirafeld answers on the command line before it opens its window.
#pragma once

#include <optional>
#include <ostream>

// Prints the help for --help (or -h) or the version for --version to out and returns the
// exit status; returns nothing when the window is to open. Every other argument is left to Qt.
std::optional<int> Answer_command_line(int argc, const char* const* argv, std::ostream& out);
