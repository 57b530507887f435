// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/exit_focus.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "app/form/value_edit.h"

namespace {

// Qt's click-focus test: the widget and the end of its focus-proxy chain both accept
// click focus.
bool Takes_click_focus(const QWidget* w)
{
    const QWidget* f = w;
    while (f->focusProxy()) f = f->focusProxy();
    const auto click = [](const QWidget* x) {
        return (x->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus;
    };
    return click(w) && click(f);
}

QWidget* Proxy_end(QWidget* w)
{
    while (w->focusProxy()) w = w->focusProxy();
    return w;
}

}  // namespace

ExitFocus::ExitFocus(QWidget* form, BaseMove base_move)
    : QObject(form), form_(form), base_move_(std::move(base_move))
{
    qApp->installEventFilter(this);
}

ExitFocus::~ExitFocus() { qApp->removeEventFilter(this); }

ValueEdit* ExitFocus::Focused_edit() const { return qobject_cast<ValueEdit*>(form_->focusWidget()); }

bool ExitFocus::Run_exit(ValueEdit* edit)
{
    // A disabled edit cannot be left by the user; Qt moves the focus off an edit that is
    // being disabled, which is no entry to judge.
    if (!edit->isEnabled()) return true;
    ++guard_;
    const bool accepted = edit->Judge_exit();
    if (!accepted) {
        // In this order: while the form is inactive (a box just closed) setFocus only
        // records the focus child, and the activation then restores the focus to it.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        form_->activateWindow();
    }
    --guard_;
    return accepted;
}

bool ExitFocus::Focus_next_prev(bool next)
{
    token_ = nullptr;
    if (guard_ == 0) {
        if (ValueEdit* edit = Focused_edit()) {
            if (!Run_exit(edit)) return true;
            token_ = edit;
        }
    }
    const bool moved = base_move_(next);
    token_ = nullptr;
    return moved;
}

bool ExitFocus::Move_focus(QWidget* w)
{
    token_ = nullptr;
    ValueEdit* edit = Focused_edit();
    if (guard_ == 0 && edit && Proxy_end(w) != edit) {
        if (!Run_exit(edit)) return false;
        token_ = edit;
    }
    w->setFocus(Qt::OtherFocusReason);
    token_ = nullptr;
    // Selected also when the window is inactive (a box just closed): the focus-in that
    // the activation brings later selects nothing.
    if (auto* target = qobject_cast<ValueEdit*>(Proxy_end(w)); target && form_->focusWidget() == target) {
        target->selectAll();
    }
    return true;
}

bool ExitFocus::Leave_current_edit()
{
    token_ = nullptr;
    if (guard_ > 0) return true;
    ValueEdit* edit = Focused_edit();
    return edit ? Run_exit(edit) : true;
}

void ExitFocus::Select_by_click(ValueEdit* edit)
{
    Focus_next_prev(true);  // runs the clicked edit's exit handler
    if (form_->focusWidget() == edit) return;  // rejected, or nothing else takes the focus
    Focus_next_prev(false);  // runs the next control's exit handler, if it is a value edit
    // After a click into an inactive window the final focus-in comes with reason
    // ActiveWindow, which selects nothing.
    if (form_->focusWidget() == edit) edit->selectAll();
}

void ExitFocus::Edit_focus_out(ValueEdit* edit, Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::NoFocusReason:
        return;
    default:
        break;
    }
    if (token_ == edit) {
        token_ = nullptr;
        return;
    }
    if (guard_ > 0) return;
    if (!Run_exit(edit) && reason == Qt::MouseFocusReason) {
        // The press that moved the focus is still on its way to its widget: drop it.
        swallow_press_ = true;
    }
}

QWidget* ExitFocus::Click_focus_target(QPoint pos) const
{
    QWidget* w = form_->childAt(pos);
    QPoint local = w ? w->mapFrom(form_, pos) : pos;
    if (!w) w = form_;
    while (w) {
        if (w->isEnabled() && w->rect().contains(local) && Takes_click_focus(w)) {
            return Proxy_end(w);
        }
        if (w->isWindow()) return nullptr;
        if (Proxy_end(w) == form_->focusWidget()) return nullptr;
        local += w->pos();
        w = w->parentWidget();
    }
    return nullptr;
}

bool ExitFocus::Window_press(QPoint pos)
{
    // A new click: whatever an earlier one left behind is over.
    swallow_press_ = false;
    token_ = nullptr;
    if (guard_ > 0) return false;
    ValueEdit* edit = Focused_edit();
    if (!edit) return false;
    QWidget* target = Click_focus_target(pos);
    if (!target || target == edit) return false;
    if (!Run_exit(edit)) return true;
    // Qt gives click focus next; the edit's FocusOut consumes the token. In an inactive
    // window there is no FocusOut, and the widget press clears the token.
    token_ = edit;
    return false;
}

bool ExitFocus::Widget_input(QWidget* receiver, int type)
{
    if (receiver->window() != form_) return false;
    if (type != QEvent::Wheel) token_ = nullptr;
    if (swallow_press_) {
        swallow_press_ = false;
        return true;
    }
    if (type == QEvent::Wheel) {
        // The wheel belongs to the control that holds the focus. Over a combo box without the
        // focus it would pick another item behind the user's back (and with the function
        // list, replace the table being typed in): drop it.
        for (QWidget* w = receiver; w && w != form_; w = w->parentWidget()) {
            if (qobject_cast<QComboBox*>(w)) return w != form_->focusWidget();
        }
    }
    return false;
}

bool ExitFocus::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::Wheel) {
        return false;
    }
    bool drop = false;
    if (watched == form_->windowHandle()) {
        // Before Qt turns the press into widget events and gives click focus.
        if (type != QEvent::Wheel) {
            drop = Window_press(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
    } else if (watched->isWidgetType()) {
        drop = Widget_input(static_cast<QWidget*>(watched), type);
    }
    if (drop) event->accept();
    return drop;
}
