// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/rebuilt_pulse_view.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include "app/picture/text_box.h"
#include "spectrum/rebuilt_pulse.h"
#include "spectrum/spectrum.h"

namespace {

using time_geometry::signal_diagram;

// The picture's own text size: the line fits above the diagram's title.
QFont Label_font()
{
    QFont font(QStringLiteral("Arial"));
    // The size is set in pixels, not points, so the label's height is fixed in picture pixels.
    font.setPixelSize(11);
    return font;
}

// Thin and dark on white, light on black: apart from the pulse's fuchsia.
QColor Curve_colour(const DisplayState& display)
{
    return display.white_background ? QColor(0, 40, 200) : QColor(120, 220, 255);
}

// A jump: two support points at the same time with different voltages.
bool Has_jump(const SupportTable& table)
{
    // The table is indexed from 1 to nstuetz, so point i is compared with point i+1. For example,
    // two points at the same t with u 0 and 1 make a jump, while equal voltages do not.
    for (int i = 1; i < table.nstuetz; ++i) {
        if (table.t[i] == table.t[i + 1] && table.u[i] != table.u[i + 1]) return true;
    }
    return false;
}

}  // namespace

QRect RebuiltPulseView::Area()
{
    // The inside of the frame, one pixel in on each side, so the curve never paints over the frame
    // line.
    const auto& d = signal_diagram;
    return {QPoint(d.frame_left + 1, d.frame_top + 1),
            QPoint(d.frame_left + d.frame_width - 1, d.frame_top + d.frame_height - 1)};
}

QRegion RebuiltPulseView::Set_shown(const ShownPicture& shown)
{
    // Only the pointer is kept, so shown must stay alive until the next Set_shown or Clear.
    shown_ = &shown;
    // Checked even while off, because Set_enabled does not check again and Label_lines needs the
    // result once the view is switched on.
    has_jump_ = Has_jump(shown.table);
    // Marks the samples stale, so the next Set_enabled(true) or Set_k computes again even for the
    // same grid point.
    k_ = -1;
    if (!enabled_) return {};
    Compute();
    return Area();
}

QRegion RebuiltPulseView::Clear()
{
    // Read before shown_ is reset, because Shown() depends on it.
    const bool was_shown = Shown();
    shown_ = nullptr;
    k_ = -1;
    return was_shown ? QRegion(Area()) : QRegion();
}

QRegion RebuiltPulseView::Set_enabled(bool on)
{
    enabled_ = on;
    if (shown_ == nullptr) return {};
    // Computes only when switching on with a point not yet computed; switching off still returns
    // the area so the curve is erased.
    if (on && k_ != pending_k_) Compute();
    return Area();
}

QRegion RebuiltPulseView::Set_k(int k)
{
    // Kept even while not shown, so the next Compute uses the latest point under the mouse.
    pending_k_ = k;
    if (!Shown() || k == k_) return {};
    Compute();
    return Area();
}

void RebuiltPulseView::Compute()
{
    // k 0 takes n_omega, the grid's highest frequency.
    k_ = pending_k_;
    // The spectrum is even in |U| and symmetric about f = 0: the band reaches |f|.
    F_ = std::fabs(Hz_of_omega(Omega_of_k(k_ > 0 ? k_ : n_omega)));
    // One time per column from the diagram's mapping, so samples_[j] lines up with column
    // plot_left()+j in Paint.
    std::array<long double, sample_count> times{};
    for (int j = 0; j < sample_count; ++j)
        times[static_cast<std::size_t>(j)] = signal_diagram.t_of_sample(j);
    Rebuilt_pulse(shown_->table, F_, times, samples_);
}

QStringList RebuiltPulseView::Label_lines() const
{
    if (!Shown()) return {};
    QString line = QStringLiteral("aus U(f) von −F bis +F,  F = %1 Hz").arg(Fixed_text(F_, 3));
    // The overshoot note appears only when the table has a jump.
    if (has_jump_) {
        line += QStringLiteral(";  an Sprüngen ≈ %1 % Überschwingen").arg(Fixed_text(100 * gibbs_overshoot, 0));
    }
    return {line};
}

QRect RebuiltPulseView::Label_box() const
{
    if (!Shown()) return {};
    const QFontMetrics metrics(Label_font());
    const QRect area = Area();
    // The box is 4 pixels in from the area's left edge and 1 pixel below its top, with the width
    // of the first line plus one pixel.
    return {area.left() + 4, area.top() + 1, metrics.horizontalAdvance(Label_lines().front()) + 1,
            metrics.height()};
}

void RebuiltPulseView::Paint(QPainter& painter) const
{
    if (!Shown()) return;
    const QRect area = Area();
    painter.save();
    painter.setClipRect(area);
    const QColor colour = Curve_colour(shown_->display);
    QPolygon curve;
    for (int j = 0; j < sample_count; ++j) {
        // Clamped to the area, so values far off the scale stay at its edge.
        const int y = std::clamp(signal_diagram.y_of_u(samples_[static_cast<std::size_t>(j)]),
                                 area.top(), area.bottom());
        curve << QPoint(signal_diagram.plot_left() + j, y);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(curve);
    painter.setFont(Label_font());
    const QRect label = Label_box();
    // drawText takes a baseline, so the font's ascent is added to the top of the box.
    painter.drawText(label.left(), label.top() + QFontMetrics(painter.font()).ascent(),
                     Label_lines().front());
    painter.restore();
}
