// SPDX-License-Identifier: GPL-3.0-or-later
// The form's side of shaping the pulse in the picture (app/point_drag.h).
#include <QComboBox>

#include "app/form/exit_focus.h"
#include "app/form/form1.h"
#include "app/picture/point_drag.h"

PointDrag* TForm1::New_point_drag()
{
    PointDragHost host;
    host.table = [this]() -> const SupportTable& { return table_; };
    host.picture_shows_table = [this] { return Picture_shows_table(); };
    host.leave_current_edit = [this] { return exit_focus_->Leave_current_edit(); };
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
