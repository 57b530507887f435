// SPDX-License-Identifier: GPL-3.0-or-later
// Validate-on-exit focus handling of one form: exit handlers run before the focus leaves an edit.
#pragma once

#include <functional>

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class ValueEdit;

// Validate-on-exit focus handling of one top-level form.
//
// The exit handler of the value edit that holds the form's focus runs before the focus leaves
// it: on Tab and Shift+Tab (through the form's focusNextPrevChild), on Enter, on a mouse press
// that would give another control the focus (seen at the form's QWindow, before Qt gives click
// focus), and on programmatic moves through Move_focus. Any other focus move is caught in the
// edit's FocusOut. Losing the window activation (a box opens, another program is chosen) is
// not a move. A rejected entry puts the focus back into its edit and the move does not happen:
// the press that started it never reaches a widget, so no button acts and no popup opens.
// Exit handlers run one at a time under a guard; any focus change they cause runs no other
// exit handler.
class ExitFocus : public QObject {
    Q_OBJECT
public:
    // Moves the focus along the form's tab order: the form's QWidget::focusNextPrevChild.
    using BaseMove = std::function<bool(bool next)>;

    // form is the top-level window; it must outlive this object. Installs an
    // application-wide event filter until destruction.
    ExitFocus(QWidget* form, BaseMove base_move);
    ~ExitFocus() override;

    // The form's focusNextPrevChild override calls this: checks the focused value edit, then
    // moves to the next (true) or previous control. Returns true when the key is used up,
    // which includes a rejected entry (nothing moves).
    bool Focus_next_prev(bool next);

    // Gives w the focus after checking the focused value edit (reason OtherFocusReason); a
    // value edit that gets it has its whole text selected. Returns false, leaving the focus
    // unchanged, when that entry was rejected.
    bool Move_focus(QWidget* w);

    // For actions that do not move the focus (shortcuts, focus-less buttons): checks the
    // focused value edit in place. True when there is none or its entry was accepted.
    bool Leave_current_edit();

    // What a click into a value edit does: the focus goes to the next control and back, so
    // the clicked edit and the next one run their exit handlers, and the clicked edit ends
    // focused with its whole text selected (unless an entry was rejected on the way).
    void Select_by_click(ValueEdit* edit);

    // The value edit holding the form's focus (also while the window is inactive), or null.
    ValueEdit* Focused_edit() const;

    // Called by ValueEdit::focusOutEvent: the fallback for focus moves that bypassed the
    // checks above (a plain setFocus, wheel or shortcut focus).
    void Edit_focus_out(ValueEdit* edit, Qt::FocusReason reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs edit's exit handler under the guard; on rejection re-focuses and selects the edit
    // and re-activates the form. Returns true when accepted.
    bool Run_exit(ValueEdit* edit);
    // The widget a press at pos (form coordinates) would give the focus, by Qt's click-focus
    // rule; null when the press moves no focus.
    QWidget* Click_focus_target(QPoint pos) const;
    bool Window_press(QPoint pos);
    bool Widget_input(QWidget* receiver, int type);

    QWidget* form_;
    BaseMove base_move_;
    int guard_ = 0;                // exit handlers running
    QPointer<ValueEdit> token_;    // edit already checked for the move now under way
    bool swallow_press_ = false;   // drop the next widget press (fallback rejected a click)
};
