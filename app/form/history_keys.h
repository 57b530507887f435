// SPDX-License-Identifier: GPL-3.0-or-later
// The undo keys of the window: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, wherever in the
// window the focus is.
#pragma once

#include <functional>

#include <QObject>

class QKeyEvent;
class QWidget;

class HistoryKeys : public QObject {
    Q_OBJECT
public:
    // A step of the history; false when there was none to take (the key then goes on).
    using Step = std::function<bool()>;

    // Watches the keys of every widget in form's window (form must outlive this object). An
    // edit with typing of its own to undo (redo) keeps the key for that.
    HistoryKeys(QWidget* form, Step undo, Step redo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Key(const QKeyEvent* event);

    QWidget* form_;
    Step undo_;
    Step redo_;
};
