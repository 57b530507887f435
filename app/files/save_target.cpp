// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/save_target.h"

#include <QFileInfo>

#include "app/dialogs/message_box.h"

QString With_ending(const QString& name, const QString& ending)
{
    return name.endsWith(ending, Qt::CaseInsensitive) ? name : name + ending;
}

QString Choose_save_target(QWidget* parent, const SaveDialog& dialog, const QString& start,
                           const SaveTarget& target)
{
    QString name = start;
    for (;;) {
        const QString chosen = dialog(name);
        if (chosen.isEmpty()) return {};
        QString file = target(chosen);
        // A name typed with a dot ("Impuls_1.5") gets no ending from the dialog, which then
        // asked about a file that is not the one written.
        if (file == chosen || !QFileInfo::exists(file)) return file;
        const QString question = QStringLiteral("Die Datei \"%1\" gibt es schon.\rSoll sie ersetzt werden?")
                                     .arg(QFileInfo(file).fileName());
        if (MessageDlg(parent, question, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo) ==
            TModalResult::mrYes)
            return file;
        name = chosen;
    }
}
