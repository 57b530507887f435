// SPDX-License-Identifier: GPL-3.0-or-later
// Shaping the pulse in the U(t) diagram: drag a support point, double-click to insert or delete
// one, or select one and move, delete or insert with keys.
#pragma once

#include <functional>
#include <utility>

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

#include "signal/drag_rules.h"
#include "signal/support_table.h"

class PictureWidget;
class QKeyEvent;
class QMouseEvent;

// What the drag needs from the form.
struct PointDragHost {
    // The table as the form holds it.
    std::function<const SupportTable&()> table;
    // True while the picture shows that table (drawn by the redraw cycle, not cleared since).
    std::function<bool()> picture_shows_table;
    // The "leave the current edit" check of the buttons, run as the focus leaves a focused
    // edit for the picture (the keys then reach the picture): false when the edit's text was
    // rejected (its box has been shown). With no edit focused, the focus stays where it is.
    std::function<bool()> leave_current_edit;
    // Gives the picture the keyboard focus, the focused edit's check first: false when that
    // rejected its text.
    std::function<bool()> focus_picture;
    // The plausibility check of "Rechnen" on the table: false when it failed (its box has been
    // shown).
    std::function<bool()> check_table;
    // A user change of the table: store it, clear the function list's item, run the redraw
    // cycle (rows, edits, all diagrams), and record it in the undo history unless it is a
    // frame of a drag.
    std::function<void(const SupportTable&)> apply;
    // The drag's frames are over: the table now is one step of the undo history.
    std::function<void()> commit;
};

// Attaches to the picture widget's mouse. A press within grab_radius px of a support-point marker grabs the
// point, moves drag it (snapped and kept plausible by Constrain_drag; Shift for the finer grid),
// the release drops it. Moves are coalesced: a redraw starts as soon as the last one has ended
// and always shows the newest position. A double click on an inner point deletes it, on the polyline between two points
// inserts one. One drag, insert or delete is one step of the undo history. Every change first
// passes the "leave the current edit" check and the plausibility check. A drag also ends where
// its button can no longer end it: on a press of another button, a move without the button, a
// popup or box opening, the window losing the focus, or End_drag.
//
// A click on a point (a press and release that moves nothing), or a drag while the picture
// holds the keyboard focus, selects the point: it is marked with a ring and the picture holds
// the focus, so that the keys reach it. The arrow keys move it by one step of the grid (with
// Shift the finer one) under the rules of a drag, Delete deletes it, Insert inserts a point
// midway to the next one; each key that changes the table is one step of the undo history.
// Escape, or the focus going to another control, ends the selection. Page Down and Page Up
// select a point without the mouse.
class PointDrag : public QObject {
    Q_OBJECT
public:
    static constexpr int grab_radius = 5;

    // Attaches to picture, which owns this object.
    PointDrag(PictureWidget* picture, PointDragHost host);

    // The support point (1..nstuetz) whose marker is nearest to pos within grab_radius, or 0;
    // 0 also when the picture does not show a plausible table.
    int Point_at(QPoint pos) const;
    // The segment i (points i and i + 1) whose line passes nearest to pos within grab_radius,
    // or 0.
    int Segment_at(QPoint pos) const;

    bool Dragging() const { return grabbed_ > 0; }
    // The selected point (1..nstuetz), 0 when none.
    int Selected() const { return selected_; }
    void Deselect();
    // Selects the next support point (forward) or the one before, from the first (or last) when
    // none is selected, round the table; for the keyboard, where no click can select one.
    // False while the picture shows no table the keys may change, or a drag is under way.
    bool Select_next(bool forward);
    // Page Down and Page Up select the next and the previous point (Select_next). The keys of
    // the selected point; true when the key was used (a key that cannot move the
    // point any further is used all the same).
    bool Key(const QKeyEvent& event);
    // Gives the picture the keyboard focus for a click into it: false when the focused edit's
    // check (or the plausibility check of a value it stored) refused, or a click just before
    // brought a box. A picture the check cleared is drawn again.
    bool Take_focus();
    // The table when the point being dragged was grabbed (while Dragging).
    const SupportTable& Table_at_grab() const { return before_drag_; }
    // Ends a drag under way where the point is now (committed if it moved); the form calls it
    // before it changes the table by other means. Nothing when no drag is under way.
    void End_drag();
    // True while a redraw of the newest position is scheduled but not yet drawn.
    bool Frame_pending() const { return frame_queued_; }
    // Replaces the clock of the guard after a rejected text (monotonic, in ms), so a test can
    // let the double-click time pass without waiting for it.
    void Use_clock(std::function<qint64()> now_ms) { now_ms_ = std::move(now_ms); }

signals:
    // A drag frame has been drawn (the picture shows the newest position).
    void Frame_drawn();

private:
    void Press(const QMouseEvent* event);
    void Move(const QMouseEvent* event);
    void Release(const QMouseEvent* event);
    void Double_click(const QMouseEvent* event);
    // Runs the edit check (with take_focus, moving the focus to the picture); true when the
    // picture afterwards shows what it showed before, redrawn if the check stored a typed
    // value, which then passed the plausibility check.
    bool Leave_edit_and_show_table(bool take_focus);
    void Select(int i);
    // The ring around the selected point's marker, where the picture shows it.
    QRect Ring_rect() const;
    // The table the keys may change: shown in the picture and plausible; null otherwise.
    const SupportTable* Table_for_keys() const;
    // True within a double-click time after the edit check rejected a text.
    bool Just_rejected() const;
    // Queues a redraw at the newest position unless one is queued already.
    void Request_frame();
    void Queued_frame();
    void Draw_frame();
    void Update_cursor(QPoint pos);

    PictureWidget* picture_;
    PointDragHost host_;
    int grabbed_ = 0;     // point being dragged, 0 when none
    int selected_ = 0;    // point the keys act on, 0 when none
    QPoint grab_offset_;  // marker centre minus the press position
    SupportTable before_drag_;
    QPoint pending_pos_;  // newest pointer position not yet drawn
    bool pending_fine_ = false;
    bool pending_ = false;
    bool frame_queued_ = false;  // a redraw is queued and has not run yet
    QElapsedTimer clock_;
    std::function<qint64()> now_ms_ = [this] { return clock_.elapsed(); };
    qint64 rejected_at_ = -1;  // now_ms_ when the edit check last rejected a text, -1 never
};
