// SPDX-License-Identifier: GPL-3.0-or-later
// What the mouse over the picture shows on top of it: cursors, markers on the curves and a
// read-out box, and on request the products whose areas are Re U(f) and Im U(f). Only state
// and painting; the window's events reach it through PictureOverlay.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QStringList>

#include "app/picture/box_placement.h"
#include "app/picture/shown_picture.h"
#include "canvas/colours.h"
#include "canvas/picture.h"
#include "timeplot/time_geometry.h"

class QPainter;

// The part of the client area the overlay may paint in: the picture right of the panel.
inline constexpr QRect overlay_area = picture_area;

class OverlayView {
public:
    OverlayView();

    // The picture now shows this (read where it is, which must stay until the next Set_shown or
    // Clear). Hides the overlay.
    void Set_shown(const ShownPicture& shown);
    // Nothing is shown (the picture was cleared). Returns the region to repaint.
    QRegion Clear();

    // The mouse is at client pixel p: returns the region to repaint (what was covered and
    // what is covered now). Outside the diagrams the overlay hides.
    QRegion Point_at(QPoint p);
    // The mouse left the picture. Returns the region to repaint.
    QRegion Hide();

    // Where the cursor stands: grid point k (spectrum) or column time_x (time diagrams), and
    // the point the read-out box was placed by. A reading with neither shows nothing.
    struct Reading {
        int k = 0;
        int time_x = -1;
        QPoint anchor{-1, -1};
    };
    Reading Current() const;
    // Shows reading on the picture shown now, its box placed by the anchor as the mouse would.
    // Returns the region to repaint.
    QRegion Show(const Reading& reading);
    // Moves the cursor shown by steps grid points or sample columns, or to_end to the first
    // (steps < 0) or last one; it stops at the ends. Returns the region to repaint.
    QRegion Step(int steps, bool to_end = false);
    // Shows or hides the products under the even and odd part. Returns the region to repaint.
    QRegion Set_explaining(bool on);

    // Controls lying over the picture: the read-out box keeps clear of them where it can.
    void Set_obstacles(const QList<QRect>& obstacles) { obstacles_ = obstacles; }

    // Paints the overlay (nothing when hidden).
    void Paint(QPainter& painter) const;

    // What is shown: grid point 1..n_omega under the spectrum cursor (0: none), column of the
    // time cursor (-1: none), the read-out box (empty: none) and its lines.
    int Pointed_k() const { return mode_ == Mode::spectrum ? k_ : 0; }
    int Time_column() const { return mode_ == Mode::time ? time_x_ : -1; }
    QRect Readout_box() const { return mode_ == Mode::hidden ? QRect() : box_; }
    QStringList Readout_lines() const { return mode_ == Mode::hidden ? QStringList() : lines_; }
    // Net areas printed in the even and odd diagram while explaining (V s).
    long double Shown_re_area() const { return area_re_; }
    long double Shown_im_area() const { return area_im_; }
    // Their boxes, [0] in the even diagram and [1] in the odd one: where and what they print.
    const std::array<QRect, 2>& Area_boxes() const { return area_boxes_; }
    QStringList Area_box_lines(bool real) const;
    // The legend of the explanation in the U(t) diagram, shown with the products: what pairs
    // with what and what the two tints mean. Empty while it is not shown.
    QRect Legend_box() const { return Explaining_now() ? legend_box_ : QRect(); }
    static QStringList Legend_lines();

    // The region the overlay covers now.
    QRegion Covered() const;

private:
    enum class Mode { hidden,
                      spectrum,
                      time };

    // Shows the cursor at grid point k or column x (clamped), the box placed by anchor_.
    void Show_k(int k);
    void Show_time_x(int x);
    void Build_spectrum_readout();
    void Build_time_readout();
    void Place_box(int cursor_x, int mouse_y, const QRect& area);
    void Paint_products(QPainter& painter) const;
    bool Explaining_now() const { return explaining_ && mode_ == Mode::spectrum; }
    QRect Place_legend() const;
    // What a box over area hides in the picture shown, made on first use for each area.
    const CoverMap& Cover_of(const QRect& area) const;

    const ShownPicture* shown_ = nullptr;  // null while nothing is shown
    // U_g and U_u at the sample times of the part diagrams' columns.
    static constexpr int sample_count = time_geometry::even_diagram.plot_width() + 1;
    std::array<long double, sample_count> even_samples_{};
    std::array<long double, sample_count> odd_samples_{};

    Mode mode_ = Mode::hidden;
    bool explaining_ = false;
    int k_ = 0;
    int time_x_ = -1;
    long double t_ = 0.0L;
    QPoint anchor_{-1, -1};  // where the read-out shown was asked for
    QRect box_;
    QStringList lines_;
    QList<QRect> obstacles_;
    long double area_re_ = 0.0L;
    long double area_im_ = 0.0L;
    int area_k_ = 0;  // grid point of the areas above
    std::array<QRect, 2> area_boxes_;
    QRect legend_box_;                                        // placed off the U(t) curve of the table shown, while explaining
    mutable std::vector<std::pair<QRect, CoverMap>> covers_;  // of the picture shown
};
