// SPDX-License-Identifier: GPL-3.0-or-later
// Runs what is queued in the event loop now, without waiting for any time to pass.
#pragma once

#include <QCoreApplication>
#include <QTest>

// Delivers the events and queued calls posted so far, and those they post in turn, a few
// generations deep: a queued call posted last runs after everything posted before it. True
// when all were delivered (false only if the loop is blocked for seconds).
[[nodiscard]] inline bool Flush_events(int generations = 3)
{
    for (int g = 0; g < generations; ++g) {
        bool reached = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&reached] { return reached; }, 30000)) return false;
    }
    return true;
}
