// SPDX-License-Identifier: GPL-3.0-or-later
// The window takes the activation back when a modal box, dialog or menu over it closes.
#pragma once

#include <QObject>

class QWidget;

// Without a window manager (and under the offscreen platform) no window is active once a modal
// box has closed, so the window's keys (Ctrl+O, Ctrl+Z, ...) would wait for a click into it. This
// watches every modal window and popup menu whose parent is in window and, once the last of them
// has closed, activates window again, which also gives the focus back to its focus child. A
// window manager does the same by itself; activating an active window changes nothing.
class FocusAfterBox : public QObject {
    Q_OBJECT
public:
    // Installs an application-wide event filter until destruction; window owns this object.
    explicit FocusAfterBox(QWidget* window);
    ~FocusAfterBox() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Take_back();

    QWidget* window_;
};
