// SPDX-License-Identifier: GPL-3.0-or-later
// main() of the tests that need a QApplication: the offscreen platform unless the caller
// chose one (ctest's test discovery runs the binary without the tests' environment).
#include <clocale>
#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As in the program: numbers are read and written with the point whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
