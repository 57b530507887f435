// SPDX-License-Identifier: GPL-3.0-or-later
// The form's side of shaping the pulse in the picture (app/picture/point_drag.h), and of the
// keys that act in the picture.
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>

#include "app/form/exit_focus.h"
#include "app/form/form1.h"
#include "app/form/radio_group.h"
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
    auto* cursor_key = new QShortcut(QKeySequence(Qt::Key_F6), this);
    cursor_key->setObjectName(QStringLiteral("BildTaste"));
    cursor_key->setContext(Qt::WindowShortcut);
    connect(cursor_key, &QShortcut::activated, this, &TForm1::Picture_cursor_key);
    connect(overlay_->scale_action, &QAction::triggered, this, &TForm1::Scale_from_menu);
    connect(overlay_, &PictureOverlay::Menu_opening, this, [this] {
        overlay_->scale_action->setEnabled(RGlinear->isVisible());
        overlay_->scale_action->setChecked(!display_.linear_scale);
    });
    // Connected after the drag's own: a press on a support point is the drag's.
    connect(picture_, &PictureWidget::Pressed, this, [this, take_focus](QMouseEvent* event) {
        const QPoint pos = event->position().toPoint();
        if (event->button() == Qt::LeftButton && !point_drag_->Dragging() &&
            point_drag_->Point_at(pos) == 0)
            overlay_->Click(pos, take_focus);
    });
}

void TForm1::Picture_cursor_key()
{
    const bool in_picture = picture_->hasFocus();
    if (!in_picture && !point_drag_->Take_focus()) return;
    // Coming in, a read-out pinned with the mouse stays where it is.
    if (in_picture || !overlay_->Pinned()) overlay_->Pin_by_key(!overlay_->Pinned_on_spectrum());
}

void TForm1::Scale_from_menu(bool logarithmic)
{
    // A menu entry moves no focus: the entry being typed is judged here. Storing it clears the
    // picture and hides the switch, as a click on the switch would find it.
    if (!exit_focus_->Leave_current_edit() || !RGlinear->isVisible()) return;
    RGlinear->Set_item_index(logarithmic ? 1 : 0);
    Rglinclick();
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
