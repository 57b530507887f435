// SPDX-License-Identifier: GPL-3.0-or-later
// "Aus dem Spektrum aufbauen": the pulse rebuilt from the band -F..F of its spectrum, painted
// thin over U(t), with F and what to look for.
#pragma once

#include <array>

#include <QRegion>
#include <QStringList>

#include "app/picture/shown_picture.h"
#include "timeplot/time_geometry.h"

class QPainter;

class RebuiltPulseView {
public:
    // The picture now shows this (read where it is until the next Set_shown or Clear).
    // Returns the region to repaint.
    QRegion Set_shown(const ShownPicture& shown);
    QRegion Clear();
    // Switched on or off. Returns the region to repaint.
    QRegion Set_enabled(bool on);
    // The band's edge: grid point k (1..n_omega) of the spectrum under the mouse, or 0 for
    // none, which takes the grid's highest frequency. Returns the region to repaint.
    QRegion Set_k(int k);

    bool Shown() const { return enabled_ && shown_ != nullptr; }
    // F in Hz and u_F at the U(t) diagram's sample columns while shown.
    long double F() const { return F_; }
    static constexpr int sample_count = time_geometry::signal_diagram.plot_width() + 1;
    const std::array<long double, sample_count>& Samples() const { return samples_; }
    // The lines printed in the U(t) diagram, and where.
    QStringList Label_lines() const;
    QRect Label_box() const;

    void Paint(QPainter& painter) const;
    // The region it paints in: the U(t) diagram's inside.
    static QRect Area();

private:
    void Compute();

    const ShownPicture* shown_ = nullptr;
    bool enabled_ = false;
    int k_ = -1;          // the grid point computed, -1: none
    int pending_k_ = 0;   // the grid point asked for
    long double F_ = 0.0L;
    std::array<long double, sample_count> samples_{};
    bool has_jump_ = false;
};
