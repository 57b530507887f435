// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/overlay_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPainter>

#include "app/re_im_products.h"
#include "spectrum/spectrum_geometry.h"

namespace {

using spectrum_geometry::SpectrumDiagram;
using time_geometry::TimeDiagram;

// Angular frequency is divided by this to give the frequency in Hz shown in the spectrum read-out.
constexpr long double two_pi = 6.283185307179586476925286766559005768394L;
// Marker_rect grows this radius by one pixel for the pen and one more for rounding, so the covered
// square is 2 * 4 + 3 = 11 px wide.
constexpr int marker_radius = 4;
constexpr int box_padding = 4;
constexpr int box_gap = 12;  // between the cursor (or the mouse) and the read-out box

// Lowest and highest row of the cursor lines: inside the picture frames.
constexpr int cursor_top = 1;
// Cursor lines run from row 1 through row 712 inclusive, so Covered marks a strip 712 rows high.
constexpr int cursor_bottom = 712;

// Text_box_size measures with the same font that Paint_text_box draws with, so the measured box
// matches the painted text.
QFont Readout_font()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    return font;
}

// Alpha 255 is opaque; the read-out box uses 235, so the diagram shows faintly through it.
QColor Colour_of(TColor c, int alpha = 255)
{
    QColor colour = QColor::fromRgb(To_rgb(c));
    colour.setAlpha(alpha);
    return colour;
}

// Numbers with the point as decimal separator, whatever the locale.
QString Fixed(long double v, int decimals)
{
    // QString::number takes a double, so the long double is narrowed; 'f' always writes exactly
    // `decimals` digits after the point.
    return QString::number(static_cast<double>(v), 'f', decimals);
}

// 'g' with 6 significant digits switches to exponent form for very small or very large values,
// such as spectrum values in V·s.
QString Significant(long double v)
{
    return QString::number(static_cast<double>(v), 'g', 6);
}

// Ties one spectrum curve's pixel mapping to its values and its marker fill, so the cursor markers
// can be found for any k.
struct SpectrumCurve {
    SpectrumDiagram diagram;
    const OneBased<long double, n_omega>* values;
    TColor colour;
};

// Both Covered and Paint walk this same list, so the region returned for repainting and the
// markers painted always agree. The pointers refer into s, so s must outlive the array; here s is
// the member spectrum_. The magnitude and phase curves share one colour.
std::array<SpectrumCurve, 4> Spectrum_curves(const Spectrum& s, const DisplayState& display)
{
    return {{{spectrum_geometry::Real_part_diagram(s.U_range), &s.U_re, re_colour},
             {spectrum_geometry::Imaginary_part_diagram(s.U_range), &s.U_im, im_colour},
             {spectrum_geometry::Magnitude_diagram(display.linear_scale), &s.U_abs,
              spectrum_colour},
             {spectrum_geometry::Phase_diagram(), &s.U_phi, spectrum_colour}}};
}

// The ellipse is centred at x + 0.5 with radius 4 and a 1 px pen, so it reaches x - 4 .. x + 5;
// the rectangle covers x - 5 .. x + 5, one pixel wider on the left.
QRect Marker_rect(int x, int y)
{
    return {x - marker_radius - 1, y - marker_radius - 1, 2 * marker_radius + 3,
            2 * marker_radius + 3};
}

// The +0.5 puts the circle's centre in the middle of pixel (x, y) rather than on its corner.
void Paint_marker(QPainter& painter, int x, int y, TColor fill, TColor outline)
{
    painter.setPen(QPen(Colour_of(outline), 1));
    painter.setBrush(Colour_of(fill));
    painter.drawEllipse(QPointF(x + 0.5, y + 0.5), marker_radius, marker_radius);
}

// Lines of text in a box with the background's colour and a frame in the drawing colour.
void Paint_text_box(QPainter& painter, const QRect& box, const QStringList& lines,
                    const DisplayState& display)
{
    // Antialiasing is turned off so the 1 px frame falls on whole pixels; shrinking the rectangle
    // by one keeps the frame inside the box, because Qt's drawRect with a pen covers width + 1
    // pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Colour_of(display.draw_colour), 1));
    painter.setBrush(Colour_of(Background_colour(display), 235));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setFont(Readout_font());
    const QFontMetrics metrics(painter.font());
    // The first baseline sits one padding plus the font's ascent below the box's top edge; each
    // further line is one line spacing lower.
    int y = box.top() + box_padding + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(box.left() + box_padding, y, line);
        y += metrics.lineSpacing();
    }
}

QSize Text_box_size(const QStringList& lines)
{
    const QFontMetrics metrics(Readout_font());
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    return {width + 2 * box_padding + 1,
            static_cast<int>(lines.size()) * metrics.lineSpacing() + 2 * box_padding};
}

// The net-area box of a part diagram, in its top right corner.
QRect Area_box(const TimeDiagram& d, const QStringList& lines)
{
    // The box's right edge sits 4 px inside the frame's right edge and its top 4 px below the
    // frame's top.
    const QSize size = Text_box_size(lines);
    return {d.frame_left + d.frame_width - 4 - size.width(), d.frame_top + 4, size.width(),
            size.height()};
}

// An area; what is left of a cancelling integral (below 1e-15 V s, quadrature rounding)
// reads as 0.
QString Area_text(long double area)
{
    return Significant(std::fabs(area) < 1e-15L ? 0.0L : area);
}

// The two lines name the product painted in that diagram: the even part times the cosine gives the
// real part, and the odd part times the negated sine gives the imaginary part.
QStringList Area_lines(bool real, long double area)
{
    if (real) {
        return {QStringLiteral("U ger(t) · cos(2π f t)"),
                QStringLiteral("Fläche = Re U(f) = %1 V·s").arg(Area_text(area))};
    }
    return {QStringLiteral("−U ung(t) · sin(2π f t)"),
            QStringLiteral("Fläche = Im U(f) = %1 V·s").arg(Significant(area))};
}

// Interiors of the even and odd diagram, where the products are painted.
QRect Part_interiors()
{
    // The rectangle spans from the even diagram's inner top-left to the odd diagram's inner
    // bottom-right, so it covers both interiors and whatever lies between them.
    const TimeDiagram& even = time_geometry::even_diagram;
    const TimeDiagram& odd = time_geometry::odd_diagram;
    return QRect(QPoint(even.frame_left + 1, even.frame_top + 1),
                 QPoint(odd.frame_left + odd.frame_width - 1, odd.frame_top + odd.frame_height - 1));
}

}  // namespace

OverlayView::OverlayView() = default;

// Sets the mode to hidden so no cursor from the previous picture is drawn. It returns no region,
// so repainting the old cursor is up to the caller.
void OverlayView::Set_shown(const SupportTable& table, const Spectrum& spectrum,
                            const DisplayState& display)
{
    table_ = table;
    spectrum_ = spectrum;
    display_ = display;
    has_picture_ = true;
    mode_ = Mode::hidden;
    // A cached area belongs to area_k_; setting it to 0 makes the next explaining read-out at any
    // other k recompute the areas for the new table.
    area_k_ = 0;
    const TimeDiagram& d = time_geometry::even_diagram;
    // The even and odd parts are sampled once per plot column, so read-outs, Covered and both
    // paint methods index these arrays instead of evaluating the table on each repaint.
    for (int j = 0; j < sample_count; ++j) {
        const long double t = d.t_of_sample(j);
        even_samples_[static_cast<std::size_t>(j)] = Even_part(table_, t);
        odd_samples_[static_cast<std::size_t>(j)] = Odd_part(table_, t);
    }
}

// Returns the region shown before, for the caller to repaint. With has_picture_ false, Point_at
// shows nothing until the next Set_shown.
QRegion OverlayView::Clear()
{
    QRegion old = Covered();
    has_picture_ = false;
    mode_ = Mode::hidden;
    return old;
}

// Unlike Clear, this keeps the picture, so the next Point_at shows the read-out again.
QRegion OverlayView::Hide()
{
    QRegion old = Covered();
    mode_ = Mode::hidden;
    return old;
}

// The spectrum read-out is rebuilt so switching explaining on computes the product areas. The
// returned union includes Part_interiors whenever either state was explaining.
QRegion OverlayView::Set_explaining(bool on)
{
    const QRegion old = Covered();
    explaining_ = on;
    if (mode_ == Mode::spectrum) Build_spectrum_readout();
    return old + Covered();
}

// The spectrum columns are tested first, and only down to cursor_bottom; otherwise any column of
// the time diagram's frame shows the time read-out. Anywhere else the overlay hides. The returned
// union lets the caller repaint the old and the new cursor together.
QRegion OverlayView::Point_at(QPoint p)
{
    const QRegion old = Covered();
    const TimeDiagram& time = time_geometry::even_diagram;
    const bool readable = has_picture_ && overlay_area.top() <= p.y() && p.y() <= overlay_area.bottom();
    mode_ = Mode::hidden;
    if (readable && spectrum_geometry::In_spectrum_columns(p.x()) && p.y() <= cursor_bottom) {
        mode_ = Mode::spectrum;
        k_ = spectrum_geometry::k_of_x(p.x());
        Build_spectrum_readout();
        // The box is placed beside the cursor's column x_of_k(k_), not beside the raw mouse x, so
        // it follows the snapped cursor line.
        Place_box(spectrum_geometry::x_of_k(k_), p.y());
    } else if (readable && time.frame_left <= p.x() && p.x() <= time.frame_left + time.frame_width) {
        mode_ = Mode::time;
        // A mouse on the frame border outside the plot reads the nearest end column. The sample
        // index time_x_ - plot_left then lies in 0..plot_width, which must stay below
        // sample_count.
        time_x_ = std::clamp(p.x(), time.plot_left(), time.plot_left() + time.plot_width());
        t_ = time.t_of_sample(time_x_ - time.plot_left());
        Build_time_readout();
        Place_box(time_x_, p.y());
    }
    return old + Covered();
}

void OverlayView::Build_spectrum_readout()
{
    const Spectrum& s = spectrum_;
    const long double f = Omega_of_k(k_) / two_pi;
    // The magnitude in V·s is recomputed from the real and imaginary parts, because U_abs holds
    // the scaled value shown in brackets (relative to the maximum, or in dB).
    const long double magnitude = std::sqrt(s.U_re[k_] * s.U_re[k_] + s.U_im[k_] * s.U_im[k_]);
    const QString scale = display_.linear_scale
                              ? QStringLiteral("%1 · |U max|").arg(Fixed(s.U_abs[k_], 4))
                              : QStringLiteral("%1 dB").arg(Fixed(s.U_abs[k_], 2));
    lines_ = {QStringLiteral("f = %1 Hz").arg(Fixed(f, 4)),
              QStringLiteral("Re U(f) = %1 V·s").arg(Significant(s.U_re[k_])),
              QStringLiteral("Im U(f) = %1 V·s").arg(Significant(s.U_im[k_])),
              QStringLiteral("|U(f)| = %1 V·s  (%2)").arg(Significant(magnitude), scale),
              QStringLiteral("φ = %1°").arg(Fixed(s.U_phi[k_], 2))};
    // The product integrals are computed only while explaining, and only when the column changes;
    // moving the mouse within one k reuses area_re_ and area_im_.
    if (explaining_ && area_k_ != k_) {
        const ProductAreas areas = Product_areas(table_, Omega_of_k(k_));
        area_re_ = areas.re;
        area_im_ = areas.im;
        area_k_ = k_;
    }
}

void OverlayView::Build_time_readout()
{
    const std::size_t j = static_cast<std::size_t>(time_x_ - time_geometry::even_diagram.plot_left());
    lines_ = {QStringLiteral("t = %1 s").arg(Fixed(t_, 4)),
              QStringLiteral("U(t) = %1 V").arg(Fixed(U_of_t(table_, t_), 5)),
              QStringLiteral("U ger(t) = %1 V").arg(Fixed(even_samples_[j], 5)),
              QStringLiteral("U ung(t) = %1 V").arg(Fixed(odd_samples_[j], 5))};
}

// Candidates are tried in order and the first that meets no obstacle wins. Example: near the right
// edge right_fits is false, so the first candidate lies left of the cursor. When every candidate
// meets a control, candidates[0] is kept.
void OverlayView::Place_box(int cursor_x, int mouse_y)
{
    const QSize size = Text_box_size(lines_);
    // Shrinking by one pixel keeps the box inside the picture's frame line.
    const QRect area = overlay_area.adjusted(1, 1, -1, -1);
    // Beside the cursor, right and below the mouse by preference, always inside the picture,
    // and clear of the controls over it where one of the four places allows.
    auto Place_at = [&](bool right, int y) {
        int x = right ? cursor_x + box_gap : cursor_x - box_gap - size.width();
        // right() is the last pixel inside, so the largest left edge is right - width + 1, which
        // puts the box's last column on right().
        x = std::clamp(x, area.left(), area.right() - size.width() + 1);
        y = std::clamp(y, area.top(), area.bottom() - size.height() + 1);
        return QRect(QPoint(x, y), size);
    };
    auto Place = [&](bool right, bool below) {
        return Place_at(right, below ? mouse_y + box_gap : mouse_y - box_gap - size.height());
    };
    const bool right_fits = cursor_x + box_gap + size.width() - 1 <= area.right();
    const bool below_fits = mouse_y + box_gap + size.height() - 1 <= area.bottom();
    QList<QRect> candidates = {Place(right_fits, below_fits), Place(right_fits, !below_fits),
                               Place(!right_fits, below_fits), Place(!right_fits, !below_fits)};
    // Failing those, just above or below a control.
    for (const QRect& r : obstacles_) {
        for (const bool right : {right_fits, !right_fits}) {
            candidates << Place_at(right, r.top() - size.height()) << Place_at(right, r.bottom() + 1);
        }
    }
    box_ = candidates[0];
    for (const QRect& candidate : candidates) {
        const bool clear = std::none_of(obstacles_.begin(), obstacles_.end(),
                                        [&](const QRect& r) { return r.intersects(candidate); });
        if (clear) {
            box_ = candidate;
            break;
        }
    }
}

// The cursor strip, the markers, the product interiors when explaining, and the box, clipped to
// overlay_area just as Paint clips its drawing.
QRegion OverlayView::Covered() const
{
    QRegion region;
    if (mode_ == Mode::hidden) return region;
    if (mode_ == Mode::spectrum) {
        const int x = spectrum_geometry::x_of_k(k_);
        region += QRect(x, cursor_top, 1, cursor_bottom - cursor_top + 1);
        for (const SpectrumCurve& c : Spectrum_curves(spectrum_, display_)) {
            region += Marker_rect(x, c.diagram.y_of_v((*c.values)[k_]));
        }
        if (explaining_) region += Part_interiors();
    } else {
        region += QRect(time_x_, cursor_top, 1, cursor_bottom - cursor_top + 1);
        const std::size_t j =
            static_cast<std::size_t>(time_x_ - time_geometry::even_diagram.plot_left());
        // The signal marker uses the exact U(t_) just as Paint does; the even and odd markers use
        // the column samples.
        region += Marker_rect(time_x_, time_geometry::signal_diagram.y_of_u(U_of_t(table_, t_)));
        region += Marker_rect(time_x_, time_geometry::even_diagram.y_of_u(even_samples_[j]));
        region += Marker_rect(time_x_, time_geometry::odd_diagram.y_of_u(odd_samples_[j]));
    }
    region += box_;
    return region & overlay_area;
}

// Each column draws a vertical bar from the axis to the product, plus the wave itself scaled in
// the diagram's voltage units, so the bars' net area matches the number in the area box.
void OverlayView::Paint_products(QPainter& painter) const
{
    const long double omega = Omega_of_k(k_);
    const QColor positive(0, 110, 255, 110);
    const QColor negative(255, 130, 0, 140);
    struct Part {
        const TimeDiagram& d;
        const std::array<long double, sample_count>& samples;
        bool real;
        long double area;
    };
    const Part parts[] = {{time_geometry::even_diagram, even_samples_, true, area_re_},
                          {time_geometry::odd_diagram, odd_samples_, false, area_im_}};
    std::vector<QLine> up;
    std::vector<QLine> down;
    QPolygon wave;
    for (const Part& part : parts) {
        const TimeDiagram& d = part.d;
        const int zero_y = d.zero_y();
        // The buffers are reused for the second part; clear keeps their capacity.
        up.clear();
        down.clear();
        wave.clear();
        for (int j = 0; j < sample_count; ++j) {
            const long double t = d.t_of_sample(j);
            const long double wave_value = part.real ? std::cos(omega * t) : std::sin(omega * t);
            const long double sample = part.samples[static_cast<std::size_t>(j)];
            // The odd part's product is negated, matching the "−U ung(t) · sin" label from
            // Area_lines.
            const long double product = part.real ? sample * wave_value : -sample * wave_value;
            const int x = d.plot_left() + j;
            const int y = d.y_of_u(product);
            // Rows grow downwards, so a y above the axis is a positive product; bars start one
            // pixel off the axis to leave the axis line visible, and a product on the axis row
            // draws no bar.
            if (y < zero_y) up.emplace_back(x, zero_y - 1, x, y);
            if (y > zero_y) down.emplace_back(x, zero_y + 1, x, y);
            wave << QPoint(x, d.y_of_u(wave_value));
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(positive, 1));
        painter.drawLines(up.data(), static_cast<int>(up.size()));
        painter.setPen(QPen(negative, 1));
        painter.drawLines(down.data(), static_cast<int>(down.size()));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Colour_of(display_.draw_colour, 120), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(wave);
        const QStringList lines = Area_lines(part.real, part.area);
        Paint_text_box(painter, Area_box(d, lines), lines, display_);
    }
}

void OverlayView::Paint(QPainter& painter) const
{
    // Nothing is drawn while hidden; Covered is empty then too.
    if (mode_ == Mode::hidden) return;
    painter.save();
    painter.setClipRect(overlay_area);
    const QColor cursor_colour = Colour_of(display_.draw_colour, 150);
    if (mode_ == Mode::spectrum) {
        // The products go first, so the cursor line, the markers and the box lie on top of them.
        if (explaining_) Paint_products(painter);
        const int x = spectrum_geometry::x_of_k(k_);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(cursor_colour, 1));
        painter.drawLine(x, cursor_top, x, cursor_bottom);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const SpectrumCurve& c : Spectrum_curves(spectrum_, display_)) {
            Paint_marker(painter, x, c.diagram.y_of_v((*c.values)[k_]), c.colour,
                         display_.draw_colour);
        }
    } else {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(cursor_colour, 1));
        painter.drawLine(time_x_, cursor_top, time_x_, cursor_bottom);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const std::size_t j =
            static_cast<std::size_t>(time_x_ - time_geometry::even_diagram.plot_left());
        Paint_marker(painter, time_x_, time_geometry::signal_diagram.y_of_u(U_of_t(table_, t_)),
                     signal_colour, display_.draw_colour);
        Paint_marker(painter, time_x_, time_geometry::even_diagram.y_of_u(even_samples_[j]),
                     even_colour, display_.draw_colour);
        Paint_marker(painter, time_x_, time_geometry::odd_diagram.y_of_u(odd_samples_[j]),
                     odd_colour, display_.draw_colour);
    }
    // The box is painted last so no marker or cursor line crosses its text.
    Paint_text_box(painter, box_, lines_, display_);
    painter.restore();
}
