// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/overlay_view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPainter>

#include "app/picture/diagram_cover.h"
#include "app/picture/text_box.h"
#include "spectrum/product_areas.h"
#include "spectrum/spectrum_geometry.h"

namespace {

using spectrum_geometry::SpectrumDiagram;
using time_geometry::TimeDiagram;

// With Marker_rect's padding, a marker at (100, 50) repaints x 95..105 and y 45..55, 11 px each
// way, which holds the circle's 1 px outline and its antialiased edge.
constexpr int marker_radius = 4;
constexpr int box_gap = 12;  // between the cursor (or the mouse) and the read-out box

// Lowest and highest row of the cursor lines: inside the picture frames.
constexpr int cursor_top = 1;
constexpr int cursor_bottom = 712;

// A level of the logarithmic scale; at the floor the true level is lower or equal.
QString Level_text(long double level)
{
    // At or below db_floor the magnitude was cut to the floor, so the text only bounds it from
    // above.
    if (level <= db_floor) return QStringLiteral("≤ %1 dB").arg(Fixed_text(db_floor, 2));
    return QStringLiteral("%1 dB").arg(Fixed_text(level, 2));
}

QString Significant(long double v)
{
    // Six significant digits; 'g' turns to exponent form for very small or very large values.
    return QString::number(static_cast<double>(v), 'g', 6);
}

// values points into the Spectrum it was made from and must not outlive it.
struct SpectrumCurve {
    SpectrumDiagram diagram;
    const OneBased<long double, n_omega>* values;
    TColor colour;
};

std::array<SpectrumCurve, 4> Spectrum_curves(const Spectrum& s, const DisplayState& display)
{
    // In the order real, imaginary, magnitude, phase; the first two diagrams are scaled by
    // U_range, the magnitude diagram by the display's linear or logarithmic scale.
    return {{{spectrum_geometry::Real_part_diagram(s.U_range), &s.U_re, re_colour},
             {spectrum_geometry::Imaginary_part_diagram(s.U_range), &s.U_im, im_colour},
             {spectrum_geometry::Magnitude_diagram(display.linear_scale), &s.U_abs,
              spectrum_colour},
             {spectrum_geometry::Phase_diagram(), &s.U_phi, spectrum_colour}}};
}

QRect Marker_rect(int x, int y)
{
    return {x - marker_radius - 1, y - marker_radius - 1, 2 * marker_radius + 3,
            2 * marker_radius + 3};
}

void Paint_marker(QPainter& painter, int x, int y, TColor fill, TColor outline)
{
    painter.setPen(QPen(Colour_of(outline), 1));
    painter.setBrush(Colour_of(fill));
    // The centre is moved by half a pixel so the circle sits on the pixel (x, y) and not on its
    // corner.
    painter.drawEllipse(QPointF(x + 0.5, y + 0.5), marker_radius, marker_radius);
}

// An area; below the spectrum's zero clamp it is 0, as the read-out's parts are.
long double Clamped_area(long double area, const Spectrum& s)
{
    // With U_zero = 1e-12, an area of 3e-13 reads 0 and -2e-12 stays as it is.
    return std::fabs(area) < s.U_zero ? 0.0L : area;
}

// One line, so the box fits into the margin above the plot where the product fills it.
QStringList Area_lines(bool real, long double area)
{
    if (real) {
        return {QStringLiteral("U ger(t) · cos(2π f t):  Fläche = Re U(f) = %1 V·s")
                    .arg(Significant(area))};
    }
    return {QStringLiteral("−U ung(t) · sin(2π f t):  Fläche = Im U(f) = %1 V·s")
                .arg(Significant(area))};
}

// One sample per plot column and one more, so both ends of the plot are included; a plot 600 px
// wide has 601 samples.
constexpr int part_samples = time_geometry::even_diagram.plot_width() + 1;

// The product painted under a part diagram at each sample column: U_g(t) cos(wt) for the real
// part, -U_u(t) sin(wt) for the imaginary part.
std::array<long double, part_samples> Products(const TimeDiagram& d,
                                               const std::array<long double, part_samples>& samples,
                                               bool real, long double omega)
{
    std::array<long double, part_samples> products{};
    for (int j = 0; j < part_samples; ++j) {
        const long double t = d.t_of_sample(j);
        const long double sample = samples[static_cast<std::size_t>(j)];
        // The imaginary product is negated, so its area is Im U(f), matching the text Area_lines
        // writes.
        products[static_cast<std::size_t>(j)] =
            real ? sample * std::cos(omega * t) : -sample * std::sin(omega * t);
    }
    return products;
}

// Where the net-area box of a part diagram goes: inside the frame, over neither the part's
// curve (3 px wide, as the picture draws it) nor the product, as near the top right corner as
// that allows, and off the title and the range text where there is room. Where no place is
// free, the one that hides the fewest columns of curve and product.
QRect Place_area_box(const TimeDiagram& d, QSize size,
                     const std::array<long double, part_samples>& samples,
                     const std::array<long double, part_samples>& products)
{
    // A column's curve is taken from the segments of the samples up to this many columns on either
    // side.
    constexpr int reach = 1;  // sample columns on each side a column's curve may come from
    struct Rows {
        int lo;
        int hi;
        int weight;
    };
    // A box over text in all of its w columns costs at most 2w, less than one column of curve for
    // any box under 500 px wide.
    constexpr int covers_curve = 1000;  // per column
    constexpr int covers_text = 1;
    // The interior, one pixel inside each frame line.
    const int left = d.frame_left + 1;
    const int right = d.frame_left + d.frame_width - 1;
    const int top = d.frame_top + 1;
    const int bottom = d.frame_top + d.frame_height - 1;
    const int zero_y = d.zero_y();
    const auto curve_y = [&](int j) {
        return d.y_of_u(samples[static_cast<std::size_t>(j)]);
    };

    // For each interior column, the row ranges something occupies, with the weight a box pays for
    // covering them.
    std::vector<std::vector<Rows>> taken(static_cast<std::size_t>(right - left + 1));
    for (int x = left; x <= right; ++x) {
        auto& rows = taken[static_cast<std::size_t>(x - left)];
        // The sample index of this column; it is negative or past the last sample outside the
        // plot.
        const int j = x - d.plot_left();
        // The curve: the segments reaching this column and its neighbours, the pen's width on.
        int lo = INT_MAX;
        int hi = INT_MIN;
        // Each segment runs from the previous sample (the zero line for the first) to this one;
        // its rows, widened by two each way for the 3 px pen, are taken.
        for (int i = j - reach; i <= j + reach; ++i) {
            if (i < 0 || i >= part_samples) continue;
            lo = std::min({lo, curve_y(i), i == 0 ? zero_y : curve_y(i - 1)});
            hi = std::max({hi, curve_y(i), i == 0 ? zero_y : curve_y(i - 1)});
        }
        // lo stays above hi only for columns more than reach columns outside the plot, which get
        // no curve entry.
        if (lo <= hi) rows.push_back({lo - 2, hi + 2, covers_curve});
        if (j >= 0 && j < part_samples) {
            const int y = d.y_of_u(products[static_cast<std::size_t>(j)]);
            // The product is painted as a vertical line from the zero line, so its whole span is
            // taken.
            rows.push_back({std::min(y, zero_y), std::max(y, zero_y), covers_curve});
        }
        // Title (left of the voltage axis) and range text (along the bottom), 11 px text.
        if (d.x0() - 72 <= x && x <= d.x0()) rows.push_back({top + 2, top + 16, covers_text});
        if (x >= d.frame_left + 18) rows.push_back({bottom - 15, bottom, covers_text});
    }

    const int w = size.width();
    const int h = size.height();
    QRect best;
    long best_cost = LONG_MAX;
    long best_distance = LONG_MAX;
    std::vector<int> column_cost(taken.size());
    // Every top row at which the box fits is tried; a column's cost is the sum of the weights of
    // its ranges that overlap rows y..y+h-1.
    for (int y = top; y + h - 1 <= bottom; ++y) {
        for (std::size_t c = 0; c < taken.size(); ++c) {
            int cost = 0;
            for (const Rows& r : taken[c]) {
                if (r.lo <= y + h - 1 && r.hi >= y) cost += r.weight;
            }
            column_cost[c] = cost;
        }
        long window = 0;
        // A sliding sum from the right: for w 3 and right 10, x 10 and 9 only add columns, x 8
        // holds c8+c9+c10, and x 7 adds c7 and drops c10.
        for (int x = right; x >= left; --x) {
            window += column_cost[static_cast<std::size_t>(x - left)];
            if (x + w - 1 > right) continue;
            if (x + w <= right) window -= column_cost[static_cast<std::size_t>(x + w - left)];
            // Distance in rows and columns from the top right corner; among equal costs the nearer
            // place wins, and on equal distance the first one found stays.
            const long distance = (right - (x + w - 1)) + (y - top);
            if (window < best_cost || (window == best_cost && distance < best_distance)) {
                best = QRect(x, y, w, h);
                best_cost = window;
                best_distance = distance;
            }
        }
    }
    // When the box is wider or taller than the interior, no place is tried and an empty QRect is
    // returned.
    return best;
}

// The read-out box stays inside the diagram the mouse is over, and off the frequency labels
// written under the spectrum diagrams' axes ("0 Hz" .. "5 Hz", first row as drawn).
QRect Readout_area(QPoint p, bool spectrum)
{
    using spectrum_geometry::frame_left;
    using spectrum_geometry::frame_width;
    // The spectrum bands are tested from the top, so each test only needs the band's last row.
    if (spectrum) {
        const SpectrumDiagram real = spectrum_geometry::Real_part_diagram(1.0L);
        const SpectrumDiagram imaginary = spectrum_geometry::Imaginary_part_diagram(1.0L);
        const SpectrumDiagram magnitude = spectrum_geometry::Magnitude_diagram(true);
        const auto rows = [](int first, int last) {
            return QRect(QPoint(frame_left + 1, first), QPoint(frame_left + frame_width - 1, last));
        };
        const auto label_top = [](const SpectrumDiagram& d) {
            return d.y_of_v(0.0L) + d.frame_height / 2 - 18;
        };
        if (p.y() <= spectrum_geometry::real_part_rows.last) {
            // For the real and imaginary parts the area ends above the frequency labels, which sit
            // 18 rows above half a frame's height below the zero line.
            return rows(spectrum_geometry::real_part_rows.first + 1, label_top(real) - 1);
        }
        if (p.y() <= spectrum_geometry::imaginary_part_rows.last) {
            return rows(spectrum_geometry::imaginary_part_rows.first + 1, label_top(imaginary) - 1);
        }
        if (p.y() <= spectrum_geometry::magnitude_rows.last) {
            // The magnitude area reaches two rows below the base line of the linear-scale diagram.
            return rows(spectrum_geometry::magnitude_rows.first + 1, magnitude.base_y() + 2);
        }
        return rows(spectrum_geometry::phase_rows.first + 1, spectrum_geometry::phase_rows.last - 1);
    }
    // Time diagrams are chosen by frame tops: above the odd diagram's top it is the even one,
    // above the signal's top the odd one, otherwise the signal diagram.
    const TimeDiagram& d = p.y() < time_geometry::odd_diagram.frame_top      ? time_geometry::even_diagram
                           : p.y() < time_geometry::signal_diagram.frame_top ? time_geometry::odd_diagram
                                                                             : time_geometry::signal_diagram;
    return {QPoint(d.frame_left + 1, d.frame_top + 1),
            QPoint(d.frame_left + d.frame_width - 1, d.frame_top + d.frame_height - 1)};
}

PlainRect Plain(const QRect& r)
{
    return {r.left(), r.top(), r.width(), r.height()};
}

QRect Q_rect(const PlainRect& r)
{
    return {r.left, r.top, r.width, r.height};
}

// Interiors of the even and odd diagram, where the products are painted.
QRect Part_interiors()
{
    // One rectangle from the even interior's top left to the odd interior's bottom right, so it
    // also holds anything between the two diagrams.
    const TimeDiagram& even = time_geometry::even_diagram;
    const TimeDiagram& odd = time_geometry::odd_diagram;
    return QRect(QPoint(even.frame_left + 1, even.frame_top + 1),
                 QPoint(odd.frame_left + odd.frame_width - 1, odd.frame_top + odd.frame_height - 1));
}

}  // namespace

OverlayView::OverlayView() = default;

void OverlayView::Set_shown(const ShownPicture& shown)
{
    // Only a pointer is kept: the caller keeps the picture alive until Clear or the next
    // Set_shown.
    shown_ = &shown;
    mode_ = Mode::hidden;
    // k_ is clamped to at least 1, so 0 never matches it and the product areas are computed anew
    // for the new picture.
    area_k_ = 0;
    const TimeDiagram& d = time_geometry::even_diagram;
    // Both parts are sampled at the even diagram's times and indexed by its plot_left, as
    // Build_time_readout, Covered and Paint_products read them.
    for (int j = 0; j < sample_count; ++j) {
        const long double t = d.t_of_sample(j);
        const EvenOddParts parts = Even_odd_parts(shown_->table, t);
        even_samples_[static_cast<std::size_t>(j)] = parts.even;
        odd_samples_[static_cast<std::size_t>(j)] = parts.odd;
    }
    // The cached cover maps belong to the picture before.
    covers_.clear();
    // Placing the legend costs about as much as drawing the picture: only while it is shown.
    legend_box_ = explaining_ ? Place_legend() : QRect();
}

const CoverMap& OverlayView::Cover_of(const QRect& area) const
{
    // A linear search over the areas already mapped; a new area is mapped once and kept until the
    // picture changes.
    for (const auto& [a, map] : covers_) {
        if (a == area) return map;
    }
    covers_.emplace_back(area, Diagram_cover(*shown_, Plain(area)));
    return covers_.back().second;
}

// The legend goes in the U(t) diagram, which the explanation does not shade, where it hides
// neither U(t) nor a text, as near the top right corner as that allows.
QRect OverlayView::Place_legend() const
{
    const TimeDiagram& signal = time_geometry::signal_diagram;
    const QRect area(QPoint(signal.frame_left + 1, signal.frame_top + 1),
                     QPoint(signal.frame_left + signal.frame_width - 1, signal.frame_top + signal.frame_height - 1));
    // Off the time axis with its labels and the top rows (the rebuilt pulse's line), too.
    const std::vector<WeightedRect> keep_off = {
        {Plain(QRect(QPoint(area.left(), signal.zero_y() - 6), QPoint(area.right(), signal.zero_y() + 17))), text_cost},
        {Plain(QRect(area.left(), area.top(), area.width(), 17)), text_cost}};
    const QSize size = Text_box_size(Legend_lines());
    // The search starts at the top right corner of the area.
    return Q_rect(Place_box_in(Cover_of(area), size.width(), size.height(), area.right() - size.width() + 1,
                               area.top(), keep_off)
                      .box);
}

QRegion OverlayView::Clear()
{
    // Returns what was covered, for the caller to repaint; after Clear nothing is shown until
    // Set_shown.
    QRegion old = Covered();
    shown_ = nullptr;
    covers_.clear();
    mode_ = Mode::hidden;
    return old;
}

QRegion OverlayView::Hide()
{
    QRegion old = Covered();
    mode_ = Mode::hidden;
    return old;
}

QRegion OverlayView::Set_explaining(bool on)
{
    const QRegion old = Covered();
    explaining_ = on;
    // The legend is placed only with a picture to place it in; a spectrum read-out already shown
    // is rebuilt so the product areas and their boxes exist once the explanation is on.
    legend_box_ = explaining_ && shown_ != nullptr ? Place_legend() : QRect();
    if (mode_ == Mode::spectrum) Build_spectrum_readout();
    return old + Covered();
}

QRegion OverlayView::Point_at(QPoint p)
{
    const QRegion old = Covered();
    const TimeDiagram& time = time_geometry::even_diagram;
    // Only points within overlay_area's rows can show a read-out.
    const bool readable = shown_ != nullptr && overlay_area.top() <= p.y() && p.y() <= overlay_area.bottom();
    // Hidden first, so a point over neither the spectrum nor the time diagrams hides the read-out.
    mode_ = Mode::hidden;
    anchor_ = p;
    // Spectrum columns are tested first and only down to cursor_bottom; otherwise columns inside
    // the time frame show a time.
    if (readable && spectrum_geometry::In_spectrum_columns(p.x()) && p.y() <= cursor_bottom) {
        Show_k(spectrum_geometry::k_of_x(p.x()));
    } else if (readable && time.frame_left <= p.x() && p.x() <= time.frame_left + time.frame_width) {
        Show_time_x(p.x());
    }
    return old + Covered();
}

void OverlayView::Show_k(int k)
{
    mode_ = Mode::spectrum;
    // k outside the spectrum is moved to its nearest end, 1 or n_omega.
    k_ = std::clamp(k, 1, n_omega);
    Build_spectrum_readout();
    // The box goes beside the cursor's column at the mouse's row, inside the diagram the mouse is
    // over.
    Place_box(spectrum_geometry::x_of_k(k_), anchor_.y(), Readout_area(anchor_, true));
}

void OverlayView::Show_time_x(int x)
{
    const TimeDiagram& time = time_geometry::even_diagram;
    mode_ = Mode::time;
    // Both ends of the plot are allowed, the last being sample part_samples - 1.
    time_x_ = std::clamp(x, time.plot_left(), time.plot_left() + time.plot_width());
    t_ = time.t_of_sample(time_x_ - time.plot_left());
    Build_time_readout();
    Place_box(time_x_, anchor_.y(), Readout_area(anchor_, false));
}

// Fields left unset keep Reading's defaults; Show tests k > 0 and time_x >= 0 to tell which is
// set.
OverlayView::Reading OverlayView::Current() const
{
    Reading reading;
    reading.anchor = anchor_;
    if (mode_ == Mode::spectrum) reading.k = k_;
    if (mode_ == Mode::time) reading.time_x = time_x_;
    return reading;
}

QRegion OverlayView::Show(const Reading& reading)
{
    const QRegion old = Covered();
    mode_ = Mode::hidden;
    anchor_ = reading.anchor;
    // A reading with a frequency takes precedence over one with a time.
    if (shown_ != nullptr && reading.k > 0) {
        Show_k(reading.k);
    } else if (shown_ != nullptr && reading.time_x >= 0) {
        Show_time_x(reading.time_x);
    }
    return old + Covered();
}

QRegion OverlayView::Step(int steps, bool to_end)
{
    // Nothing is shown, so nothing needs repainting.
    if (mode_ == Mode::hidden) return {};
    const QRegion old = Covered();
    if (mode_ == Mode::spectrum) {
        // With to_end, a negative step goes to the first frequency and any other to the last;
        // otherwise Show_k clamps, e.g. k_ 5 and steps -10 give 1.
        Show_k(to_end ? (steps < 0 ? 1 : n_omega) : k_ + steps);
    } else {
        const TimeDiagram& time = time_geometry::even_diagram;
        const int last = time.plot_left() + time.plot_width();
        // Steps are pixel columns of the plot.
        Show_time_x(to_end ? (steps < 0 ? time.plot_left() : last) : time_x_ + steps);
    }
    return old + Covered();
}

void OverlayView::Build_spectrum_readout()
{
    const Spectrum& s = shown_->spectrum;
    const long double f = Hz_of_omega(Omega_of_k(k_));
    // The magnitude in V·s comes from the real and imaginary parts; U_abs, scaled to the maximum
    // or in dB, only gives the value in brackets.
    const long double magnitude = std::sqrt(s.U_re[k_] * s.U_re[k_] + s.U_im[k_] * s.U_im[k_]);
    const QString scale = shown_->display.linear_scale
                              ? QStringLiteral("%1 · |U max|").arg(Fixed_text(s.U_abs[k_], 4))
                              : Level_text(s.U_abs[k_]);
    lines_ = {QStringLiteral("f = %1 Hz").arg(Fixed_text(f, 4)),
              QStringLiteral("Re U(f) = %1 V·s").arg(Significant(s.U_re[k_])),
              QStringLiteral("Im U(f) = %1 V·s").arg(Significant(s.U_im[k_])),
              QStringLiteral("|U(f)| = %1 V·s  (%2)").arg(Significant(magnitude), scale),
              QStringLiteral("φ = %1°").arg(Fixed_text(s.U_phi[k_], 2))};
    // Areas and their boxes are worked out again only when the frequency differs from the last one
    // done.
    if (explaining_ && area_k_ != k_) {
        const long double omega = Omega_of_k(k_);
        const ProductAreas areas = Product_areas(shown_->table, omega);
        area_re_ = Clamped_area(areas.re, s);
        area_im_ = Clamped_area(areas.im, s);
        area_k_ = k_;
        // Index 0 holds the real part's box over the even diagram, index 1 the imaginary part's
        // over the odd one.
        for (const bool real : {true, false}) {
            const TimeDiagram& d = real ? time_geometry::even_diagram : time_geometry::odd_diagram;
            const auto& samples = real ? even_samples_ : odd_samples_;
            area_boxes_[real ? 0 : 1] =
                Place_area_box(d, Text_box_size(Area_lines(real, real ? area_re_ : area_im_)),
                               samples, Products(d, samples, real, omega));
        }
    }
}

QStringList OverlayView::Legend_lines()
{
    return {QStringLiteral("Re U(f): Fläche von U ger · cos"),
            QStringLiteral("Im U(f): Fläche von U ung · (−sin)"),
            QStringLiteral("blau: über, orange: unter der Achse")};
}

QStringList OverlayView::Area_box_lines(bool real) const
{
    return Area_lines(real, real ? area_re_ : area_im_);
}

void OverlayView::Build_time_readout()
{
    // The sample index of the cursor's column.
    const std::size_t j = static_cast<std::size_t>(time_x_ - time_geometry::even_diagram.plot_left());
    lines_ = {QStringLiteral("t = %1 s").arg(Fixed_text(t_, 4)),
              QStringLiteral("U(t) = %1 V").arg(Fixed_text(U_of_t(shown_->table, t_), 5)),
              QStringLiteral("U ger(t) = %1 V").arg(Fixed_text(even_samples_[j], 5)),
              QStringLiteral("U ung(t) = %1 V").arg(Fixed_text(odd_samples_[j], 5))};
}

void OverlayView::Place_box(int cursor_x, int mouse_y, const QRect& area)
{
    const QSize size = Text_box_size(lines_);
    // Beside the cursor, right and below the mouse by preference, always inside the area,
    // and clear of the controls over it where one of the four places allows.
    auto Place_at = [&](bool right, int y) {
        int x = right ? cursor_x + box_gap : cursor_x - box_gap - size.width();
        x = std::clamp(x, area.left(), area.right() - size.width() + 1);
        y = std::clamp(y, area.top(), area.bottom() - size.height() + 1);
        return QRect(QPoint(x, y), size);
    };
    auto Place = [&](bool right, bool below) {
        return Place_at(right, below ? mouse_y + box_gap : mouse_y - box_gap - size.height());
    };
    // These decide the preferred sides; the first candidate takes them, the others swap one side,
    // then both.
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
    // If no candidate is clear of every control, the first one is used.
    box_ = candidates[0];
    for (const QRect& candidate : candidates) {
        const bool clear = std::none_of(obstacles_.begin(), obstacles_.end(),
                                        [&](const QRect& r) { return r.intersects(candidate); });
        if (clear) {
            box_ = candidate;
            break;
        }
    }
    // Where that hides a curve, a title or a label, the nearest place in the diagram that hides
    // none of them, nor the cursor with its markers, nor a control.
    constexpr std::int64_t over_control = 1 << 20;
    std::vector<WeightedRect> keep_off = {
        {Plain(QRect(cursor_x - marker_radius - 1, area.top(), 2 * marker_radius + 3, area.height())), curve_cost}};
    // Controls weigh far more than curve_cost or text_cost, so the box goes over a curve sooner
    // than over a control.
    for (const QRect& r : obstacles_) keep_off.push_back({Plain(r), over_control});
    // The search starts from the place chosen above and moves the box from there.
    box_ = Q_rect(Place_box_in(Cover_of(area), size.width(), size.height(), box_.left(), box_.top(), keep_off).box);
}

QRegion OverlayView::Covered() const
{
    QRegion region;
    if (mode_ == Mode::hidden) return region;
    if (mode_ == Mode::spectrum) {
        const int x = spectrum_geometry::x_of_k(k_);
        region += QRect(x, cursor_top, 1, cursor_bottom - cursor_top + 1);
        for (const SpectrumCurve& c : Spectrum_curves(shown_->spectrum, shown_->display)) {
            region += Marker_rect(x, c.diagram.y_of_v((*c.values)[k_]));
        }
        // With the explanation, the products cover both part interiors, and the legend shows too.
        if (explaining_) region += QRegion(Part_interiors()) + legend_box_;
    } else {
        region += QRect(time_x_, cursor_top, 1, cursor_bottom - cursor_top + 1);
        const std::size_t j =
            static_cast<std::size_t>(time_x_ - time_geometry::even_diagram.plot_left());
        region += Marker_rect(time_x_, time_geometry::signal_diagram.y_of_u(U_of_t(shown_->table, t_)));
        region += Marker_rect(time_x_, time_geometry::even_diagram.y_of_u(even_samples_[j]));
        region += Marker_rect(time_x_, time_geometry::odd_diagram.y_of_u(odd_samples_[j]));
    }
    region += box_;
    // Clipped to overlay_area, as Paint clips its painting.
    return region & overlay_area;
}

void OverlayView::Paint_products(QPainter& painter) const
{
    const long double omega = Omega_of_k(k_);
    // Tints that read on either background: over black, lighter and more opaque.
    const bool white = shown_->display.white_background;
    // Positive and negative products get separate tints, more opaque over the black background.
    const QColor positive = white ? QColor(0, 110, 255, 110) : QColor(90, 160, 255, 200);
    const QColor negative = white ? QColor(255, 130, 0, 140) : QColor(255, 150, 40, 200);
    struct Part {
        const TimeDiagram& d;
        const std::array<long double, sample_count>& samples;
        bool real;
        long double area;
        QRect box;
    };
    const Part parts[] = {
        {time_geometry::even_diagram, even_samples_, true, area_re_, area_boxes_[0]},
        {time_geometry::odd_diagram, odd_samples_, false, area_im_, area_boxes_[1]}};
    std::vector<QLine> up;
    std::vector<QLine> down;
    QPolygon wave;
    for (const Part& part : parts) {
        const TimeDiagram& d = part.d;
        const int zero_y = d.zero_y();
        up.clear();
        down.clear();
        wave.clear();
        const auto products = Products(d, part.samples, part.real, omega);
        for (int j = 0; j < sample_count; ++j) {
            const long double t = d.t_of_sample(j);
            const long double wave_value = part.real ? std::cos(omega * t) : std::sin(omega * t);
            const int x = d.plot_left() + j;
            const int y = d.y_of_u(products[static_cast<std::size_t>(j)]);
            // A column whose product falls on the zero row draws nothing; positive products rise
            // above the line in the positive tint.
            if (y < zero_y) up.emplace_back(x, zero_y - 1, x, y);
            if (y > zero_y) down.emplace_back(x, zero_y + 1, x, y);
            // The wave itself, scaled between -1 and 1 in the diagram's voltage units.
            wave << QPoint(x, d.y_of_u(wave_value));
        }
        // Sharp one-pixel columns without antialiasing; the wave's curve is drawn smooth.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(positive, 1));
        painter.drawLines(up.data(), static_cast<int>(up.size()));
        painter.setPen(QPen(negative, 1));
        painter.drawLines(down.data(), static_cast<int>(down.size()));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Colour_of(shown_->display.draw_colour, 120), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(wave);
        Paint_text_box(painter, part.box, Area_lines(part.real, part.area), shown_->display);
    }
    // The legend is painted once, after both parts.
    Paint_text_box(painter, legend_box_, Legend_lines(), shown_->display);
}

void OverlayView::Paint(QPainter& painter) const
{
    if (mode_ == Mode::hidden) return;
    painter.save();
    painter.setClipRect(overlay_area);
    const QColor cursor_colour = Colour_of(shown_->display.draw_colour, 150);
    if (mode_ == Mode::spectrum) {
        // The products are painted first, so the cursor and markers lie over them.
        if (explaining_) Paint_products(painter);
        const int x = spectrum_geometry::x_of_k(k_);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(cursor_colour, 1));
        painter.drawLine(x, cursor_top, x, cursor_bottom);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const SpectrumCurve& c : Spectrum_curves(shown_->spectrum, shown_->display)) {
            Paint_marker(painter, x, c.diagram.y_of_v((*c.values)[k_]), c.colour,
                         shown_->display.draw_colour);
        }
    } else {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(cursor_colour, 1));
        painter.drawLine(time_x_, cursor_top, time_x_, cursor_bottom);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const std::size_t j =
            static_cast<std::size_t>(time_x_ - time_geometry::even_diagram.plot_left());
        Paint_marker(painter, time_x_, time_geometry::signal_diagram.y_of_u(U_of_t(shown_->table, t_)),
                     signal_colour, shown_->display.draw_colour);
        Paint_marker(painter, time_x_, time_geometry::even_diagram.y_of_u(even_samples_[j]),
                     even_colour, shown_->display.draw_colour);
        Paint_marker(painter, time_x_, time_geometry::odd_diagram.y_of_u(odd_samples_[j]),
                     odd_colour, shown_->display.draw_colour);
    }
    // The read-out box is painted last, over the cursor and the markers.
    Paint_text_box(painter, box_, lines_, shown_->display);
    painter.restore();
}
