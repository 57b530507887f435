// SPDX-License-Identifier: GPL-3.0-or-later
// "Abtastung" in the picture's menu: asks for T and N, and switches the sampled view
// (app/picture/sampling_view.h) on and off. It changes nothing of the table.
#pragma once

#include <functional>
#include <optional>

#include <QObject>

#include "app/dialogs/sampling_dialog.h"
#include "app/picture/sampling_view.h"

class PictureWidget;
class QAction;
class QMenu;

class PulseSampling : public QObject {
    Q_OBJECT

public:
    // The submenu is made with picture as its parent, the view attaches to picture.
    // leave_current_edit: the "leave the current edit" check, false when the focused edit's
    // text was rejected.
    PulseSampling(PictureWidget& picture, std::function<bool()> leave_current_edit);

    QMenu* menu;             // "Abtastung"
    QAction* sample_action;  // "Abtasten": asks for T and N (Ctrl+T, anywhere in the window)
    QAction* show_action;    // "AbtastungZeigen": the view on or off, enabled once asked
    QAction* sinc_action;    // "SincAufbau": u_T in U(t), on at the start

    const SamplingView& View() const { return view_; }

    // Takes the typed T and N (N empty: the number of samples) after the focused entry is
    // judged; a refusal shows its German box and leaves the view as it was. True when taken.
    bool Apply(const SamplingTexts& texts);

    // The texts typed in the dialog, or nothing when the user cancels. Replaceable for tests.
    using Asker = std::function<std::optional<SamplingTexts>(QWidget* parent, const SamplingTexts& last)>;
    static void Set_asker(Asker asker);

private:
    void Ask_and_apply();
    void Update(const QRegion& region);

    PictureWidget& picture_;
    std::function<bool()> leave_current_edit_;
    SamplingView view_;
    SamplingTexts last_{QStringLiteral("0.1"), QString()};
};
