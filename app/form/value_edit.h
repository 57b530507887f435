// SPDX-License-Identifier: GPL-3.0-or-later
// The value edit of the entry panel, whose text is judged when the user leaves it.
#pragma once

#include <functional>

#include <QLineEdit>

class ExitFocus;

// An edit whose text is judged when the user leaves it (see ExitFocus).
//
// Handlers, all optional:
// - exit: judges and stores the text; returns true when accepted. On false the edit gets the
//   focus back with its text selected (the handler only reports, e.g. in a message box).
// - key: sees every typed character (13 for Return and Enter) and may change it; 0 swallows
//   the key. Without a key handler, Enter moves the focus to the next control.
// - click: runs when a left click pressed and released inside this edit.
// Focus-in by keyboard or program (Tab, Backtab, shortcut, other) selects the whole text;
// a mouse press or a window activation selects nothing.
class ValueEdit : public QLineEdit {
    Q_OBJECT
public:
    using ExitHandler = std::function<bool(ValueEdit& edit)>;
    using KeyHandler = std::function<void(ValueEdit& edit, int& key)>;
    using ClickHandler = std::function<void(ValueEdit& edit)>;

    // focus must outlive the edit.
    explicit ValueEdit(ExitFocus& focus, QWidget* parent = nullptr);

    void Set_exit_handler(ExitHandler handler) { exit_handler_ = std::move(handler); }
    void Set_key_handler(KeyHandler handler) { key_handler_ = std::move(handler); }
    void Set_click_handler(ClickHandler handler) { click_handler_ = std::move(handler); }

    // Runs the exit handler as it is (no guard, no re-focus); true without a handler.
    // ExitFocus calls it.
    bool Judge_exit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ExitFocus& focus_;
    ExitHandler exit_handler_;
    KeyHandler key_handler_;
    ClickHandler click_handler_;
    bool pressed_ = false;  // this edit received the left press of the click under way
};
