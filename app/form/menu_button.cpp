// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/menu_button.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
const QString caption = QStringLiteral("\u2261");
}

MenuButton::MenuButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

// Fixed at 22 by 19 px.
QSize MenuButton::sizeHint() const { return {22, 19}; }

void MenuButton::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = caption;
    // Drawn sunken while a left press on it is held, raised otherwise.
    if (down_)
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    if (hovered_) option.state |= QStyle::State_MouseOver;
    painter.drawControl(QStyle::CE_PushButton, option);
}

void MenuButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Remembers the press, so that a release counts only after a press on this widget.
    down_ = true;
    update();
}

void MenuButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a left press of its own goes to the base class and emits nothing.
    if (event->button() != Qt::LeftButton || !down_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    down_ = false;
    update();
    // Releasing outside the button after pressing on it cancels the click.
    if (rect().contains(event->position().toPoint())) emit Clicked();
}

void MenuButton::enterEvent(QEnterEvent* event)
{
    // Redrawn with the mouse-over look; the hover attribute set in the constructor brings these
    // events.
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void MenuButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}
