// SPDX-License-Identifier: GPL-3.0-or-later
// The entry panel's events: judging and storing what the user types in the value and count
// edits, Enter, click-to-select, the function list, the reset and the "Rechnen" command.
#include <string>

#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include "app/dialogs/message_box.h"
#include "app/files/snapshot.h"
#include "app/form/exit_focus.h"
#include "app/form/form1.h"
#include "app/form/radio_group.h"
#include "app/form/value_edit.h"
#include "signal/entry_rules.h"
#include "signal/number_text.h"
#include "signal/plausibility.h"

namespace {

// echo: the user's text as the message quotes it; a box too narrow for it shortens the echo
// rather than the sentence around it.
void Show_error(QWidget* parent, const std::string& message, const QString& echo = {})
{
    MessageDlg(parent, QString::fromStdString(message), TMsgDlgType::mtError, TMsgDlgButtons::mbOK,
               echo);
}

// Without a window manager no window is active once a box has closed; the form takes the
// activation back (a window manager does the same), which restores its focus child.
void Activate_after_box(QWidget* form) { form->activateWindow(); }

}  // namespace

ExitFocus* TForm1::New_exit_focus()
{
    return new ExitFocus(this, [this](bool next) { return QWidget::focusNextPrevChild(next); });
}

bool TForm1::focusNextPrevChild(bool next) { return exit_focus_->Focus_next_prev(next); }

void TForm1::Attach_entry_handlers(ValueEdit* edit, bool count)
{
    if (count) {
        edit->Set_exit_handler([this](ValueEdit& e) { return Int_exit(&e); });
        edit->Set_key_handler([this](ValueEdit& e, int& key) { Int_key(&e, key); });
    } else {
        edit->Set_exit_handler([this](ValueEdit& e) { return Ext_Exit(&e); });
        edit->Set_key_handler([this](ValueEdit& e, int& key) { Ext_Key(&e, key); });
    }
    edit->Set_click_handler([this](ValueEdit& e) { Click_focus(&e); });
}

void TForm1::Connect_entry_events()
{
    // Only a pick by the user loads a function; setting the index from code does not.
    connect(CBwahl, &QComboBox::activated, this, &TForm1::CBchange);
    connect(Bstuetzreset, &QPushButton::clicked, this, &TForm1::BstuetzresetClick);
    connect(Bstuetzende, &QPushButton::clicked, this, &TForm1::BstuetzendeClick);
    connect(Bdruck, &QPushButton::clicked, this, &TForm1::BdruckClick);
    // Enter on a focused button presses it: Enter in the last enabled edit moves the focus
    // to "Rechnen", and the next Enter computes.
    for (QPushButton* button : {Bstuetzende, Bstuetzreset, Bhintergrund, Bende, Bdruck}) {
        button->setAutoDefault(true);
    }
}

bool TForm1::Check_value(ValueEdit* edit)
{
    const ValueEntry entry = Judge_value_text(edit->text().toStdString());
    if (!entry.ok) {
        // The exit handling gives the edit the focus back with its text as typed. The
        // message quotes the text with its commas read as points.
        Show_error(this, entry.message, edit->text().replace(QLatin1Char(','), QLatin1Char('.')));
        return false;
    }
    Before_table_change();
    CBwahl->setCurrentIndex(-1);
    edit->setText(QString::fromStdString(Format_value(entry.value)));
    for (int i = 1; i <= max_points; ++i) {
        if (edit == Et[i]) table_.t[i] = entry.value;
        if (edit == Eu[i]) table_.u[i] = entry.value;
    }
    Clear_picture();
    Show_values();
    Record_change(-1);
    return true;
}

bool TForm1::Check_count(ValueEdit* edit)
{
    const CountEntry entry = Judge_count_text(edit->text().toStdString());
    if (!entry.ok && !edit->isModified()) {
        // The program's own text, not the user's: after a reset the count shows "0", which
        // is no count. Leaving it untouched is no entry to refuse (else the box that sends
        // the user here would hold the focus while it advises choosing a function); it
        // stores nothing.
        return true;
    }
    if (!entry.ok) {
        Show_error(this, entry.message, edit->text());
        return false;
    }
    Before_table_change();
    CBwahl->setCurrentIndex(-1);
    table_.nstuetz = entry.value;
    Clear_picture();
    Show_rows(entry.value);
    Show_values();
    Record_change(-1);
    return true;
}

bool TForm1::Ext_Exit(ValueEdit* Sender) { return Check_value(Sender); }

bool TForm1::Int_exit(ValueEdit* Sender) { return Check_count(Sender); }

void TForm1::Ext_Key(ValueEdit* /*Sender*/, int& Key)
{
    if (Key == key_enter) {
        Key = 0;
        exit_focus_->Focus_next_prev(true);
    }
}

void TForm1::Int_key(ValueEdit* Sender, int& Key) { Ext_Key(Sender, Key); }

void TForm1::Click_focus(ValueEdit* Sender) { exit_focus_->Select_by_click(Sender); }

void TForm1::CBchange()
{
    const int index = CBwahl->currentIndex();
    if (index < 0 || index >= predefined_count) return;
    Before_table_change();
    Load_signal(table_, static_cast<unsigned>(index));
    Show_values();
    Redraw_all();
    Record_change(index);
    Keep_table({});
}

void TForm1::BstuetzresetClick()
{
    // Reached without a focus move (from code or a shortcut): judge the entry first.
    if (!exit_focus_->Leave_current_edit()) return;
    const TModalResult answer = MessageDlg(
        this,
        QStringLiteral("Sie möchten alle Stützwerte rücksetzen ?\r\r"
                       "Alle Eingaben dieser Maske werden dann gelöscht!\r"),
        TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo);
    if (answer == TModalResult::mrYes) {
        Before_table_change();
        Reset_values();
        Show_values();
        RGlinear->setVisible(false);
        Clear_picture();
        Record_change(CBwahl->currentIndex());
        exit_focus_->Move_focus(Et[1]);
    }
    Activate_after_box(this);
}

void TForm1::BstuetzendeClick()
{
    if (!exit_focus_->Leave_current_edit()) return;
    if (Check_table_or_say()) Redraw_all();
}

bool TForm1::Check_table_or_say()
{
    const Plausibility check = Check_plausibility(table_);
    if (check.fault == PlausibilityFault::none) return true;
    Show_error(this, check.message);
    if (check.fault == PlausibilityFault::first_voltage) exit_focus_->Move_focus(Eu[1]);
    if (check.fault == PlausibilityFault::too_few_points) exit_focus_->Move_focus(Enstuetz);
    Activate_after_box(this);
    return false;
}

void TForm1::BdruckClick()
{
    if (!exit_focus_->Leave_current_edit()) return;
    SnapshotUi ui;
    ui.ask = [this](const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
        return MessageDlg(this, text, type, buttons);
    };
    Run_snapshot_command(ui, QDir::current());
    Activate_after_box(this);
}
