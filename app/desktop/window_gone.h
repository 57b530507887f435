// SPDX-License-Identifier: GPL-3.0-or-later
// The main window destroyed from outside (another X client calling XDestroyWindow on it):
// the program must not run on with no window.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

// Quits the application when the X server reports window's native window destroyed while the
// widget still holds it (so not when Qt destroys it itself). Install it on the application
// with installNativeEventFilter; it sees nothing on platforms other than X11.
class WindowDestroyWatch : public QAbstractNativeEventFilter {
public:
    explicit WindowDestroyWatch(QWidget& window) : window_(&window) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
};
