// SPDX-License-Identifier: GPL-3.0-or-later
// The system's font configuration read on a second thread while the application starts.
#pragma once

#include <thread>

// Reading the font configuration (its XML files and the font cache) is the largest single step
// of the start, and the window's first text waits for it. Made before the QApplication, this
// reads it beside the connection to the display; Wait() before the first widget is made.
class EarlyFontConfiguration {
public:
    EarlyFontConfiguration();
    ~EarlyFontConfiguration();
    EarlyFontConfiguration(const EarlyFontConfiguration&) = delete;
    EarlyFontConfiguration& operator=(const EarlyFontConfiguration&) = delete;

    // Returns once the configuration is read; at once when it was or no thread could start.
    void Wait();

private:
    std::thread reader_;
};
