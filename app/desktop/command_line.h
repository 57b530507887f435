// SPDX-License-Identifier: GPL-3.0-or-later
// The options mirafeld answers on the command line before it opens its window.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Prints the help for --help (or -h) or the version for --version to out and returns the
// exit status; returns nothing when the window is to open. Every other argument is left to Qt.
std::optional<int> Answer_command_line(int argc, const char* const* argv, std::ostream& out);

// The note for standard error when more than one file is given at the start (the window opens
// only the first), or "" for one file or none. files: the arguments Qt left, without the program.
std::string Extra_files_note(const std::vector<std::string>& files);
