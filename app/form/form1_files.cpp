// SPDX-License-Identifier: GPL-3.0-or-later
// The form's side of pulse files (app/files/pulse_files_menu.h) and of the operations on the
// pulse (app/picture/pulse_operations.h): the table they read and replace, files dropped on the
// window, the file named in the caption, and the offer to save a changed table on closing.
#include <optional>
#include <utility>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "app/dialogs/message_box.h"
#include "app/files/pulse_files_menu.h"
#include "app/form/exit_focus.h"
#include "app/form/form1.h"
#include "app/picture/pulse_operations.h"

// Gives the files menu callbacks to read the table, the chosen function and the file name, and to
// take back a table it opened or saved.
PulseFilesMenu* TForm1::New_pulse_files()
{
    PulseFilesHost host;
    host.leave_current_edit = [this] { return exit_focus_->Leave_current_edit(); };
    host.table = [this]() -> const SupportTable& { return table_; };
    // No function is reported while the list shows no entry (index -1), as after a hand change or
    // a file that is no predefined pulse.
    host.function = [this]() -> std::optional<int> {
        if (CBwahl->currentIndex() < 0) return std::nullopt;
        return CBwahl->currentIndex();
    };
    host.file = [this] { return pulse_file_; };
    host.open = [this](const SupportTable& table, const QString& path) { Open_file_table(table, path); };
    // After a save the saved table becomes the kept one, so Table_changed_by_hand stays false
    // until the next change, and the caption names the file.
    host.saved = [this](const QString& path) { Keep_table(path); };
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
    // Ends a drag under way before its table is overwritten.
    Before_table_change();
    table_ = table;
    // Index -1 shows no entry in the list: the table is no longer a predefined function.
    CBwahl->setCurrentIndex(-1);
    Redraw_all();
    // Recorded for undo without a function; kept_ and the file are left as they were, so closing
    // may offer to save the result.
    Record_change(-1);
}

void TForm1::Open_file_table(const SupportTable& table, const QString& path)
{
    // A file holding a predefined pulse (an example, say) is that pulse.
    const int function = Predefined_function_of(table).value_or(-1);
    Before_table_change();
    table_ = table;
    CBwahl->setCurrentIndex(function);
    Redraw_all();
    Record_change(function);
    // The opened table counts as unchanged and its file is named in the caption.
    Keep_table(path);
}

void TForm1::Keep_table(const QString& file)
{
    kept_ = table_;
    pulse_file_ = file;
    Show_caption();
}

bool TForm1::Table_changed_by_hand() const
{
    // A table without points (count 0, as after a reset) never counts as changed, so closing then
    // asks nothing.
    return table_.nstuetz > 0 && !Same_points(table_, kept_);
}

void TForm1::Show_caption()
{
    const QString caption = QString::fromUtf8(form_caption);
    if (pulse_file_.isEmpty()) {
        setWindowTitle(caption);
        return;
    }
    const QFileInfo file(pulse_file_);
    // For a file "dir/pulse.txt" this gives "pulse.txt (dir) – caption", with the platform's
    // separators and the caption's surrounding blanks trimmed.
    setWindowTitle(QStringLiteral("%1 (%2) – %3")
                       .arg(file.fileName(), QDir::toNativeSeparators(file.path()), caption.trimmed()));
}

bool TForm1::May_close()
{
    // A refused entry keeps the window open with the focus in that edit.
    if (!exit_focus_->Leave_current_edit()) return false;
    if (!Table_changed_by_hand()) return true;
    const TModalResult answer =
        MessageDlg(this,
                   QStringLiteral("Der Puls wurde geändert und ist nicht gespeichert.\r\r"
                                  "Vor dem Beenden speichern?"),
                   TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbSaveDiscardCancel);
    // The window closes only if the save reports success.
    if (answer == TModalResult::mrSave) return pulse_files_->Save();
    // Cancel, or any answer other than Save and Discard, keeps the window open.
    return answer == TModalResult::mrDiscard;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (May_close()) {
        event->accept();
        return;
    }
    event->ignore();
    // Without a window manager no window is active once a box has closed.
    activateWindow();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    // Only data from which a pulse path can be read is accepted; anything else shows as no drop.
    if (event->mimeData() != nullptr && !PulseFilesMenu::Dropped_pulse(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QString path =
        event->mimeData() != nullptr ? PulseFilesMenu::Dropped_pulse(*event->mimeData()) : QString();
    // Without a pulse path the drop is left unaccepted and nothing is opened.
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    pulse_files_->Open(path);
}
