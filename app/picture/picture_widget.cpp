// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/picture_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QShortcut>

#include "canvas/picture.h"

namespace {

// The part screen readers are told the picture covers: right of the panel, to the client
// area's right edge.
const QRect accessible_area(picture_area.left(), 0, client_width - picture_area.left(),
                            picture_area.height());

// The picture in the role of a graphic (a plain widget would be a "client" area), over the
// part of the client area the panel leaves free.
class AccessiblePicture : public QAccessibleWidget {
public:
    explicit AccessiblePicture(QWidget* picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QRect rect() const override
    {
        return {widget()->mapToGlobal(accessible_area.topLeft()), accessible_area.size()};
    }
};

QAccessibleInterface* Picture_factory(const QString& class_name, QObject* object)
{
    if (class_name == QLatin1String("PictureWidget") && object != nullptr && object->isWidgetType())
        return new AccessiblePicture(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

PictureWidget::PictureWidget(QWidget* parent)
    : QWidget(parent), image_(New_picture_image(DisplayState{})), canvas_(image_)
{
    static const bool factory_installed = [] {
        QAccessible::installFactory(Picture_factory);
        return true;
    }();
    (void)factory_installed;
    setObjectName(QStringLiteral("Bild"));
    setAccessibleName(QStringLiteral("Bild: Zeitfunktion und Spektrum"));
    setGeometry(0, 0, client_width, client_height);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // paintEvent covers the whole widget with the image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    lower();

    // The keyboard ways to the menu, anywhere in the window: a shortcut goes before the focused
    // control's own use of the key, so the edits' menus do not come up on the Menu key.
    for (const QKeySequence& key : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            emit Interrupted(false);
            emit Menu_key();
        });
    }
}

void PictureWidget::Clear(const DisplayState& display)
{
    emit Cleared();
    shown_.drawn = false;
    shown_.display = display;
    Fit_to_screen();
    // The outer size covers the client area with room to spare.
    const QRect frame = window()->frameGeometry();
    Paint_background(canvas_, display, frame.width(), frame.height());
    update();
}

void PictureWidget::Set_drawn(const SupportTable& table, const DisplayState& display)
{
    shown_.drawn = true;
    shown_.table = table;
    shown_.display = display;
    emit Drawn();
    // Drawn again while painting (another screen scale): the paint under way shows it.
    if (!painting_) update();
}

bool PictureWidget::Fit_to_screen()
{
    const double scale = Picture_scale(devicePixelRatioF());
    if (scale == canvas_.Scale()) return false;
    image_ = New_picture_image(shown_.display, scale);
    canvas_.Set_scale(scale);
    return true;
}

void PictureWidget::Describe(const QString& description)
{
    setAccessibleDescription(description);
}

void PictureWidget::Unused_key(QKeyEvent* event)
{
    event->ignore();
    emit Key_pressed(event);
}

bool PictureWidget::event(QEvent* event)
{
    // Both reach every widget of the window.
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::WindowBlocked)
        emit Interrupted(event->type() == QEvent::WindowBlocked);
    return QWidget::event(event);
}

void PictureWidget::paintEvent(QPaintEvent* event)
{
    // On a screen of another scale the same picture is drawn again at its resolution.
    if (Fit_to_screen()) {
        const QRect frame = window()->frameGeometry();
        Paint_background(canvas_, shown_.display, frame.width(), frame.height());
        painting_ = true;
        if (shown_.drawn) emit Needs_drawing();
        painting_ = false;
    }
    QPainter painter(this);
    if (image_.devicePixelRatio() == 1.0) {
        // A rectangle at a time: clipped to one rectangle the copy is a plain blit, where the
        // region the panel leaves (several rectangles) is blended span by span on threads.
        for (const QRect& part : event->region()) {
            painter.setClipRect(part);
            painter.drawImage(part.topLeft(), image_, part);
        }
        painter.setClipping(false);
    } else {
        // Its device pixel ratio is the screen's: one image pixel on each screen pixel.
        painter.drawImage(QPoint(0, 0), image_);
    }
    emit Painting_curves(painter);
    emit Painting(painter);
}

void PictureWidget::mousePressEvent(QMouseEvent* event) { emit Pressed(event); }
void PictureWidget::mouseMoveEvent(QMouseEvent* event) { emit Moved(event); }
void PictureWidget::mouseReleaseEvent(QMouseEvent* event) { emit Released(event); }
void PictureWidget::mouseDoubleClickEvent(QMouseEvent* event) { emit Double_clicked(event); }

void PictureWidget::leaveEvent(QEvent* event)
{
    emit Left();
    QWidget::leaveEvent(event);
}

void PictureWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse && picture_area.contains(event->pos())) {
        emit Interrupted(false);
        emit Menu_requested(event->globalPos());
        event->accept();
        return;
    }
    event->ignore();
}

void PictureWidget::keyPressEvent(QKeyEvent* event)
{
    Unused_key(event);
    if (!event->isAccepted()) QWidget::keyPressEvent(event);
}

void PictureWidget::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit Focus_lost();
    QWidget::focusOutEvent(event);
}
