// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/sampling_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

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
    // The phase of the clamped parts, as the exact curve has it: a real U_T is at 0 or 180
    // degrees, not at either end by the sign of its rounding.
    const auto clamped = [](long double v) { return std::fabs(v) < zero_clamp ? 0.0L : v; };
    const long double phase = std::atan2(clamped(U.imag()), clamped(U.real())) * 180 / std::numbers::pi_v<long double>;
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

// A round dot of diameter (picture pixels) at each point: one small image drawn at the painter's
// scale and copied to every point.
void Paint_dots(QPainter& painter, const QVector<QPointF>& points, qreal diameter, const QColor& colour)
{
    const QTransform transform = painter.transform();
    const qreal scale = std::sqrt(std::abs(transform.determinant()));
    const int size = static_cast<int>(std::ceil(diameter * scale)) + 2;
    QImage dot(size, size, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    {
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(size / 2.0, size / 2.0), diameter * scale / 2, diameter * scale / 2);
    }
    // The clip, set in picture pixels, stays where it is.
    painter.save();
    painter.resetTransform();
    for (const QPointF& point : points) {
        const QPointF at = transform.map(point);
        painter.drawImage(QPointF(std::round(at.x() - size / 2.0), std::round(at.y() - size / 2.0)), dot);
    }
    painter.restore();
}

}  // namespace

QRegion SamplingView::Set_sampling(int step, int N)
{
    step_ = step;
    asked_N_ = N;
    stale_ = true;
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
    const bool same_table = values_ && Same_points(sampled_table_, shown_->table);
    if (same_table && !stale_) return;
    stale_ = false;
    sampled_table_ = shown_->table;
    const int count = Sample_pulse(sampled_table_, step_).Count();
    // A new T of the same table keeps the table's own transform.
    std::optional<GridValues> exact;
    if (same_table) exact = values_->exact;
    values_ = Sample_spectrum(sampled_table_, step_, std::max(asked_N_, std::max(count, 1)), exact ? &*exact : nullptr);
    std::array<long double, column_count> times{};
    for (int j = 0; j < column_count; ++j) times[static_cast<std::size_t>(j)] = signal_diagram.t_of_sample(j);
    Sinc_rebuilt(values_->samples, times, rebuilt_);
    geometry_.reset();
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

const SamplingView::Geometry& SamplingView::Geometry_now() const
{
    const Spectrum& now = shown_->spectrum;
    const bool linear = shown_->display.linear_scale;
    const GeometryKey key{linear, now.U_range, now.U_abs_max};
    if (geometry_ && geometry_key_ == key) return *geometry_;
    geometry_key_ = key;
    Geometry& g = geometry_.emplace();
    const PulseSamples& samples = values_->samples;
    const auto& d = signal_diagram;
    for (int j = 0; j < column_count; ++j) g.rebuilt << QPointF(d.plot_left() + j, Y_of_u(rebuilt_[static_cast<std::size_t>(j)]));
    for (int m = 0; m < samples.Count(); ++m) {
        const QPointF head(d.x_of_t(samples.Time(samples.n_first + m)), d.y_of_u(samples.u[static_cast<std::size_t>(m)]));
        g.stems << QLineF(QPointF(head.x(), d.zero_y()), head);
        g.heads << head;
    }
    const auto diagrams = Diagrams(now, linear);
    for (int k = 1; k <= n_omega; ++k) {
        const Shown4 v = In_scales(values_->sampled[k], now, linear);
        for (std::size_t i = 0; i < 4; ++i) g.curves[i] << QPointF(spectrum_geometry::x_of_k(k), Y_of(diagrams[i], Part(v, static_cast<int>(i))));
    }
    for (int k = 0; k < values_->N; ++k) {
        const long double f = Dft_frequency(k, values_->N, samples.T);
        if (!In_diagram(f)) continue;
        const Shown4 v = In_scales(values_->dft[static_cast<std::size_t>(k)], now, linear);
        for (std::size_t i = 0; i < 4; ++i) g.dots[i] << QPointF(X_of_f(f), Y_of(diagrams[i], Part(v, static_cast<int>(i))));
    }
    return g;
}

void SamplingView::Paint(QPainter& painter) const
{
    if (!Shown()) return;
    const DisplayState& display = shown_->display;
    const QColor colour = Sample_colour(display);
    const Geometry& g = Geometry_now();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // Thin pens and copied dots: wide strokes and hundreds of ellipses cost more than the
    // picture's whole redraw.
    QPen thin(colour, 1);
    thin.setCosmetic(true);

    // U(t): u_T thin over the pulse, and a stem from the zero line to each sample.
    const auto& d = signal_diagram;
    painter.setClipRect(QRect(QPoint(d.frame_left + 1, d.frame_top + 1),
                              QPoint(d.frame_left + d.frame_width - 1, d.frame_top + d.frame_height - 1)));
    painter.setPen(thin);
    if (sinc_) painter.drawPolyline(g.rebuilt);
    painter.drawLines(g.stems);
    Paint_dots(painter, g.heads, 5, colour);

    // The spectrum diagrams: U_T over U, the Nyquist frequency, the DFT's values as dots.
    const auto diagrams = Diagrams(shown_->spectrum, display.linear_scale);
    const long double nyquist = 1 / (2 * values_->samples.T);
    QPen mark = thin;
    mark.setDashPattern({4, 3});
    for (std::size_t i = 0; i < 4; ++i) {
        const SpectrumDiagram& sd = diagrams[i];
        painter.setClipRect(Plot_rect(sd));
        painter.setPen(thin);
        painter.drawPolyline(g.curves[i]);
        painter.setPen(mark);
        for (long double f : {-nyquist, nyquist}) {
            if (In_diagram(f)) painter.drawLine(QPointF(X_of_f(f), sd.top_y()), QPointF(X_of_f(f), sd.base_y()));
        }
        Paint_dots(painter, g.dots[i], 4, Colour_of(display.draw_colour));
    }
    painter.setClipping(false);
    painter.setFont(Readout_font());
    painter.setPen(colour);
    if (In_diagram(nyquist)) {
        // Right of the mark, or left of it where the frame ends.
        const QString label = QStringLiteral("1/(2T)");
        const int width = QFontMetrics(painter.font()).horizontalAdvance(label);
        qreal x = X_of_f(nyquist) + 3;
        if (x + width > spectrum_geometry::frame_left + spectrum_geometry::frame_width - 2) x -= width + 6;
        painter.drawText(QPointF(x, diagrams[0].top_y() + 10), label);
    }
    painter.setPen(Colour_of(display.draw_colour));
    const QRect box = Line_box();
    painter.drawText(box.left(), box.top() + QFontMetrics(painter.font()).ascent(), Line());
    painter.restore();
}
