// SPDX-License-Identifier: GPL-3.0-or-later
// The form's side of pulse files (app/files/pulse_files_menu.h) and of the operations on the
// pulse (app/picture/pulse_operations.h): the table they read and replace, and files dropped on
// the window.
#include <optional>
#include <utility>

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "app/files/pulse_files_menu.h"
#include "app/form/exit_focus.h"
#include "app/form/form1.h"
#include "app/picture/pulse_operations.h"

PulseFilesMenu* TForm1::New_pulse_files()
{
    PulseFilesHost host;
    host.leave_current_edit = [this] { return exit_focus_->Leave_current_edit(); };
    host.table = [this]() -> const SupportTable& { return table_; };
    host.function = [this]() -> std::optional<int> {
        if (CBwahl->currentIndex() < 0) return std::nullopt;
        return CBwahl->currentIndex();
    };
    host.open = [this](const SupportTable& table) { Open_table(table); };
    return new PulseFilesMenu(*this, std::move(host));
}

PulseOperations* TForm1::New_pulse_operations()
{
    PulseOperationsHost host;
    host.leave_current_edit = [this] { return exit_focus_->Leave_current_edit(); };
    host.table = [this]() -> const SupportTable& { return table_; };
    host.apply = [this](const SupportTable& table) { Open_table(table); };
    return new PulseOperations(*picture_, std::move(host));
}

void TForm1::Open_table(const SupportTable& table)
{
    Before_table_change();
    table_ = table;
    CBwahl->setCurrentIndex(-1);
    Redraw_all();
    Record_change(-1);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() != nullptr && !PulseFilesMenu::Dropped_pulse(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QString path =
        event->mimeData() != nullptr ? PulseFilesMenu::Dropped_pulse(*event->mimeData()) : QString();
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    pulse_files_->Open(path);
}
