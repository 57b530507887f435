// SPDX-License-Identifier: GPL-3.0-or-later
// main() of the tests that need a QApplication: the offscreen platform with a screen of an
// ordinary desktop's size, unless the caller chose another platform (ctest's test discovery
// runs the binary without the tests' environment).
#include <clocale>
#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>

#include "tests/offscreen_screen.h"

int main(int argc, char** argv)
{
    Use_offscreen_screen(1280, 1024);
    QApplication app(argc, argv);
    // As in the program: numbers are read and written with the point whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
