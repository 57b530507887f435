// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/focus_after_box.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

FocusAfterBox::FocusAfterBox(QWidget* window) : QObject(window), window_(window)
{
    setObjectName(QStringLiteral("FocusAfterBox"));
    qApp->installEventFilter(this);
}

FocusAfterBox::~FocusAfterBox() { qApp->removeEventFilter(this); }

bool FocusAfterBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Hide || !watched->isWidgetType()) return false;
    const auto* box = static_cast<QWidget*>(watched);
    const bool box_or_menu = box->isModal() || box->windowType() == Qt::Popup;
    if (box == window_ || !box->isWindow() || !box_or_menu || box->parentWidget() == nullptr ||
        box->parentWidget()->window() != window_)
        return false;
    // After the box's own event loop has ended, so that the code that opened it (an entry that
    // gives its edit the focus back, another box) has had its say first.
    QMetaObject::invokeMethod(this, &FocusAfterBox::Take_back, Qt::QueuedConnection);
    return false;
}

void FocusAfterBox::Take_back()
{
    if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr)
        return;
    if (!window_->isVisible() || window_->isActiveWindow()) return;
    window_->activateWindow();
}
