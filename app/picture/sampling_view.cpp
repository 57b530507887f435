// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/sampling_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "app/picture/text_box.h"
#include "canvas/picture.h"
#include "signal/number_text.h"
#include "spectrum/spectrum_geometry.h"

namespace {

using spectrum_geometry::SpectrumDiagram;
using time_geometry::signal_diagram;

// Orange, apart from the pulse's fuchsia and the parts' green and red.
QColor Sample_colour(const DisplayState& display)
{
    return display.white_background ? QColor(215, 110, 0) : QColor(255, 175, 60);
}

// Column of frequency f in Hz, on the same scale as the grid's points (x_of_k).
qreal X_of_f(long double f)
{
    const long double step = (omega_max - omega_min) / (n_omega - 1);
    const long double k = (2 * std::numbers::pi_v<long double> * f - omega_min) / step;
    return spectrum_geometry::plot_left + static_cast<qreal>(k * spectrum_geometry::plot_width / n_omega);
}

// The frequencies the diagrams show, the grid's first to last point.
bool In_diagram(long double f)
{
    return f >= Hz_of_omega(Omega_of_k(1)) && f <= Hz_of_omega(Omega_of_k(n_omega));
}

// Row of voltage v in U(t), unrounded; held near the plot far beyond it.
qreal Y_of_u(long double v)
{
    using namespace time_geometry;
    v = std::clamp(v, 2 * u_min, 2 * u_max);
    return signal_diagram.base_y() - static_cast<qreal>((v - u_min) / (u_max - u_min) * signal_diagram.plot_height());
}

QRect Plot_rect(const SpectrumDiagram& d)
{
    return {QPoint(spectrum_geometry::frame_left + 1, d.top_y()),
            QPoint(spectrum_geometry::frame_left + spectrum_geometry::frame_width - 1, d.base_y())};
}

// Row of v on d, held just outside the plot far beyond its scale (the clip cuts it).
qreal Y_of(const SpectrumDiagram& d, long double v)
{
    const long double span = d.upper - d.lower;
    v = std::clamp(v, d.lower - span, d.upper + span);
    return d.base_y() - static_cast<qreal>((v - d.lower) / span * d.plot_height());
}

// The four values a complex spectrum value shows, each in its diagram's scale.
struct Shown4 {
    long double re, im, magnitude, phase;
};

Shown4 In_scales(std::complex<long double> U, const Spectrum& now, bool linear)
{
    const long double m = std::abs(U);
    const long double magnitude =
        linear ? m / now.U_abs_max
               : std::max(20 * std::log10(std::max(m, zero_clamp)) - now.U_abs_max, static_cast<long double>(db_floor));
    const long double phase = m < zero_clamp ? 0.0L : std::atan2(U.imag(), U.real()) * 180 / std::numbers::pi_v<long double>;
    return {U.real(), U.imag(), magnitude, phase};
}

std::array<SpectrumDiagram, 4> Diagrams(const Spectrum& now, bool linear)
{
    using namespace spectrum_geometry;
    return {Real_part_diagram(now.U_range), Imaginary_part_diagram(now.U_range), Magnitude_diagram(linear),
            Phase_diagram()};
}

long double Part(const Shown4& v, int diagram)
{
    switch (diagram) {
    case 0: return v.re;
    case 1: return v.im;
    case 2: return v.magnitude;
    default: return v.phase;
    }
}

}  // namespace

QRegion SamplingView::Set_sampling(int step, int N)
{
    step_ = step;
    asked_N_ = N;
    values_.reset();
    Compute();
    return Shown() ? Area() : QRegion();
}

QRegion SamplingView::Set_enabled(bool on)
{
    const bool was_shown = Shown();
    enabled_ = on;
    Compute();
    return was_shown || Shown() ? Area() : QRegion();
}

QRegion SamplingView::Set_sinc(bool on)
{
    sinc_ = on;
    return Shown() ? Area() : QRegion();
}

QRegion SamplingView::Set_shown(const ShownPicture& shown)
{
    const bool was_shown = Shown();
    shown_ = &shown;
    Compute();
    return was_shown || Shown() ? Area() : QRegion();
}

QRegion SamplingView::Clear()
{
    const bool was_shown = Shown();
    shown_ = nullptr;
    return was_shown ? Area() : QRegion();
}

void SamplingView::Compute()
{
    if (!enabled_ || step_ == 0 || shown_ == nullptr || !shown_->drawn) return;
    if (values_ && values_->samples.step == step_ && Same_points(sampled_table_, shown_->table)) return;
    sampled_table_ = shown_->table;
    const int count = Sample_pulse(sampled_table_, step_).Count();
    values_ = Sample_spectrum(sampled_table_, step_, std::max(asked_N_, std::max(count, 1)));
    std::array<long double, column_count> times{};
    for (int j = 0; j < column_count; ++j) times[static_cast<std::size_t>(j)] = signal_diagram.t_of_sample(j);
    Sinc_rebuilt(values_->samples, times, rebuilt_);
}

QString SamplingView::Line() const
{
    if (!Shown()) return {};
    const long double T = values_->samples.T;
    return QStringLiteral("Abtastung T = %1 s, 1/T = %2 Hz, N = %3:  Aliasing |U_T − U| bis 1/(2T) höchstens %4 · |U|max")
        .arg(Fixed_text(T, 2), QString::number(static_cast<double>(1 / T), 'g', 4))
        .arg(values_->N)
        .arg(QString::fromStdString(Format_sci(values_->aliasing)));
}

QRect SamplingView::Line_box() const
{
    if (!Shown()) return {};
    // Left-aligned under the picture, where the prediction's line (right-aligned) leaves room.
    const QFontMetrics metrics(Readout_font());
    return {QPoint(picture_area.left() + 5, picture_area.bottom() + 3),
            QSize(metrics.horizontalAdvance(Line()) + 1, metrics.height())};
}

QRegion SamplingView::Area()
{
    const auto& d = signal_diagram;
    QRegion area(QRect(QPoint(d.frame_left + 1, d.frame_top + 1),
                       QPoint(d.frame_left + d.frame_width - 1, d.frame_top + d.frame_height - 1)));
    area += QRect(QPoint(spectrum_geometry::frame_left, 0),
                  QPoint(spectrum_geometry::frame_left + spectrum_geometry::frame_width, picture_area.bottom()));
    area += QRect(QPoint(picture_area.left(), picture_area.bottom() + 1), QPoint(client_width - 1, client_height - 1));
    return area;
}

void SamplingView::Paint(QPainter& painter) const
{
    if (!Shown()) return;
    const DisplayState& display = shown_->display;
    const QColor colour = Sample_colour(display);
    const PulseSamples& samples = values_->samples;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    // U(t): a stem from the zero line to each sample, and u_T thin over the pulse.
    const auto& d = signal_diagram;
    painter.setClipRect(QRect(QPoint(d.frame_left + 1, d.frame_top + 1),
                              QPoint(d.frame_left + d.frame_width - 1, d.frame_top + d.frame_height - 1)));
    if (sinc_) {
        QPolygonF curve;
        for (int j = 0; j < column_count; ++j)
            curve << QPointF(d.plot_left() + j, Y_of_u(rebuilt_[static_cast<std::size_t>(j)]));
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(curve);
    }
    for (int m = 0; m < samples.Count(); ++m) {
        const long double t = samples.Time(samples.n_first + m);
        const QPointF top(d.x_of_t(t), d.y_of_u(samples.u[static_cast<std::size_t>(m)]));
        painter.setPen(QPen(colour, 1.5));
        painter.drawLine(QPointF(top.x(), d.zero_y()), top);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(top, 2.5, 2.5);
    }

    // The spectrum diagrams: U_T over U, the DFT's values as dots, and the Nyquist frequency.
    const Spectrum& now = shown_->spectrum;
    const bool linear = display.linear_scale;
    const auto diagrams = Diagrams(now, linear);
    std::array<std::array<long double, n_omega>, 4> curves{};
    for (int k = 1; k <= n_omega; ++k) {
        const Shown4 v = In_scales(values_->sampled[k], now, linear);
        for (int i = 0; i < 4; ++i) curves[static_cast<std::size_t>(i)][static_cast<std::size_t>(k - 1)] = Part(v, i);
    }
    const long double nyquist = 1 / (2 * samples.T);
    for (int i = 0; i < 4; ++i) {
        const SpectrumDiagram& sd = diagrams[static_cast<std::size_t>(i)];
        painter.setClipRect(Plot_rect(sd));
        QPolygonF curve;
        for (int k = 1; k <= n_omega; ++k)
            curve << QPointF(spectrum_geometry::x_of_k(k), Y_of(sd, curves[static_cast<std::size_t>(i)][static_cast<std::size_t>(k - 1)]));
        painter.setPen(QPen(colour, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(curve);
        QPen mark(colour, 1);
        mark.setDashPattern({4, 3});
        painter.setPen(mark);
        for (long double f : {-nyquist, nyquist}) {
            if (In_diagram(f)) painter.drawLine(QPointF(X_of_f(f), sd.top_y()), QPointF(X_of_f(f), sd.base_y()));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colour_of(display.draw_colour));
        for (int k = 0; k < values_->N; ++k) {
            const long double f = Dft_frequency(k, values_->N, samples.T);
            if (!In_diagram(f)) continue;
            const Shown4 v = In_scales(values_->dft[static_cast<std::size_t>(k)], now, linear);
            painter.drawEllipse(QPointF(X_of_f(f), Y_of(sd, Part(v, i))), 2.0, 2.0);
        }
    }
    painter.setClipping(false);
    painter.setFont(Readout_font());
    painter.setPen(colour);
    const SpectrumDiagram& top = diagrams[0];
    if (In_diagram(nyquist)) painter.drawText(QPointF(X_of_f(nyquist) + 3, top.top_y() + 10), QStringLiteral("1/(2T)"));
    painter.setPen(Colour_of(display.draw_colour));
    const QRect box = Line_box();
    painter.drawText(box.left(), box.top() + QFontMetrics(painter.font()).ascent(), Line());
    painter.restore();
}
