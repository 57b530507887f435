// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/pulse_operations.h"

#include <utility>

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QTimer>

#include "app/dialogs/message_box.h"
#include "app/picture/picture_widget.h"

namespace {

// The title, the prompt and the proposed text of the input dialog for one kind of operation.
struct Question {
    QString title;
    QString label;
    QString proposal;
};

// mirror takes no amount and falls through to an empty Question. Its action calls Apply directly
// and never asks.
Question Question_of(TableOperationKind kind)
{
    switch (kind) {
    case TableOperationKind::shift:
        return {QStringLiteral("Verschieben"),
                QStringLiteral("Um wie viele Sekunden verschieben (t → t + τ)?\nτ in s, z. B. 0.1 oder -0.25:"),
                QStringLiteral("0.1")};
    case TableOperationKind::stretch:
        return {QStringLiteral("Dehnen/Stauchen"),
                QStringLiteral("Mit welchem Faktor a alle Zeiten malnehmen (neuer Impuls u(t / a))?\n"
                               "a > 1 dehnt, 0 < a < 1 staucht:"),
                QStringLiteral("2")};
    case TableOperationKind::gain:
        return {QStringLiteral("Spannung skalieren"),
                QStringLiteral("Mit welchem Faktor c alle Spannungen malnehmen (u → c · u)?\n"
                               "c < 0 polt den Impuls um:"),
                QStringLiteral("-1")};
    case TableOperationKind::mirror:
        break;
    }
    return {};
}

std::optional<QString> Default_amount_asker(QWidget* parent, TableOperationKind kind)
{
    const Question q = Question_of(kind);
    bool ok = false;
    // ok stays false when the dialog is cancelled. The returned text is not checked here;
    // Ask_and_apply judges it.
    const QString text = QInputDialog::getText(parent, q.title, q.label, QLineEdit::Normal, q.proposal, &ok);
    if (!ok) return std::nullopt;
    return text;
}

// A function-local static: one asker is shared by every PulseOperations and is built on first use.
// Set_amount_asker replaces it.
PulseOperations::AmountAsker& Amount_asker()
{
    static PulseOperations::AmountAsker asker = Default_amount_asker;
    return asker;
}

QAction* New_action(QObject* parent, const char* name, const QString& text)
{
    auto* action = new QAction(text, parent);
    // The object names let each action be found by name, for example with findChild.
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

void PulseOperations::Set_amount_asker(AmountAsker asker)
{
    // An empty asker restores the default dialog, so a test can undo its replacement.
    Amount_asker() = asker ? std::move(asker) : AmountAsker(Default_amount_asker);
}

// The picture is the QObject parent of this object and of the menu, so it deletes both.
PulseOperations::PulseOperations(PictureWidget& picture, PulseOperationsHost host)
    : QObject(&picture), picture_(picture), host_(std::move(host))
{
    setObjectName(QStringLiteral("PulseOperations"));
    menu = new QMenu(QStringLiteral("&Eigenschaften"), &picture);
    menu->setObjectName(QStringLiteral("Eigenschaften"));
    shift_action = New_action(this, "Verschieben", QStringLiteral("&Verschieben …"));
    stretch_action = New_action(this, "DehnenStauchen", QStringLiteral("&Dehnen/Stauchen …"));
    mirror_action = New_action(this, "Spiegeln", QStringLiteral("S&piegeln"));
    gain_action = New_action(this, "SpannungSkalieren", QStringLiteral("Spannung &skalieren …"));
    predict_action = New_action(this, "VorhersageZeigen", QStringLiteral("Vorhersage &zeigen"));
    predict_action->setCheckable(true);
    // Checked from the start, matching PredictionView's enabled_ default of true.
    predict_action->setChecked(true);
    menu->addActions({shift_action, stretch_action, mirror_action, gain_action});
    menu->addSeparator();
    menu->addAction(predict_action);

    connect(shift_action, &QAction::triggered, this, [this] { Ask_and_apply(TableOperationKind::shift); });
    connect(stretch_action, &QAction::triggered, this, [this] { Ask_and_apply(TableOperationKind::stretch); });
    connect(mirror_action, &QAction::triggered, this, [this] { Apply({TableOperationKind::mirror, 0.0L}); });
    connect(gain_action, &QAction::triggered, this, [this] { Ask_and_apply(TableOperationKind::gain); });
    connect(predict_action, &QAction::toggled, this, [this](bool on) { Update(prediction_.Set_enabled(on)); });

    connect(&picture, &PictureWidget::Cleared, this, [this] { Update(prediction_.Clear()); });
    // Drawn hands over what the picture now shows; this is where a waiting operation turns into
    // visible curves.
    connect(&picture, &PictureWidget::Drawn, this, [this] { Update(prediction_.Set_shown(picture_.Shown())); });
    connect(&picture, &PictureWidget::Painting_curves, this, [this](QPainter& painter) {
        prediction_.Paint(painter);
        // The line's deviation once the curves are on the screen, so that the redraw stays short
        // (a later call finds it measured and does nothing).
        if (prediction_.Deviation_pending()) {
            // A zero-delay single shot runs the measurement after this paint returns. The region
            // it returns then repaints only the line.
            QTimer::singleShot(0, this, [this] { Update(prediction_.Measure_deviation()); });
        }
    });
}

void PulseOperations::Ask_and_apply(TableOperationKind kind)
{
    // When the focused edit's text is rejected, no dialog opens.
    if (!host_.leave_current_edit()) return;
    const std::optional<QString> text = Amount_asker()(picture_.window(), kind);
    if (!text) return;
    const AmountEntry amount = Judge_amount_text(kind, text->toStdString());
    // A text that cannot be read as an amount shows its message and leaves the table unchanged.
    if (!amount.ok) {
        MessageDlg(picture_.window(), QString::fromStdString(amount.message), TMsgDlgType::mtError,
                   TMsgDlgButtons::mbOK);
        return;
    }
    Apply({kind, amount.value});
}

bool PulseOperations::Apply(const TableOperation& op)
{
    // Checked here too, because mirror reaches Apply without Ask_and_apply.
    if (!host_.leave_current_edit()) return false;
    const SupportTable before = host_.table();
    SupportTable after = before;
    // The operation works on a copy, so a refusal leaves the form's table untouched.
    if (const auto refusal = Apply_operation(after, op)) {
        MessageDlg(picture_.window(), QString::fromStdString(*refusal), TMsgDlgType::mtError,
                   TMsgDlgButtons::mbOK);
        return false;
    }
    // This must come before apply: apply runs the redraw cycle, whose Drawn signal calls
    // Set_shown, which has to find the operation already stored.
    prediction_.Set_operation(before, op, after);
    host_.apply(after);
    return true;
}

void PulseOperations::Update(const QRegion& region)
{
    // An empty region means nothing changed on the screen, so no repaint is requested.
    if (!region.isEmpty()) picture_.Update_area(region);
}
