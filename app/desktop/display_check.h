// SPDX-License-Identifier: GPL-3.0-or-later
// Whether mirafeld has a display to open its window on, checked before Qt starts: without one,
// Qt aborts with an English advice to reinstall the program, which does not help.
#pragma once

#include <functional>
#include <optional>
#include <ostream>

// The environment as the check reads it: a variable's value, or nullptr when it is unset.
using Environment = std::function<const char*(const char*)>;

// True when Qt has somewhere to show the window: a display named (DISPLAY, WAYLAND_DISPLAY or
// Qt's -display option) or a platform chosen (QT_QPA_PLATFORM or -platform). Empty values count
// as unset.
bool Display_named(int argc, const char* const* argv, const Environment& env);

// Call before the QApplication is created. Without a display named, prints the German message
// (what is missing, and how mirafeld-export writes the spectrum and the picture without a
// window) to err and returns the exit status 1; returns nothing otherwise.
std::optional<int> Refuse_without_display(int argc, const char* const* argv, std::ostream& err);

// While on, a fatal message from Qt (a display named but not reachable, no platform plugin
// that starts) prints the same German message to standard error and ends the program with
// status 1 instead of aborting. Turn it on just before the QApplication is created, off after.
void Catch_display_failure(bool on);
