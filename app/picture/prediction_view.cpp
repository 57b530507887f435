// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/prediction_view.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include "app/picture/text_box.h"
#include "canvas/picture.h"
#include "spectrum/rescaled_magnitude.h"
#include "spectrum/spectrum_geometry.h"

namespace {

using spectrum_geometry::SpectrumDiagram;

// The rows and columns the dashed curve of diagram d may take.
QRect Plot_rect(const SpectrumDiagram& d)
{
    // Spans from one column inside the frame's left edge to one column inside its right edge, and
    // from the diagram's top_y down to base_y, so a clip to it keeps the dashes off the frame and
    // the titles.
    return {QPoint(spectrum_geometry::frame_left + 1, d.top_y()),
            QPoint(spectrum_geometry::frame_left + spectrum_geometry::frame_width - 1, d.base_y())};
}

void Paint_dashed(QPainter& painter, const SpectrumDiagram& d, const OneBased<long double, n_omega>& values)
{
    const QRect plot = Plot_rect(d);
    QPolygon curve;
    for (int k = 1; k <= n_omega; ++k) {
        // Far beyond the scale the row is held just outside the plot, which the clip cuts.
        const long double v = std::clamp(values[k], d.lower - (d.upper - d.lower), d.upper + (d.upper - d.lower));
        curve << QPoint(spectrum_geometry::x_of_k(k), d.y_of_v(v));
    }
    // save and restore keep the clip from reaching the other diagrams and the line drawn later in
    // Paint.
    painter.save();
    painter.setClipRect(plot);
    painter.drawPolyline(curve);
    painter.restore();
}

}  // namespace

void PredictionView::Set_operation(const SupportTable& before, const TableOperation& op,
                                   const SupportTable& after)
{
    operation_ = Operation{before, op, after};
    // A new operation drops the old prediction. Set_shown computes the new one once the picture
    // shows the table after.
    prediction_.reset();
}

QRegion PredictionView::Set_shown(const ShownPicture& shown)
{
    const bool was_shown = Shown();
    shown_ = &shown;
    // A shown table with other points than after ends the operation; this is how any other table
    // removes the prediction.
    if (operation_ && !Same_points(operation_->after, shown.table)) operation_.reset();
    if (!operation_) {
        prediction_.reset();
    } else if (!prediction_) {
        // This is the first picture of after: the prediction is computed from before and op, and
        // its scale is recorded so that a later switch of scale is seen.
        prediction_.emplace();
        predicted_linear_ = shown.display.linear_scale;
        Predict_values(operation_->before, operation_->op, predicted_linear_, *prediction_);
    } else if (predicted_linear_ != shown.display.linear_scale) {
        // The other scale: the same values, normalised again.
        predicted_linear_ = shown.display.linear_scale;
        Spectrum_from_values(prediction_->values, predicted_linear_, prediction_->spectrum);
    }
    // The area is repainted when the curves were shown or are shown now, so that vanishing curves
    // are erased as well.
    return was_shown || Shown() ? Area() : QRegion();
}

QRegion PredictionView::Measure_deviation()
{
    // A deviation that is not NaN is already measured, so a second call does nothing and returns
    // an empty region.
    if (!operation_ || !prediction_ || !std::isnan(prediction_->deviation)) return {};
    ::Measure_deviation(operation_->after, *prediction_);
    // Only the line changes, because the curves are already on the screen.
    return Shown() ? QRegion(Line_box()) : QRegion();
}

QRegion PredictionView::Clear()
{
    const bool was_shown = Shown();
    shown_ = nullptr;
    return was_shown ? Area() : QRegion();
}

QRegion PredictionView::Set_enabled(bool on)
{
    const bool was_shown = Shown();
    enabled_ = on;
    // The area is repainted only when the visibility flips; enabling with no prediction repaints
    // nothing.
    return was_shown != Shown() ? Area() : QRegion();
}

QString PredictionView::Line() const
{
    // Shown() guarantees that prediction_ holds a value before it is dereferenced.
    if (!Shown() || std::isnan(prediction_->deviation)) return {};
    return QString::fromStdString(Prediction_line(*prediction_));
}

QRect PredictionView::Line_box() const
{
    if (Line().isEmpty()) return {};
    // Right-aligned under the spectrum diagrams, in the strip below the picture's frames.
    const QFontMetrics metrics(Readout_font());
    const int width = metrics.horizontalAdvance(Line()) + 1;
    const int right = spectrum_geometry::frame_left + spectrum_geometry::frame_width;
    // The left edge is right - width + 1, so the text ends on column right. For example, right 500
    // and width 81 give columns 420..500, starting 3 px below the picture area.
    return {QPoint(right - width + 1, picture_area.bottom() + 3), QSize(width, metrics.height())};
}

QRegion PredictionView::Area()
{
    QRegion area(QRect(QPoint(spectrum_geometry::frame_left, 0),
                       QPoint(spectrum_geometry::frame_left + spectrum_geometry::frame_width, picture_area.bottom())));
    area += QRect(QPoint(picture_area.left(), picture_area.bottom() + 1), QPoint(client_width - 1, client_height - 1));
    return area;
}

void PredictionView::Paint(QPainter& painter) const
{
    if (!Shown()) return;
    const Spectrum& now = shown_->spectrum;
    const Spectrum& predicted = prediction_->spectrum;
    const bool linear = shown_->display.linear_scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // Over the exact curve where the theorem holds: long gaps let the curve show between dashes.
    QPen pen(Colour_of(shown_->display.draw_colour, 210), 2);
    pen.setDashPattern({3, 3});
    painter.setPen(pen);
    using namespace spectrum_geometry;
    // The real and imaginary parts use the shown spectrum's U_range, so the prediction lies in the
    // same scale as the exact curve.
    Paint_dashed(painter, Real_part_diagram(now.U_range), predicted.U_re);
    Paint_dashed(painter, Imaginary_part_diagram(now.U_range), predicted.U_im);
    Paint_dashed(painter, Magnitude_diagram(linear), Magnitude_in_scale_of(predicted, now, linear));
    Paint_dashed(painter, Phase_diagram(), predicted.U_phi);
    painter.setPen(Colour_of(shown_->display.draw_colour));
    painter.setFont(Readout_font());
    const QRect box = Line_box();
    // drawText takes a baseline, so adding the ascent puts the text's top at the box's top.
    if (!box.isEmpty()) painter.drawText(box.left(), box.top() + QFontMetrics(painter.font()).ascent(), Line());
    painter.restore();
}
