// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/pulse_sampling.h"

#include <utility>

#include <QAction>
#include <QMenu>

#include "app/dialogs/message_box.h"
#include "app/picture/picture_widget.h"

namespace {

// The asker lives in a function-local static, so Set_asker and Ask_and_apply share one instance,
// which starts as the Ask_sampling dialog.
PulseSampling::Asker& Sampling_asker()
{
    static PulseSampling::Asker asker = Ask_sampling;
    return asker;
}

}  // namespace

void PulseSampling::Set_asker(Asker asker)
{
    // An empty asker puts Ask_sampling back, so passing nothing restores the dialog.
    Sampling_asker() = asker ? std::move(asker) : Asker(Ask_sampling);
}

PulseSampling::PulseSampling(PictureWidget& picture, std::function<bool()> leave_current_edit)
    : QObject(&picture), picture_(picture), leave_current_edit_(std::move(leave_current_edit))
{
    setObjectName(QStringLiteral("PulseSampling"));
    menu = new QMenu(QStringLiteral("Abtast&ung"), &picture);
    menu->setObjectName(QStringLiteral("Abtastung"));
    const auto new_action = [this](const char* name, const QString& text) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    sample_action = new_action("Abtasten", QStringLiteral("&Abtasten …"));
    sample_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    sample_action->setShortcutContext(Qt::WindowShortcut);
    // Added to the window as well as to the submenu, so Ctrl+T fires in the window without the
    // submenu being open.
    picture.window()->addAction(sample_action);
    show_action = new_action("AbtastungZeigen", QStringLiteral("Abtastung &zeigen"));
    show_action->setCheckable(true);
    // Stays disabled until Apply has taken a sampling, because there is nothing to show before a T
    // exists.
    show_action->setEnabled(false);
    sinc_action = new_action("SincAufbau", QStringLiteral("Aus den Abtastwerten aufbauen (&sinc)"));
    sinc_action->setCheckable(true);
    sinc_action->setChecked(true);
    menu->addAction(sample_action);
    menu->addSeparator();
    menu->addActions({show_action, sinc_action});

    connect(sample_action, &QAction::triggered, this, &PulseSampling::Ask_and_apply);
    connect(show_action, &QAction::toggled, this, [this](bool on) { Update(view_.Set_enabled(on)); });
    connect(sinc_action, &QAction::toggled, this, [this](bool on) { Update(view_.Set_sinc(on)); });
    connect(&picture, &PictureWidget::Cleared, this, [this] { Update(view_.Clear()); });
    // Each redraw hands the view the newly shown picture, and the view samples again when the
    // table changed.
    connect(&picture, &PictureWidget::Drawn, this, [this] { Update(view_.Set_shown(picture_.Shown())); });
    connect(&picture, &PictureWidget::Painting_curves, this, [this](QPainter& painter) { view_.Paint(painter); });
}

void PulseSampling::Ask_and_apply()
{
    // A rejected text in the focused edit stops here, before the dialog opens.
    if (!leave_current_edit_()) return;
    // The dialog is filled with last_, the texts last taken, which start as T "0.1" and an empty
    // N.
    const std::optional<SamplingTexts> texts = Sampling_asker()(picture_.window(), last_);
    if (texts) Apply(*texts);
}

bool PulseSampling::Apply(const SamplingTexts& texts)
{
    // Apply is public, so it runs the edit check itself as well.
    if (!leave_current_edit_()) return false;
    const auto refuse = [this](const std::string& message) {
        MessageDlg(picture_.window(), QString::fromStdString(message), TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        return false;
    };
    const SamplingEntry T = Judge_sample_interval_text(texts.T.toStdString());
    if (!T.ok) return refuse(T.message);
    int N = 0;
    // An empty N leaves N at 0, which the view takes as the number of samples; a typed N is judged
    // against the sample count at this T for the shown table.
    if (!texts.N.isEmpty()) {
        const SamplingEntry length =
            Judge_dft_length_text(texts.N.toStdString(), Sample_pulse(picture_.Shown().table, T.value).Count());
        if (!length.ok) return refuse(length.message);
        N = length.value;
    }
    // Stored only after both texts pass, so a refusal keeps the dialog's previous contents.
    last_ = texts;
    // If show_action is already checked, setChecked emits no toggled signal, but the view is then
    // already on and Set_sampling has computed the new values.
    Update(view_.Set_sampling(T.value, N));
    show_action->setEnabled(true);
    show_action->setChecked(true);  // switches the view on through its toggled signal
    return true;
}

void PulseSampling::Update(const QRegion& region)
{
    // An empty region means nothing changed, so no repaint is asked for.
    if (!region.isEmpty()) picture_.Update_area(region);
}
