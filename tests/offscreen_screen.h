// SPDX-License-Identifier: GPL-3.0-or-later
// The offscreen platform with a screen of a given size, for tests that show the window.
#pragma once

#include <memory>

#include <QByteArray>
#include <QTemporaryFile>
#include <QtGlobal>

// Unless the caller chose another platform: the offscreen platform, its one screen width x
// height (before any QT_SCALE_FACTOR), with the platform's faked window frame or, as on a
// display without a window manager, none. Its own default screen (800 x 600) is smaller than
// the window. Call before the QApplication is made.
inline void Use_offscreen_screen(int width, int height, bool frame = true)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return;
    // The platform reads the file while the application starts; it lives until the end.
    static std::unique_ptr<QTemporaryFile> config;
    config = std::make_unique<QTemporaryFile>();
    if (!config->open()) return;
    config->write(QByteArrayLiteral(R"({"windowFrameMargins": )") + (frame ? "true" : "false") +
                  QByteArrayLiteral(R"(, "screens": [{"name": "offscreen", "x": 0, "y": 0, "width": )") +
                  QByteArray::number(width) + QByteArrayLiteral(R"(, "height": )") + QByteArray::number(height) +
                  QByteArrayLiteral(R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"));
    config->flush();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + config->fileName().toLocal8Bit());
}
