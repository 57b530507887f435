// SPDX-License-Identifier: GPL-3.0-or-later
// "Eigenschaften": operations on the pulse (shift, stretch, mirror, gain), each shown with the
// spectrum its theorem predicts.
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

#include "app/picture/prediction_view.h"
#include "signal/support_table.h"
#include "signal/table_operations.h"

class PictureWidget;
class QAction;
class QMenu;

// What the operations need from the window.
struct PulseOperationsHost {
    // The "leave the current edit" check: false when the focused edit's text was rejected.
    std::function<bool()> leave_current_edit;
    // The table as the window holds it.
    std::function<const SupportTable&()> table;
    // The new table: stored as one step of the undo history and drawn as "Rechnen" draws it.
    std::function<void(const SupportTable&)> apply;
};

class PulseOperations : public QObject {
    Q_OBJECT

public:
    // The submenu is made with picture as its parent; the prediction attaches to picture.
    PulseOperations(PictureWidget& picture, PulseOperationsHost host);

    QMenu* menu;                // "Eigenschaften"
    QAction* shift_action;      // "Verschieben"
    QAction* stretch_action;    // "DehnenStauchen"
    QAction* mirror_action;     // "Spiegeln"
    QAction* gain_action;       // "SpannungSkalieren"
    QAction* predict_action;    // "VorhersageZeigen", on at the start

    const PredictionView& Prediction() const { return prediction_; }

    // Carries out op on the window's table after the focused entry is judged; a refusal shows
    // its German box and leaves the table. True when the table changed.
    bool Apply(const TableOperation& op);

    // The amount typed for an operation of kind, or nothing when the user cancels. Replaceable
    // for tests.
    using AmountAsker = std::function<std::optional<QString>(QWidget* parent, TableOperationKind kind)>;
    static void Set_amount_asker(AmountAsker asker);

private:
    void Ask_and_apply(TableOperationKind kind);
    void Update(const QRegion& region);

    PictureWidget& picture_;
    PulseOperationsHost host_;
    PredictionView prediction_;
};
