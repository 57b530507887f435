// SPDX-License-Identifier: GPL-3.0-or-later
// A small button that opens the picture's menu, so that the menu is found without knowing the
// right click.
#pragma once

#include <QWidget>

// Drawn as a push button by the style, with the caption "≡". It takes no keyboard focus (the
// panel's tab order stays as designed; the keys reach the menu through Shift+F10 and the Menu
// key) and is not a QAbstractButton: the panel's buttons are the form's own. A click (press and
// release on it with the left button) emits Clicked.
class MenuButton : public QWidget {
    Q_OBJECT

public:
    explicit MenuButton(QWidget* parent);

    QSize sizeHint() const override;

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool down_ = false;
    bool hovered_ = false;
};
