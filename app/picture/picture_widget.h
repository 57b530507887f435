// SPDX-License-Identifier: GPL-3.0-or-later
// The picture widget: the drawn image and what it shows, its painting, its mouse, its keys and
// its menu keys.
#pragma once

#include <memory>

#include <QImage>
#include <QWidget>

#include "app/picture/first_picture.h"
#include "app/picture/shown_picture.h"
#include "canvas/canvas.h"

class QPainter;

// Covers its parent's client area and lies below the parent's other children, which stay on
// top (the panel, the scale switch). The image holds the client area at the screen's device
// pixel ratio times the zoom; unzoomed, widget coordinates are client coordinates. Mouse, leave, menu and interruption
// reach what attaches to the picture through the signals below, in the order Qt delivers them;
// the read-outs paint over the image through Painting.
class PictureWidget : public QWidget {
    Q_OBJECT

public:
    explicit PictureWidget(QWidget* parent);

    const QImage& Image() const { return image_; }
    // Draws into the image (which then no longer holds the start-up picture untouched).
    Canvas& Drawing()
    {
        first_.reset();
        return canvas_;
    }
    const ShownPicture& Shown() const { return shown_; }

    // Fills the image with display's background colour: nothing drawn. Emits Cleared.
    void Clear(const DisplayState& display);
    // The spectrum of the table being drawn is computed into this, so that the layers drawn
    // with it read it where it stays.
    Spectrum& Spectrum_to_fill() { return shown_.spectrum; }
    // The diagrams of table are now on the image, with the spectrum computed into
    // Spectrum_to_fill. Emits Drawn.
    void Set_drawn(const SupportTable& table, const DisplayState& display);

    // Sizes the image for the screen's device pixel ratio; true when it changed (the image is
    // then blank and must be drawn again).
    bool Fit_to_screen();

    // The start-up picture of table in display, drawn on another thread from now on: the
    // first Clear in that display takes it as its image, background and diagrams drawn, and
    // Take_first_picture hands on its spectrum when the same table is drawn. Whatever else
    // comes first drops it.
    void Draw_first_in_background(const SupportTable& table, const DisplayState& display);
    // After Clear: true, with spectrum filled, when the image already shows the start-up
    // picture of table in display; the caller then draws nothing. Otherwise the image is the
    // cleared picture, to be drawn as always.
    bool Take_first_picture(const SupportTable& table, const DisplayState& display,
                            Spectrum& spectrum);
    // The start-up picture is not used: the image, if it held it, is the cleared picture.
    void Drop_first_picture();

    // Draws the picture zoom times as large with its top left at offset in the widget, which
    // then covers the whole window (full screen leaves a border in the background colour).
    // Client coordinates stay those of the picture at zoom 1: the mouse signals, the painting
    // signals and Update_area use them. The image is made anew (blank) at the new resolution.
    void Set_zoom(double zoom, QPoint offset);
    double Zoom() const { return zoom_; }
    QPoint Offset() const { return offset_; }
    // Between widget and client coordinates.
    QPointF To_client(QPointF at) const;
    QPoint To_client(QPoint at) const { return To_client(QPointF(at)).toPoint(); }
    QRect From_client(const QRect& rect) const;
    QRect To_client(const QRect& rect) const;
    // Repaints the part of the picture given in client coordinates.
    void Update_area(const QRegion& client_region);
    // Image pixels per client pixel, as drawn for this screen and zoom.
    double Screen_scale() const { return canvas_.Scale(); }

    // The description screen readers give of the picture.
    void Describe(const QString& description);

    // The picture has no focus of its own: Tab and clicks pass it by. Those attached to it give
    // it the focus (setFocus) while something in it answers keys. Keys that the focused
    // control leaves unused reach the picture here (the window passes them on); emits
    // Key_pressed.
    void Unused_key(QKeyEvent* event);

signals:
    // The screen's scale changed while painting: the image was made anew, blank; draw it again
    // (the handler must not request a repaint).
    void Needs_drawing();
    void Cleared();
    void Drawn();
    // Mouse events at client coordinates.
    void Pressed(QMouseEvent* event);
    void Moved(QMouseEvent* event);
    void Released(QMouseEvent* event);
    void Double_clicked(QMouseEvent* event);
    // The mouse left the picture (also onto a control lying over it).
    void Left();
    // The window lost the focus, a box blocks it (blocked), or the menu is asked for (just
    // before Menu_requested or Menu_key): what holds the mouse lets go.
    void Interrupted(bool blocked);
    // The right button asks for the menu at global.
    void Menu_requested(QPoint global);
    // Shift+F10 or the Menu key, anywhere in the window, asks for the menu.
    void Menu_key();
    // A key pressed while the picture holds the focus, or one the window passes on through
    // Unused_key. A handler that uses it accepts it; an ignored key goes on to the window.
    void Key_pressed(QKeyEvent* event);
    // The picture lost the keyboard focus to another control (not to a popup or another
    // window).
    void Focus_lost();
    // Paint over the image (client coordinates): first the curves laid over the diagrams, then
    // the read-outs, which stay on top.
    void Painting_curves(QPainter& painter) const;
    void Painting(QPainter& painter) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The mouse event at client coordinates, its acceptance passed back.
    void Emit_at_client(void (PictureWidget::*signal)(QMouseEvent*), QMouseEvent* event);
    // Makes the image anew and has the picture drawn into it when the resolution it needs (the
    // screen's scale times the zoom) changed.
    void Refit();
    // Client and widget coordinates are the same.
    bool Unzoomed() const { return zoom_ == 1.0 && offset_.isNull(); }
    // The canvas scale for the screen and zoom of now.
    double Wanted_scale() const;
    // The image becomes the start-up picture when it is drawn in display at the scale of now;
    // true when the image shows it.
    bool Show_first_picture(const DisplayState& display);
    // The drawing half of Clear: the background over the whole image.
    void Paint_cleared();

    QImage image_;  // null until the first Clear
    Canvas canvas_;  // draws into image_
    ShownPicture shown_;
    bool refitting_ = false;  // drawing the image anew for a new resolution
    double zoom_ = 1.0;
    QPoint offset_;
    double fitted_zoom_ = 1.0;  // the zoom the image was made for
    // The start-up picture, until drawn or dropped; once its image is taken, image_ is that
    // image with nothing drawn over it.
    std::unique_ptr<FirstPicture> first_;
};
