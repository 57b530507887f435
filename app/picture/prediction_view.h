// SPDX-License-Identifier: GPL-3.0-or-later
// After an operation on the pulse: the spectrum its theorem predicts, dashed over the four
// spectrum diagrams, and a line naming the theorem and how well it held.
#pragma once

#include <cmath>
#include <optional>

#include <QRegion>
#include <QString>

#include "app/picture/shown_picture.h"
#include "signal/table_operations.h"
#include "spectrum/theorem_prediction.h"

class QPainter;

class PredictionView {
public:
    // An operation turned before into after; the prediction shows once the picture shows after.
    void Set_operation(const SupportTable& before, const TableOperation& op, const SupportTable& after);
    // The picture now shows this: the prediction stays while it shows the table after the
    // operation (computed for its scale), and goes with any other table. Returns the region to
    // repaint. The new table's own transform, for the line, waits for Measure_deviation.
    QRegion Set_shown(const ShownPicture& shown);
    // The prediction's curves are shown and the line waits for its deviation.
    bool Deviation_pending() const { return Shown() && std::isnan(prediction_->deviation); }
    // Compares the prediction with the new table's spectrum, once the picture shows (the
    // second transform would cost the redraw as much again). Returns the line's region.
    QRegion Measure_deviation();
    QRegion Clear();
    // "Vorhersage zeigen". Returns the region to repaint.
    QRegion Set_enabled(bool on);

    bool Shown() const { return enabled_ && shown_ != nullptr && prediction_.has_value(); }
    const TheoremPrediction* Prediction() const { return prediction_ ? &*prediction_ : nullptr; }
    // Empty until the deviation is measured.
    QString Line() const;
    // Where the line is printed: the strip below the diagrams.
    QRect Line_box() const;

    void Paint(QPainter& painter) const;
    // The region it paints in: the spectrum diagrams and the strip below them.
    static QRegion Area();

private:
    struct Operation {
        SupportTable before;
        TableOperation op;
        SupportTable after;
    };
    std::optional<Operation> operation_;
    std::optional<TheoremPrediction> prediction_;
    bool predicted_linear_ = true;
    const ShownPicture* shown_ = nullptr;
    bool enabled_ = true;
};
