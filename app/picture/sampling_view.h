// SPDX-License-Identifier: GPL-3.0-or-later
// "Abtasten": the pulse sampled every T seconds, painted over the picture: the samples as stems
// in U(t) with the pulse rebuilt from them, the spectrum of the samples over U(f) with the
// DFT's values as dots and the Nyquist frequency marked, and a line naming T, 1/T, N and the
// aliasing.
#pragma once

#include <array>
#include <optional>

#include <QLineF>
#include <QPolygonF>
#include <QRegion>
#include <QString>
#include <QVector>

#include "app/picture/shown_picture.h"
#include "spectrum/sampling.h"
#include "timeplot/time_geometry.h"

class QPainter;

class SamplingView {
public:
    // Samples every step / 100 s (step 1..50) with a DFT of length N, or of the number of
    // samples for N = 0 (also where a new table has more samples than N). Returns the region
    // to repaint.
    QRegion Set_sampling(int step, int N);
    // Switched on or off; the sampling asked for stays. Returns the region to repaint.
    QRegion Set_enabled(bool on);
    // The pulse rebuilt from the samples (sinc interpolation) shown or not.
    QRegion Set_sinc(bool on);
    // The picture now shows this (read where it is until the next Set_shown or Clear): a new
    // table is sampled anew. Returns the region to repaint.
    QRegion Set_shown(const ShownPicture& shown);
    QRegion Clear();

    bool Shown() const { return enabled_ && step_ > 0 && shown_ != nullptr && values_.has_value(); }
    int Step() const { return step_; }
    // What is shown: the sampled spectrum, the DFT, the aliasing; none while not shown.
    const SampledSpectrum* Values() const { return Shown() ? &*values_ : nullptr; }
    // u_T at the U(t) diagram's sample columns j = 0..345.
    static constexpr int column_count = time_geometry::signal_diagram.plot_width() + 1;
    const std::array<long double, column_count>& Rebuilt() const { return rebuilt_; }
    // The line under the picture, empty while not shown.
    QString Line() const;
    QRect Line_box() const;

    void Paint(QPainter& painter) const;
    // The region it paints in: the U(t) diagram, the spectrum diagrams and the strip below.
    static QRegion Area();

private:
    // What is painted, in client coordinates, for the values and scales it was made for.
    struct Geometry {
        QPolygonF rebuilt;                     // u_T in U(t)
        QVector<QLineF> stems;                 // zero line to each sample
        QVector<QPointF> heads;                // a dot on each sample
        std::array<QPolygonF, 4> curves;       // U_T in the real part, imaginary part, magnitude, phase
        std::array<QVector<QPointF>, 4> dots;  // the DFT's values there
    };
    struct GeometryKey {
        bool linear;
        long double U_range;
        long double U_abs_max;
        bool operator==(const GeometryKey&) const = default;
    };
    // Made on the first paint after the values (which drop it) or the scales changed.
    const Geometry& Geometry_now() const;

    // Samples the shown table anew when it, T or N changed; a new T or N of the same table keeps
    // the table's transform.
    void Compute();

    const ShownPicture* shown_ = nullptr;
    bool enabled_ = false;
    bool sinc_ = true;
    int step_ = 0;  // 0: not asked for yet
    int asked_N_ = 0;
    bool stale_ = false;  // T or N changed since values_ was computed
    std::optional<SampledSpectrum> values_;
    SupportTable sampled_table_;  // the table values_ belongs to
    std::array<long double, column_count> rebuilt_{};
    mutable std::optional<Geometry> geometry_;
    mutable GeometryKey geometry_key_{};
};
