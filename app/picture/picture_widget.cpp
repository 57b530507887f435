// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/picture_widget.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QShortcut>

#include "canvas/colours.h"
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
        const auto* picture = static_cast<const PictureWidget*>(widget());
        const QRect area = picture->From_client(accessible_area);
        return {widget()->mapToGlobal(area.topLeft()), area.size()};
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
    : QWidget(parent), canvas_(image_)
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
    if (!Show_first_picture(display)) {
        Fit_to_screen();
        Paint_cleared();
    }
    update();
}

void PictureWidget::Paint_cleared()
{
    // The outer size covers the client area with room to spare.
    const QRect frame = window()->frameGeometry();
    Paint_background(canvas_, shown_.display, frame.width(), frame.height());
}

void PictureWidget::Draw_first_in_background(const SupportTable& table, const DisplayState& display)
{
    first_ = std::make_unique<FirstPicture>(table, display, Wanted_scale());
}

bool PictureWidget::Show_first_picture(const DisplayState& display)
{
    if (first_ == nullptr) return false;
    first_->Wait();
    if (!first_->Image_taken() && first_->Scale() == Wanted_scale() && zoom_ == 1.0 &&
        first_->Drawn_in(display)) {
        image_ = first_->Take_image();
        canvas_.Set_scale(first_->Scale());
        fitted_zoom_ = zoom_;
    }
    if (first_->Image_taken() && first_->Drawn_in(display)) return true;
    first_.reset();
    return false;
}

bool PictureWidget::Take_first_picture(const SupportTable& table, const DisplayState& display,
                                       Spectrum& spectrum)
{
    if (first_ == nullptr) return false;
    first_->Wait();
    if (!first_->Image_taken() || !first_->Drawn_for(table, display)) {
        Drop_first_picture();
        return false;
    }
    spectrum = first_->Computed_spectrum();
    first_.reset();
    return true;
}

void PictureWidget::Drop_first_picture()
{
    if (first_ != nullptr && first_->Image_taken()) Paint_cleared();
    first_.reset();
}

void PictureWidget::Set_drawn(const SupportTable& table, const DisplayState& display)
{
    shown_.drawn = true;
    shown_.table = table;
    shown_.display = display;
    emit Drawn();
    // Drawn again for a new resolution: the paint under way, or the zoom's, shows it.
    if (!refitting_) update();
}

double PictureWidget::Wanted_scale() const
{
    double ratio = devicePixelRatioF() * zoom_;
    // The zooms that fit a screen are whole percentages of its pixels; the product of the two
    // factors may miss that by a rounding error, which would move edges that lie on a half pixel.
    const double percent = std::round(ratio * 100);
    if (zoom_ != 1.0 && std::abs(ratio * 100 - percent) < 1e-6) ratio = percent / 100;
    return zoom_ < 1.0 ? std::max(ratio, 0.25) : Picture_scale(ratio);
}

bool PictureWidget::Fit_to_screen()
{
    // Below zoom 1 (a screen too small for the window) the picture is drawn below its own
    // resolution rather than scaled down after drawing.
    const double scale = Wanted_scale();
    if (!image_.isNull() && scale == canvas_.Scale() && zoom_ == fitted_zoom_) return false;
    // A new image: the start-up picture, if it was in the old one, is gone.
    first_.reset();
    image_ = New_picture_image(shown_.display, scale);
    // Zoomed, the image covers the zoomed client area: one pixel on each screen pixel.
    if (zoom_ != 1.0) image_.setDevicePixelRatio(scale / zoom_);
    canvas_.Set_scale(scale);
    fitted_zoom_ = zoom_;
    return true;
}

void PictureWidget::Refit()
{
    if (!Fit_to_screen()) return;
    Paint_cleared();
    refitting_ = true;
    if (shown_.drawn) emit Needs_drawing();
    refitting_ = false;
}

void PictureWidget::Set_zoom(double zoom, QPoint offset)
{
    zoom_ = zoom;
    offset_ = offset;
    Refit();
    update();
}

QPointF PictureWidget::To_client(QPointF at) const
{
    if (Unzoomed()) return at;
    return (at - QPointF(offset_)) / zoom_;
}

QRect PictureWidget::From_client(const QRect& rect) const
{
    if (Unzoomed()) return rect;
    // Outward to whole pixels, so that a repaint covers all the zoomed area touches.
    const QRectF zoomed(QPointF(offset_) + QPointF(rect.topLeft()) * zoom_, QSizeF(rect.size()) * zoom_);
    return zoomed.toAlignedRect();
}

QRect PictureWidget::To_client(const QRect& rect) const
{
    if (Unzoomed()) return rect;
    return QRectF(To_client(QPointF(rect.topLeft())), QSizeF(rect.size()) / zoom_).toAlignedRect();
}

void PictureWidget::Update_area(const QRegion& client_region)
{
    if (Unzoomed()) {
        update(client_region);
        return;
    }
    QRegion region;
    for (const QRect& part : client_region) region += From_client(part);
    update(region);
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
    Refit();
    QPainter painter(this);
    const QRect image_area(offset_, image_.deviceIndependentSize().toSize());
    if (!image_area.contains(event->rect())) {
        // Full screen: the border around the picture in its background colour.
        const QColor background = QColor::fromRgb(To_rgb(Background_colour(shown_.display)));
        for (const QRect& part : event->region() - image_area) painter.fillRect(part, background);
    }
    if (image_.devicePixelRatio() == 1.0) {
        // A rectangle at a time: clipped to one rectangle the copy is a plain blit, where the
        // region the panel leaves (several rectangles) is blended span by span on threads.
        for (const QRect& part : event->region() & image_area) {
            painter.setClipRect(part);
            painter.drawImage(part.topLeft(), image_, part.translated(-offset_));
        }
        painter.setClipping(false);
    } else {
        // Its device pixel ratio is the screen's: one image pixel on each screen pixel.
        painter.drawImage(offset_, image_);
    }
    if (!Unzoomed()) {
        // What is painted over the picture is painted in client coordinates, at full resolution.
        painter.translate(offset_);
        painter.scale(zoom_, zoom_);
    }
    emit Painting_curves(painter);
    emit Painting(painter);
}

void PictureWidget::Emit_at_client(void (PictureWidget::*signal)(QMouseEvent*), QMouseEvent* event)
{
    if (Unzoomed()) {
        emit(this->*signal)(event);
        return;
    }
    QMouseEvent at_client(event->type(), To_client(event->position()), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                          event->pointingDevice());
    at_client.setTimestamp(event->timestamp());
    at_client.setAccepted(event->isAccepted());
    emit(this->*signal)(&at_client);
    event->setAccepted(at_client.isAccepted());
}

void PictureWidget::mousePressEvent(QMouseEvent* event) { Emit_at_client(&PictureWidget::Pressed, event); }
void PictureWidget::mouseMoveEvent(QMouseEvent* event) { Emit_at_client(&PictureWidget::Moved, event); }
void PictureWidget::mouseReleaseEvent(QMouseEvent* event) { Emit_at_client(&PictureWidget::Released, event); }
void PictureWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    Emit_at_client(&PictureWidget::Double_clicked, event);
}

void PictureWidget::leaveEvent(QEvent* event)
{
    emit Left();
    QWidget::leaveEvent(event);
}

void PictureWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse && picture_area.contains(To_client(event->pos()))) {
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
