// SPDX-License-Identifier: GPL-3.0-or-later
// The one QGuiApplication the drawing benchmarks need.
#pragma once

#include <QGuiApplication>

// The texts need a QGuiApplication; no display is needed. One for all benchmarks.
inline void Ensure_gui_application()
{
    static int argc = 1;
    static char name[] = "mirafeld_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}
