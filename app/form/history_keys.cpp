// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/history_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

// The form is the parent and owns the filter; installing it on the application lets it see each
// key press before the focused widget does.
HistoryKeys::HistoryKeys(QWidget* form, Step undo, Step redo)
    : QObject(form), form_(form), undo_(std::move(undo)), redo_(std::move(redo))
{
    setObjectName(QStringLiteral("HistoryKeys"));
    // The keys reach the focused control first: they are looked at application-wide.
    qApp->installEventFilter(this);
}

bool HistoryKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Only widgets of the form's own window count: a message box is a window of its own, so its
    // keys pass by.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == form_) {
        return Key(static_cast<const QKeyEvent*>(event));
    }
    return false;
}

bool HistoryKeys::Key(const QKeyEvent* event)
{
    const bool undo = event->matches(QKeySequence::Undo);
    // Ctrl+Y and Ctrl+Shift+Z are checked besides the standard Redo sequence, so both work on
    // every platform.
    const bool redo = event->matches(QKeySequence::Redo) ||
                      event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
                      event->keyCombination() ==
                          QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    if (!undo && !redo) return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(form_->focusWidget())) {
        // Returning false lets the key go on to the line edit, which undoes its own typing first.
        if (undo ? edit->isUndoAvailable() : edit->isRedoAvailable()) return false;
    }
    // True eats the key; false (no step taken) lets it go on.
    return undo ? undo_() : redo_();
}
