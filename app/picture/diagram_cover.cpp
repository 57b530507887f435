// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/diagram_cover.h"

#include <cmath>
#include <string>

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include "signal/number_text.h"
#include "spectrum/spectrum_geometry.h"
#include "timeplot/time_geometry.h"

namespace {

using spectrum_geometry::SpectrumDiagram;
using time_geometry::TimeDiagram;

// The diagrams' text font (the canvas draws its texts in it, at 11 px).
const QFontMetrics& Diagram_font_metrics()
{
    // Built once on the first call and kept for every later text cell.
    static const QFontMetrics metrics = [] {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(11);
        font.setHintingPreference(QFont::PreferFullHinting);
        return QFontMetrics(font);
    }();
    return metrics;
}

// Each cell is one pixel larger on every side than the text's advance and height; with text 40 px
// wide at (100, 50) the cell is {99, 49, 42, height + 2}.
class TextCells {
public:
    // A text whose cell's top-left corner the diagram puts at (x, y).
    void Add(int x, int y, const std::string& text)
    {
        const QFontMetrics& metrics = Diagram_font_metrics();
        const int width = metrics.horizontalAdvance(QString::fromStdString(text));
        cells.push_back({x - 1, y - 1, width + 2, metrics.height() + 2});
    }
    std::vector<PlainRect> cells;
};

// The same range text appears in the signal diagram and in both part diagrams.
std::string Range_text()
{
    return "Dargestellter Bereich : U min =" + Format_sci(time_geometry::u_min) +
           " V ... U max =" + Format_sci(time_geometry::u_max) + " V";
}

// The map is right only where these positions and strings match the texts the diagrams show; an
// offset that differs leaves a label unprotected from boxes.
void Add_time_texts(TextCells& texts)
{
    const TimeDiagram& s = time_geometry::signal_diagram;
    const int label_y = s.zero_y() + 6;
    texts.Add(s.plot_left() + s.plot_width(), label_y, "Zeit");
    texts.Add(s.plot_left(), label_y, "-1.00 s");
    texts.Add(s.plot_left() + s.plot_width() / 2 - 15, label_y, "0 s");
    texts.Add(s.plot_left() + s.plot_width() - 50, label_y, "1.00 s");
    texts.Add(s.x0() - 45, s.frame_top + 15, "U ( t )");
    texts.Add(s.frame_left + s.plot_width() - 150, s.frame_top + 15,
              "U max =" + Format_sci(time_geometry::u_max));
    texts.Add(s.frame_left + 20, s.frame_top + s.frame_height - 25, Range_text());
    const struct {
        const TimeDiagram& d;
        const char* title;
    } parts[] = {{time_geometry::even_diagram, "U ger ( t )"}, {time_geometry::odd_diagram, "U ung ( t )"}};
    for (const auto& part : parts) {
        const TimeDiagram& d = part.d;
        texts.Add(d.plot_left() + d.plot_width() + 10, d.zero_y() + 6, "t");
        texts.Add(d.x0() - 70, d.frame_top + 3, part.title);
        texts.Add(d.frame_left + 20, d.frame_top + d.frame_height - 15, Range_text());
    }
}

// Each of the real and imaginary diagrams gets an f, the tick labels 0 through 5 Hz and its title;
// the magnitude diagram gets only 1 Hz and 2 Hz.
void Add_spectrum_texts(TextCells& texts, const Spectrum& s, bool linear_scale)
{
    using namespace spectrum_geometry;
    const auto f_letter = [&](int axis_y) { texts.Add(plot_left + plot_width + 10, axis_y + 6, "f"); };
    const struct {
        SpectrumDiagram d;
        const char* name;
    } parts[] = {{Real_part_diagram(s.U_range), "Realteil"}, {Imaginary_part_diagram(s.U_range), "Imaginärteil"}};
    for (const auto& part : parts) {
        const int f_axis_y = part.d.y_of_v(0.0L);
        f_letter(f_axis_y);
        for (int j = 0; j <= 5; ++j)
            texts.Add(grid_x(j) - 10, f_axis_y + part.d.frame_height / 2 - 18, std::to_string(j) + " Hz");
        texts.Add(axis_x() + 10, part.d.frame_top + 3,
                  std::string(part.name) + " { U ( f ) }   [ Bereich " + Format_sci(-s.U_range) +
                      " Vs ... +" + Format_sci(s.U_range) + " Vs ]");
    }
    const SpectrumDiagram m = Magnitude_diagram(linear_scale);
    f_letter(m.base_y());
    for (const int j : {1, 2}) texts.Add(grid_x(j) - 13, m.base_y() + 3, std::to_string(j) + " Hz");
    texts.Add(axis_x() - 10, m.top_y() - 14, "1");
    texts.Add(axis_x() + 10, m.frame_top + 2, "| U ( f ) | / | U max ( f ) |");
    // In dB mode U_abs_max is taken as decibels and turned back into V·s: 40 dB gives 10^2 = 100.
    const long double peak = linear_scale ? s.U_abs_max : std::pow(10.0L, s.U_abs_max / 20);
    texts.Add(frame_left + plot_width - 145, m.frame_top + 7, "| U max ( f ) | = " + Format_sci(peak) + " Vs");
    const SpectrumDiagram p = Phase_diagram();
    // The phase diagram's f sits at half the plot height, between the 180° and -180° labels.
    f_letter(p.base_y() - To_pixel(p.plot_height() * 0.5L));
    texts.Add(axis_x() + 5, p.top_y() - 13, "180°");
    texts.Add(axis_x() + 5, p.base_y() + 1, "-180°");
    texts.Add(axis_x() + 10, p.frame_top - 8, "Phi");
}

// The curves as drawn with the 3 px pen: the spectrum's four, the even and odd part sampled per
// column, and U(t) through its support points with their circles.
void Add_curves(CoverMap& map, const ShownPicture& shown)
{
    using spectrum_geometry::x_of_k;
    constexpr int pen = 1;  // half the curves' pen width
    const Spectrum& s = shown.spectrum;
    const struct {
        SpectrumDiagram d;
        const OneBased<long double, n_omega>& v;
    } curves[] = {{spectrum_geometry::Real_part_diagram(s.U_range), s.U_re},
                  {spectrum_geometry::Imaginary_part_diagram(s.U_range), s.U_im},
                  {spectrum_geometry::Magnitude_diagram(shown.display.linear_scale), s.U_abs},
                  {spectrum_geometry::Phase_diagram(), s.U_phi}};
    const PlainRect& area = map.Area();
    // An area reaching the spectrum frame's left column gets only the spectrum curves; the early
    // return skips the time curves.
    const bool spectrum_columns = area.right() >= spectrum_geometry::frame_left;
    if (spectrum_columns) {
        for (const auto& c : curves) {
            // Curves whose frame lies wholly above or below the area's rows are skipped.
            if (c.d.frame_top > area.bottom() || c.d.frame_top + c.d.frame_height < area.top) continue;
            int x = x_of_k(0);
            // The first segment runs level from column x_of_k(0) at the value of k = 1, so the
            // curve starts at the left axis.
            int y = c.d.y_of_v(c.v[1]);
            for (int k = 1; k <= n_omega; ++k) {
                const int x2 = x_of_k(k);
                const int y2 = c.d.y_of_v(c.v[k]);
                map.Add_line(x, y, x2, y2, pen, curve_cost);
                x = x2;
                y = y2;
            }
        }
        return;
    }
    const SupportTable& table = shown.table;
    for (const TimeDiagram* d : {&time_geometry::even_diagram, &time_geometry::odd_diagram}) {
        if (d->frame_top > area.bottom() || d->frame_top + d->frame_height < area.top) continue;
        const bool even = d == &time_geometry::even_diagram;
        int x = d->plot_left();
        int y = d->zero_y();
        // Columns 0..plot_width inclusive are sampled, starting from the axis at the plot's left
        // edge.
        for (int j = 0; j <= d->plot_width(); ++j) {
            const EvenOddParts parts = Even_odd_parts(table, d->t_of_sample(j));
            const int y2 = d->y_of_u(even ? parts.even : parts.odd);
            map.Add_line(x, y, d->plot_left() + j, y2, pen, curve_cost);
            x = d->plot_left() + j;
            y = y2;
        }
    }
    const TimeDiagram& d = time_geometry::signal_diagram;
    // The signal curve is skipped when the area ends above this diagram's frame.
    if (d.frame_top > area.bottom()) return;
    int x = d.x_of_t(time_geometry::t_min);
    int y = d.zero_y();
    const int r = time_geometry::support_marker_radius;
    // The polyline runs from the axis at t_min through each support point and back to the axis at
    // t_max; each point also marks a square of 2r + 1 px for its circle.
    for (int i = 1; i <= table.nstuetz; ++i) {
        const time_geometry::PixelPoint p = time_geometry::Support_marker(table, i);
        map.Add_line(x, y, p.x, p.y, pen, curve_cost);
        map.Add({p.x - r, p.y - r, 2 * r + 1, 2 * r + 1}, curve_cost);
        x = p.x;
        y = p.y;
    }
    map.Add_line(x, y, d.x_of_t(time_geometry::t_max), d.zero_y(), pen, curve_cost);
}

}  // namespace

// The texts of both halves are collected whatever the area; CoverMap::Add clips those outside it.
std::vector<PlainRect> Diagram_text_cells(const ShownPicture& shown)
{
    TextCells texts;
    Add_time_texts(texts);
    Add_spectrum_texts(texts, shown.spectrum, shown.display.linear_scale);
    return texts.cells;
}

CoverMap Diagram_cover(const ShownPicture& shown, const PlainRect& area)
{
    CoverMap map(area);
    Add_curves(map, shown);
    // Where text and curve overlap, both costs add up on the same pixels.
    for (const PlainRect& cell : Diagram_text_cells(shown)) map.Add(cell, text_cost);
    return map;
}
