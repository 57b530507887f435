// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/value_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/form/exit_focus.h"

namespace {

// The key value handed to the key handler for Return and Enter.
constexpr int enter_char = 13;

}  // namespace

ValueEdit::ValueEdit(ExitFocus& focus, QWidget* parent) : QLineEdit(parent), focus_(focus) {}

bool ValueEdit::Judge_exit() { return exit_handler_ ? exit_handler_(*this) : true; }

void ValueEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString text = event->text();
    // Keys without exactly one character (arrows, modifiers, composed text) get 0 and go straight
    // to QLineEdit, unseen by any handler.
    int key = enter ? enter_char : (text.size() == 1 ? text.at(0).unicode() : 0);
    if (key == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Kept so the handler's result can be compared: unchanged, replaced or swallowed.
    const int typed = key;
    if (key_handler_) {
        key_handler_(*this, key);
    } else if (enter) {
        // Without a key handler, Enter is swallowed and the focus moves on instead.
        key = 0;
        focus_.Focus_next_prev(true);
    }
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
    } else {
        // Swallowed (0) or replaced by the handler; Enter never reaches the base class, so
        // there is no returnPressed and no dialog default button.
        event->accept();
        if (key != 0) insert(QString(QChar(key)));
    }
}

void ValueEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);  // selects all for Tab, Backtab and shortcut focus
    // The base class leaves text unselected for this reason, e.g. a programmatic setFocus.
    if (event->reason() == Qt::OtherFocusReason) selectAll();
}

void ValueEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    focus_.Edit_focus_out(this, event->reason());
}

void ValueEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // Any other button's press clears the flag, so a click interrupted by it does not count.
    pressed_ = event->button() == Qt::LeftButton;
}

void ValueEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // Releasing outside the edit after dragging away cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) pressed_ = false;
    if (click && click_handler_) click_handler_(*this);
}
