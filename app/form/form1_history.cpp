// SPDX-License-Identifier: GPL-3.0-or-later
// The form's side of the table's undo history (signal/table_history.h): every change of the
// table is recorded here, and Ctrl+Z / Ctrl+Shift+Z / Ctrl+Y step through it.
#include <QComboBox>

#include "app/form/exit_focus.h"
#include "app/form/form1.h"
#include "app/picture/point_drag.h"
#include "signal/plausibility.h"

void TForm1::Before_table_change()
{
    if (point_drag_ != nullptr) point_drag_->End_drag();
}

void TForm1::Record_change(int function) { history_.Record({table_, function}); }

bool TForm1::Undo() { return Step_history(true); }

bool TForm1::Redo() { return Step_history(false); }

bool TForm1::Step_history(bool back)
{
    // A drag under way and a typed entry are changes of their own, recorded before the step.
    Before_table_change();
    if (back ? !history_.Can_undo() : !history_.Can_redo()) return false;
    if (!exit_focus_->Leave_current_edit()) return true;
    const TableState& state = back ? history_.Undo() : history_.Redo();
    table_ = state.table;
    CBwahl->setCurrentIndex(state.function);
    if (Check_plausibility(table_).fault == PlausibilityFault::none) {
        Redraw_all();
    } else {
        Clear_picture();
        Show_rows(table_.nstuetz);
        Show_values();
    }
    return true;
}
