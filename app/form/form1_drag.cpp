// SPDX-License-Identifier: GPL-3.0-or-later
// The form's side of shaping the pulse in the picture (app/picture/point_drag.h), and of the
// keys that act in the picture.
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/form/exit_focus.h"
#include "app/form/form1.h"
#include "app/picture/picture_overlay.h"
#include "app/picture/point_drag.h"

PointDrag* TForm1::New_point_drag()
{
    PointDragHost host;
    host.table = [this]() -> const SupportTable& { return table_; };
    host.picture_shows_table = [this] { return Picture_shows_table(); };
    // The keys must reach the picture once something in it is pinned or selected, and the
    // picture takes no focus by itself (Tab and clicks pass it by, so the panel behaves as
    // before). Moving the focus through the exit check judges the focused edit on the way,
    // exactly once, as the buttons do; a check in place followed by a plain setFocus would
    // judge it a second time in its focus-out.
    host.leave_current_edit = [this] {
        return exit_focus_->Focused_edit() == nullptr || exit_focus_->Move_focus(picture_);
    };
    host.focus_picture = [this] { return exit_focus_->Move_focus(picture_); };
    host.check_table = [this] { return Check_table_or_say(); };
    host.apply = [this](const SupportTable& table) { Apply_picture_change(table); };
    host.commit = [this] { Record_change(-1); };
    return new PointDrag(picture_, std::move(host));
}

void TForm1::Apply_picture_change(const SupportTable& table)
{
    table_ = table;
    CBwahl->setCurrentIndex(-1);
    Redraw_all();
    if (!point_drag_->Dragging()) Record_change(-1);
}

void TForm1::Connect_picture_keys()
{
    const auto take_focus = [this] { return point_drag_->Take_focus(); };
    // A selected point has the arrow keys and Escape before the pinned read-out.
    connect(picture_, &PictureWidget::Key_pressed, this, [this, take_focus](QKeyEvent* event) {
        if (point_drag_->Key(*event) || overlay_->Key(*event, take_focus)) event->accept();
    });
    // Connected after the drag's own: a press on a support point is the drag's.
    connect(picture_, &PictureWidget::Pressed, this, [this, take_focus](QMouseEvent* event) {
        const QPoint pos = event->position().toPoint();
        if (event->button() == Qt::LeftButton && !point_drag_->Dragging() &&
            point_drag_->Point_at(pos) == 0)
            overlay_->Click(pos, take_focus);
    });
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (focusWidget() != picture_ &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        picture_->Unused_key(event);
        if (event->isAccepted()) return;
    }
    QWidget::keyPressEvent(event);
}
