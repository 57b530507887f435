// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/sampling_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Nothing typed is judged here; any text, valid or not, comes back when OK is pressed.
std::optional<SamplingTexts> Ask_sampling(QWidget* parent, const SamplingTexts& last)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("AbtastenDialog"));
    dialog.setWindowTitle(QStringLiteral("Abtasten"));
    auto* T = new QLineEdit(last.T, &dialog);
    T->setObjectName(QStringLiteral("AbtastIntervall"));
    auto* N = new QLineEdit(last.N, &dialog);
    N->setObjectName(QStringLiteral("DftLaenge"));
    N->setPlaceholderText(QStringLiteral("Zahl der Abtastwerte"));
    auto* form = new QFormLayout;
    // The & in each label gives Alt+T and Alt+D, which move the focus to the line edit QFormLayout
    // pairs with that label.
    form->addRow(QStringLiteral("Abtastintervall &T in s (0.01 … 0.5, Schritt 0.01):"), T);
    form->addRow(QStringLiteral("&DFT-Länge N (bis 4096; leer: Zahl der Abtastwerte):"), N);
    auto* note = new QLabel(QStringLiteral("Ein größeres N als die Zahl der Abtastwerte füllt mit Nullen auf:\n"
                                           "die DFT tastet dann das Spektrum der Abtastwerte dichter ab."),
                            &dialog);
    auto* buttons = new QDialogButtonBox(&dialog);
    // As the default button, OK is pressed by Enter in either line edit.
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // With T's text selected, typing replaces the old value at once.
    T->selectAll();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Both texts are trimmed, so spaces around them are dropped; an N left blank comes back empty,
    // which stands for the number of samples.
    return SamplingTexts{T->text().trimmed(), N->text().trimmed()};
}
