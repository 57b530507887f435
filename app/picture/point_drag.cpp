// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/point_drag.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/picture/picture_widget.h"
#include "app/picture/text_box.h"
#include "signal/plausibility.h"
#include "timeplot/time_geometry.h"

namespace {

using time_geometry::signal_diagram;
using time_geometry::Support_marker;

long long Squared_distance(QPoint a, QPoint b)
{
    const long long dx = a.x() - b.x();
    const long long dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

QPoint To_qpoint(time_geometry::PixelPoint p) { return {p.x, p.y}; }

// Squared distance from p to the line piece a..b, in px^2.
double Squared_distance_to_piece(QPoint p, QPoint a, QPoint b)
{
    const double abx = b.x() - a.x(), aby = b.y() - a.y();
    const double apx = p.x() - a.x(), apy = p.y() - a.y();
    const double len2 = abx * abx + aby * aby;
    double s = len2 > 0 ? (apx * abx + apy * aby) / len2 : 0;
    s = s < 0 ? 0 : (s > 1 ? 1 : s);
    const double dx = apx - s * abx, dy = apy - s * aby;
    return dx * dx + dy * dy;
}

constexpr int ring_radius = 8;  // px around the centre of a support point's marker

SnapStep Step_of(Qt::KeyboardModifiers modifiers)
{
    return modifiers & Qt::ShiftModifier ? SnapStep::thousandth : SnapStep::hundredth;
}

}  // namespace

PointDrag::PointDrag(PictureWidget* picture, PointDragHost host)
    : QObject(picture), picture_(picture), host_(std::move(host))
{
    setObjectName(QStringLiteral("PointDrag"));
    connect(picture, &PictureWidget::Pressed, this, &PointDrag::Press);
    connect(picture, &PictureWidget::Moved, this, &PointDrag::Move);
    connect(picture, &PictureWidget::Released, this, &PointDrag::Release);
    connect(picture, &PictureWidget::Double_clicked, this, &PointDrag::Double_click);
    // The focus gone, a box or the picture's menu: the release may never come.
    connect(picture, &PictureWidget::Interrupted, this, &PointDrag::End_drag);
    // The keys went to another control: a marked point they no longer reach would mislead.
    connect(picture, &PictureWidget::Focus_lost, this, &PointDrag::Deselect);
    connect(picture, &PictureWidget::Painting, this, [this](QPainter& painter) {
        const QRect ring = Ring_rect();
        if (ring.isNull()) return;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Colour_of(picture_->Shown().display.draw_colour), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(ring).adjusted(1.5, 1.5, -1.5, -1.5));
        painter.restore();
    });
    clock_.start();
}

const SupportTable* PointDrag::Table_for_keys() const
{
    if (!host_.picture_shows_table()) return nullptr;
    const SupportTable& table = host_.table();
    if (table.nstuetz < 2 || Check_plausibility(table).fault != PlausibilityFault::none) return nullptr;
    return &table;
}

QRect PointDrag::Ring_rect() const
{
    const SupportTable* table = Table_for_keys();
    if (selected_ == 0 || table == nullptr || selected_ > table->nstuetz) return {};
    const QPoint centre = To_qpoint(Support_marker(*table, selected_));
    return {centre - QPoint(ring_radius, ring_radius), QSize(2 * ring_radius + 1, 2 * ring_radius + 1)};
}

void PointDrag::Select(int i)
{
    picture_->Update_area(Ring_rect());
    selected_ = i;
    picture_->Update_area(Ring_rect());
}

void PointDrag::Deselect() { Select(0); }

bool PointDrag::Take_focus()
{
    return !Just_rejected() && Leave_edit_and_show_table(true);
}

bool PointDrag::Select_next(bool forward)
{
    const SupportTable* shown = Table_for_keys();
    if (shown == nullptr || Dragging()) return false;
    const int n = shown->nstuetz;
    // Round the table: after the last point comes the first.
    if (selected_ == 0 || selected_ > n) {
        Select(forward ? 1 : n);
    } else {
        Select(forward ? selected_ % n + 1 : (selected_ + n - 2) % n + 1);
    }
    return true;
}

bool PointDrag::Key(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_PageDown || event.key() == Qt::Key_PageUp)
        return Select_next(event.key() == Qt::Key_PageDown);
    if (selected_ == 0) return false;
    const SupportTable* shown = Table_for_keys();
    if (shown == nullptr || selected_ > shown->nstuetz) {
        Deselect();
        return false;
    }
    const int key = event.key();
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // The mouse holds the point: its keys wait for the release.
    if (Dragging()) return arrow || key == Qt::Key_Delete || key == Qt::Key_Insert;
    const SnapStep step = Step_of(event.modifiers());
    const long double size = step == SnapStep::thousandth ? 0.001L : 0.01L;
    SupportTable table = *shown;
    const int i = selected_;
    int select = i;
    bool changed = false;
    if (arrow) {
        const long double dt = key == Qt::Key_Left ? -size : key == Qt::Key_Right ? size : 0.0L;
        const long double du = key == Qt::Key_Down ? -size : key == Qt::Key_Up ? size : 0.0L;
        PointPlace place = Constrain_drag(table, i, table.t[i] + dt, table.u[i] + du, step);
        // The drag snaps both values to the grid; a key moves one and leaves the other as
        // typed, which the point already had, so only the identity with a neighbour is left
        // to refuse.
        (dt == 0 ? place.t : place.u) = dt == 0 ? table.t[i] : table.u[i];
        const auto same_as = [&](int j) {
            return j >= 1 && j <= table.nstuetz && table.t[j] == place.t && table.u[j] == place.u;
        };
        changed = (place.t != table.t[i] || place.u != table.u[i]) && !same_as(i - 1) && !same_as(i + 1);
        if (changed) Move_point(table, i, place);
    } else if (key == Qt::Key_Delete) {
        changed = Delete_point(table, i);
        select = i - 1;
    } else if (key == Qt::Key_Insert) {
        // Midway to the next point, where a double click on the line there would put it.
        changed = i < table.nstuetz &&
                  Insert_point(table, i, (table.t[i] + table.t[i + 1]) / 2,
                               (table.u[i] + table.u[i + 1]) / 2, step);
        select = i + 1;
    } else if (key == Qt::Key_Escape) {
        Deselect();
        return true;
    } else {
        return false;
    }
    if (changed) {
        host_.apply(table);
        Select(select);
    }
    return true;
}

int PointDrag::Point_at(QPoint pos) const
{
    if (!host_.picture_shows_table()) return 0;
    const SupportTable& table = host_.table();
    if (table.nstuetz < 2 || Check_plausibility(table).fault != PlausibilityFault::none) return 0;
    int best = 0;
    long long best_d2 = static_cast<long long>(grab_radius) * grab_radius;
    for (int i = 1; i <= table.nstuetz; ++i) {
        const long long d2 = Squared_distance(pos, To_qpoint(Support_marker(table, i)));
        // Among markers on the same spot the later point wins, as it is drawn on top.
        if (d2 <= best_d2) {
            best = i;
            best_d2 = d2;
        }
    }
    return best;
}

int PointDrag::Segment_at(QPoint pos) const
{
    if (!host_.picture_shows_table()) return 0;
    const SupportTable& table = host_.table();
    if (table.nstuetz < 2 || Check_plausibility(table).fault != PlausibilityFault::none) return 0;
    int best = 0;
    double best_d2 = grab_radius * grab_radius;
    for (int i = 1; i < table.nstuetz; ++i) {
        const double d2 = Squared_distance_to_piece(pos, To_qpoint(Support_marker(table, i)),
                                                    To_qpoint(Support_marker(table, i + 1)));
        if (d2 <= best_d2) {
            best = i;
            best_d2 = d2;
        }
    }
    return best;
}

bool PointDrag::Leave_edit_and_show_table(bool take_focus)
{
    const bool shown = host_.picture_shows_table();
    if (!(take_focus ? host_.focus_picture() : host_.leave_current_edit())) {
        rejected_at_ = now_ms_();
        return false;
    }
    // An accepted entry clears the picture; a picture still shown means nothing was stored.
    if (!shown || host_.picture_shows_table()) return true;
    // A typed value may have been stored that "Rechnen" would refuse: its message, no change.
    if (!host_.check_table()) {
        rejected_at_ = now_ms_();
        return false;
    }
    // Storing a typed value cleared the picture: the diagram the user aims at comes back with
    // what was typed.
    host_.apply(host_.table());
    return true;
}

void PointDrag::Press(const QMouseEvent* event)
{
    if (Dragging()) {
        // Another button during a drag ends it; the press does what it does without one.
        if (event->button() != Qt::LeftButton) End_drag();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    if (Point_at(pos) == 0 || Just_rejected() || !Leave_edit_and_show_table(false)) return;
    const int i = Point_at(pos);
    if (i == 0) return;
    grabbed_ = i;
    before_drag_ = host_.table();
    grab_offset_ = To_qpoint(Support_marker(before_drag_, i)) - pos;
    pending_ = false;
    picture_->setCursor(Qt::ClosedHandCursor);
}

void PointDrag::Move(const QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (Dragging() && !(event->buttons() & Qt::LeftButton)) End_drag();
    if (!Dragging()) {
        if (event->buttons() == Qt::NoButton) Update_cursor(pos);
        return;
    }
    pending_pos_ = pos;
    pending_fine_ = Step_of(event->modifiers()) == SnapStep::thousandth;
    pending_ = true;
    Request_frame();
}

void PointDrag::Request_frame()
{
    // One redraw is queued at a time. It runs once the events queued before it have been
    // delivered, so a burst of moves is drawn once, at its newest position; moves that arrive
    // while it draws only update that position, and the next redraw follows right after.
    if (frame_queued_) return;
    frame_queued_ = true;
    QMetaObject::invokeMethod(this, &PointDrag::Queued_frame, Qt::QueuedConnection);
}

void PointDrag::Queued_frame()
{
    frame_queued_ = false;
    Draw_frame();
}

void PointDrag::Draw_frame()
{
    if (!Dragging() || !pending_) return;
    // A popup opened by a key took the mouse: its release will not come here.
    if (QApplication::activePopupWidget() != nullptr) {
        End_drag();
        return;
    }
    pending_ = false;
    const QPoint at = pending_pos_ + grab_offset_;
    SupportTable table = host_.table();
    // The table may have changed under the drag by a way that did not end it.
    if (grabbed_ > table.nstuetz) {
        End_drag();
        return;
    }
    const PointPlace place =
        Constrain_drag(table, grabbed_, signal_diagram.t_of_x(at.x()),
                       signal_diagram.u_of_y(at.y()),
                       pending_fine_ ? SnapStep::thousandth : SnapStep::hundredth);
    if (place.t != table.t[grabbed_] || place.u != table.u[grabbed_]) {
        Move_point(table, grabbed_, place);
        host_.apply(table);
    }
    emit Frame_drawn();
}

void PointDrag::Release(const QMouseEvent* event)
{
    if (!Dragging() || event->button() != Qt::LeftButton) return;
    // The last position is always drawn, however soon the button is let go.
    Draw_frame();
    const int point = grabbed_;
    const bool click = Same_points(before_drag_, host_.table());
    End_drag();
    // A drag leaves the focus alone: in the function list it keeps its arrow keys.
    if (point == 0 || (!click && !picture_->hasFocus())) return;
    if (!picture_->hasFocus() && !host_.focus_picture()) return;
    Select(point);
}

void PointDrag::End_drag()
{
    if (!Dragging()) return;
    pending_ = false;
    grabbed_ = 0;
    if (!Same_points(before_drag_, host_.table())) host_.commit();
    Update_cursor(picture_->To_client(picture_->mapFromGlobal(QCursor::pos())));
}

void PointDrag::Double_click(const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The press before this grabbed the point: a double click is no drag.
    End_drag();
    const QPoint pos = event->position().toPoint();
    const int point = Point_at(pos);
    const int segment = point == 0 ? Segment_at(pos) : 0;
    const int n = host_.table().nstuetz;
    const bool inner = point > 1 && point < n;
    if (!inner && segment == 0) return;
    if (Just_rejected() || !Leave_edit_and_show_table(false)) return;
    SupportTable table = host_.table();
    if (table.nstuetz != n) return;
    bool changed = false;
    if (inner) {
        changed = Delete_point(table, point);
    } else {
        changed = Insert_point(table, segment, signal_diagram.t_of_x(pos.x()),
                               signal_diagram.u_of_y(pos.y()), Step_of(event->modifiers()));
    }
    if (changed) {
        // The numbers of the points after it have changed.
        Deselect();
        host_.apply(table);
    }
    Update_cursor(pos);
}

bool PointDrag::Just_rejected() const
{
    // The rest of the click (or double click) that brought the box belongs to it: one box.
    return rejected_at_ >= 0 && now_ms_() - rejected_at_ < QApplication::doubleClickInterval();
}

void PointDrag::Update_cursor(QPoint pos)
{
    if (Point_at(pos) != 0) {
        picture_->setCursor(Qt::OpenHandCursor);
    } else if (Segment_at(pos) != 0) {
        picture_->setCursor(Qt::CrossCursor);
    } else {
        picture_->unsetCursor();
    }
}
