// SPDX-License-Identifier: GPL-3.0-or-later
// Shaping the pulse with the mouse in the real form, offscreen: drags, inserts, deletes, undo
// and redo, the edit check, and the picture that follows.
#include "app/picture/point_drag.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/form1.h"
#include "app/form/radio_group.h"
#include "app/form/value_edit.h"
#include "app/picture/picture_overlay.h"
#include "canvas/canvas.h"
#include "canvas/picture.h"
#include "signal/number_text.h"
#include "signal/plausibility.h"
#include "spectrum/spectrum_diagrams.h"
#include "tests/app/expected_picture.h"
#include "tests/app/open_form.h"
#include "tests/flush_events.h"
#include "tests/table_of.h"
#include "timeplot/time_diagrams.h"
#include "timeplot/time_geometry.h"

namespace {

using time_geometry::signal_diagram;

long double Typed(const char* text) { return std::strtold(text, nullptr); }

QPoint Pixel_of(long double t, long double u)
{
    return {signal_diagram.x_of_t(t), signal_diagram.y_of_u(u)};
}

QPoint Marker(const SupportTable& table, int i)
{
    const auto p = time_geometry::Support_marker(table, i);
    return {p.x, p.y};
}

class PointDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Set_message_answerer([this](const MessageRequest& request) {
            boxes.push_back(request);
            return answer;
        });
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
        drag = form->findChild<PointDrag*>(QStringLiteral("PointDrag"));
        ASSERT_NE(drag, nullptr);
        QObject::connect(drag, &PointDrag::Frame_drawn, [this] { ++frames; });
    }

    void TearDown() override
    {
        form.reset();
        Set_message_answerer({});
    }

    QWindow* Window() { return form->windowHandle(); }

    // A table as if picked: stored and drawn.
    void Show(const SupportTable& table) { form->Apply_picture_change(table); }

    // Lets what the events so far queued happen, the redraw they scheduled included, so a test
    // can see that nothing more comes of them.
    void Settle()
    {
        ASSERT_TRUE(Flush_events());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !drag->Frame_pending(); }, 30000));
        ASSERT_TRUE(Flush_events());
    }

    void Press(QPoint p) { QTest::mousePress(Window(), Qt::LeftButton, {}, p); }
    void Move_to(QPoint p) { QTest::mouseMove(Window(), p); }
    void Release(QPoint p) { QTest::mouseRelease(Window(), Qt::LeftButton, {}, p); }
    void Drag(QPoint from, QPoint to, int steps = 8)
    {
        Press(from);
        for (int s = 1; s <= steps; ++s) Move_to(from + (to - from) * s / steps);
        Release(to);
    }
    void Double_click(QPoint p) { QTest::mouseDClick(Window(), Qt::LeftButton, {}, p); }
    void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(Window(), key, modifiers);
    }

    void Expect_picture_of_table()
    {
        EXPECT_TRUE(form->Picture_shows_table());
        EXPECT_EQ(form->Picture(), Expected_picture_of(form->Table(), form->Display()));
    }

    // Picks predefined function index + 1 as the list does.
    void Pick(int index)
    {
        form->CBwahl->setCurrentIndex(index);
        form->CBchange();
    }

    // Grabs point i, moves it toward (t, u) and waits until that frame is drawn; the button
    // stays down. Returns the table of that frame.
    SupportTable Grab_and_move(int i, long double t, long double u)
    {
        Press(Marker(form->Table(), i));
        EXPECT_TRUE(drag->Dragging());
        const SupportTable grabbed = form->Table();
        Move_to(Pixel_of(t, u));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Same_table(form->Table(), grabbed); }, 30000));
        return form->Table();
    }

    std::unique_ptr<TForm1> form;
    PointDrag* drag = nullptr;
    std::vector<MessageRequest> boxes;
    TModalResult answer = TModalResult::mrOk;
    int frames = 0;
};

// A drag moves the point in steps the edits and the picture follow; the result is the table
// the same numbers typed in give, bit for bit, and its picture is a fresh drawing of it.
TEST_F(PointDragTest, EditsAndPictureFollowTheDrag)
{
    Show(Table_of({-0.5L, -0.2L, 0.3L, 0.6L}, {0, 0.5L, 0.8L, 0}));
    form->CBwahl->setCurrentIndex(3);
    const QPoint start = Marker(form->Table(), 2);
    Press(start);
    ASSERT_TRUE(drag->Dragging());
    // Each move, once its frame is drawn, shows in the row's edits.
    const struct {
        long double t, u;
        const char *t_text, *u_text;
    } path[] = {{-0.3L, 0.5L, "-0.30000", "+0.50000"},
                {-0.1L, 0.2L, "-0.10000", "+0.20000"},
                {0.1L, -0.4L, "+0.10000", "-0.40000"}};
    for (const auto& p : path) {
        Move_to(Pixel_of(p.t, p.u));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Et[2]->text() == p.t_text; }, 30000));
        EXPECT_EQ(form->Eu[2]->text(), QString::fromLatin1(p.u_text));
        Expect_picture_of_table();
    }
    Release(Pixel_of(0.1L, -0.4L));
    EXPECT_FALSE(drag->Dragging());
    EXPECT_EQ(form->CBwahl->currentIndex(), -1);
    EXPECT_TRUE(boxes.empty());
    const SupportTable typed = Table_of({-0.5L, Typed("0.1"), 0.3L, 0.6L}, {0, Typed("-0.4"), 0.8L, 0});
    EXPECT_TRUE(Same_table(form->Table(), typed));
    EXPECT_EQ(form->Picture(), Expected_picture_of(typed, form->Display()));
    // Past a neighbour the point stops at its time (a vertical edge).
    Drag(Marker(form->Table(), 2), Pixel_of(0.9L, 0.1L));
    EXPECT_EQ(form->Table().t[2], 0.3L);
    EXPECT_EQ(form->Table().u[2], Typed("0.1"));
    Expect_picture_of_table();
}

TEST_F(PointDragTest, EndsMoveInTimeOnlyAndTheLastPositionIsDrawn)
{
    Show(Table_of({-0.5L, 0.0L, 0.5L}, {0, 1, 0}));
    // Straight to the release with no frame in between: the release draws the last position.
    Press(Marker(form->Table(), 3));
    Move_to(Pixel_of(0.8L, 0.7L));
    Release(Pixel_of(0.8L, 0.7L));
    EXPECT_EQ(form->Table().t[3], Typed("0.8"));
    EXPECT_EQ(form->Table().u[3], 0.0L);
    Expect_picture_of_table();
}

// Moves that arrive while a frame is being drawn give exactly one more frame, as soon as that
// one ends, at the newest of them; no timer is waited for.
TEST_F(PointDragTest, MovesDuringARedrawGiveOneMoreFrameAtTheNewest)
{
    Show(Table_of({-0.5L, 0.0L, 0.5L}, {0, 1, 0}));
    Press(Marker(form->Table(), 2));
    frames = 0;
    const auto move_event = [this](long double t) {
        const QPoint p = Pixel_of(t, 0.5L);
        return new QMouseEvent(QEvent::MouseMove, p, form->mapToGlobal(p), Qt::NoButton,
                               Qt::LeftButton, {});
    };
    // While the first frame draws, a burst of moves comes in.
    const auto burst = QObject::connect(drag, &PointDrag::Frame_drawn, [&] {
        if (frames != 1) return;
        for (int k = 1; k <= 12; ++k) QCoreApplication::postEvent(&form->Picture_widget(), move_event(k * 0.02L));
    });
    QCoreApplication::postEvent(&form->Picture_widget(), move_event(-0.2L));
    // Everything queued is delivered: the move, the burst, the frames they ask for.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QObject::disconnect(burst);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(form->Table().t[2], Typed("0.24"));
    Release(Pixel_of(0.24L, 0.5L));
    Expect_picture_of_table();
}

// Many moves queued at once are drawn as one frame, of the last of them.
TEST_F(PointDragTest, QueuedMovesCoalesceIntoOneFrame)
{
    Show(Table_of({-0.5L, 0.0L, 0.5L}, {0, 1, 0}));
    Press(Marker(form->Table(), 2));
    frames = 0;
    for (int k = 1; k <= 40; ++k) {
        const QPoint p = Pixel_of(-0.4L + k * 0.01L, 0.5L);
        QCoreApplication::postEvent(&form->Picture_widget(), new QMouseEvent(QEvent::MouseMove, p, form->mapToGlobal(p),
                                                                Qt::NoButton, Qt::LeftButton, {}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames > 0; }, 30000));
    Settle();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(form->Table().t[2], Typed("0"));
    Release(Pixel_of(0.0L, 0.5L));
    Expect_picture_of_table();
}

TEST_F(PointDragTest, CursorShowsWhatCanBeGrabbed)
{
    Show(Table_of({-0.5L, 0.0L, 0.5L}, {0, 1, 0}));
    Move_to(Marker(form->Table(), 2) + QPoint(3, -3));
    EXPECT_EQ(form->Picture_widget().cursor().shape(), Qt::OpenHandCursor);
    Move_to(Pixel_of(-0.8L, -0.8L));
    EXPECT_EQ(form->Picture_widget().cursor().shape(), Qt::ArrowCursor);
    Move_to(Pixel_of(-0.25L, 0.5L));
    EXPECT_EQ(form->Picture_widget().cursor().shape(), Qt::CrossCursor);
    Press(Marker(form->Table(), 2));
    EXPECT_EQ(form->Picture_widget().cursor().shape(), Qt::ClosedHandCursor);
    Release(Marker(form->Table(), 2));
    // A press farther than 5 px from every marker grabs nothing.
    Press(Marker(form->Table(), 2) + QPoint(6, 0));
    EXPECT_FALSE(drag->Dragging());
    Release(Marker(form->Table(), 2) + QPoint(6, 0));
}

TEST_F(PointDragTest, InsertAndDeleteAtTheLimits)
{
    std::vector<long double> t, u;
    for (int i = 0; i < max_points; ++i) {
        t.push_back(-0.95L + i * 0.1L);
        u.push_back(i == 0 || i == max_points - 1 ? 0 : (i % 2 ? 0.5L : -0.5L));
    }
    Show(Table_of(t, u));
    const SupportTable full = form->Table();
    // Twenty points: no insert.
    const QPoint mid = (Marker(full, 5) + Marker(full, 6)) / 2;
    Double_click(mid);
    EXPECT_EQ(form->Table().nstuetz, max_points);
    // Delete point 5: 19 points, the rows move up, the count edit follows.
    Double_click(Marker(full, 5));
    ASSERT_EQ(form->Table().nstuetz, 19);
    EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("  19"));
    EXPECT_EQ(form->Table().t[5], full.t[6]);
    EXPECT_FALSE(form->Et[20]->isEnabled());
    EXPECT_EQ(form->CBwahl->currentIndex(), -1);
    Expect_picture_of_table();
    // Insert between the new points 4 and 5, snapped: 20 again.
    Double_click(Pixel_of(-0.6L, 0.5L));
    ASSERT_EQ(form->Table().nstuetz, max_points);
    EXPECT_EQ(form->Table().t[5], Typed("-0.6"));
    EXPECT_EQ(form->Table().u[5], Typed("0.5"));
    EXPECT_TRUE(form->Et[20]->isEnabled());
    Expect_picture_of_table();

    // Two points left: the ends cannot be deleted.
    Show(Table_of({-0.5L, 0.0L, 0.5L}, {0, 0.8L, 0}));
    Double_click(Marker(form->Table(), 2));
    ASSERT_EQ(form->Table().nstuetz, 2);
    Double_click(Marker(form->Table(), 1));
    Double_click(Marker(form->Table(), 2));
    EXPECT_EQ(form->Table().nstuetz, 2);
    EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("  2"));
    EXPECT_FALSE(form->Et[3]->isEnabled());
    Expect_picture_of_table();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PointDragTest, UndoAndRedoOneStepPerDrag)
{
    const SupportTable start = Table_of({-0.5L, 0.0L, 0.5L}, {0, 1, 0});
    Show(start);
    Drag(Marker(start, 2), Pixel_of(0.2L, 0.3L), 12);
    const SupportTable dragged = form->Table();
    ASSERT_FALSE(Same_table(dragged, start));
    Double_click(Pixel_of(0.35L, 0.15L));
    const SupportTable inserted = form->Table();
    ASSERT_EQ(inserted.nstuetz, 4);

    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), dragged));
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), start));
    EXPECT_EQ(form->Et[2]->text(), QStringLiteral("+0.000"));
    Expect_picture_of_table();
    // Further back is the function the window started with, its item shown again.
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->CBwahl->currentIndex(), 0);
    Keys(Qt::Key_Z, Qt::ControlModifier);  // nothing left
    EXPECT_EQ(form->CBwahl->currentIndex(), 0);
    Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Same_table(form->Table(), start));
    Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Same_table(form->Table(), dragged));
    Keys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), inserted));
    EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("  4"));
    Expect_picture_of_table();

    // Picking a function is one more step of the same history: it can be undone, and it drops
    // the steps that could have been redone.
    Keys(Qt::Key_Z, Qt::ControlModifier);
    form->CBwahl->setCurrentIndex(4);
    form->CBchange();
    const SupportTable picked = form->Table();
    Keys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), picked));
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), dragged));
    EXPECT_EQ(form->CBwahl->currentIndex(), -1);
    Keys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), picked));
    EXPECT_EQ(form->CBwahl->currentIndex(), 4);
    EXPECT_TRUE(boxes.empty());
}

// A drag goes behind the check of the focused edit: a rejected text shows its box once and
// nothing changes; an accepted one is stored and drawn before the point is grabbed.
TEST_F(PointDragTest, RejectedTextStopsTheDragWithOneBox)
{
    const SupportTable start = Table_of({-0.5L, 0.0L, 0.5L}, {0, 1, 0});
    Show(start);
    const QImage before = form->Picture();
    qint64 now_ms = 0;
    drag->Use_clock([&now_ms] { return now_ms; });
    form->Eu[3]->setFocus(Qt::OtherFocusReason);
    form->Eu[3]->setText(QStringLiteral("abc"));
    Drag(Marker(start, 2), Pixel_of(0.2L, 0.3L));
    ASSERT_EQ(boxes.size(), 1U);
    now_ms += QApplication::doubleClickInterval();
    Double_click(Marker(start, 2));
    ASSERT_EQ(boxes.size(), 2U);  // one for the drag, one for the double click
    EXPECT_EQ(boxes[0].type, TMsgDlgType::mtError);
    EXPECT_FALSE(drag->Dragging());
    EXPECT_TRUE(Same_table(form->Table(), start));
    EXPECT_EQ(form->Picture(), before);
    EXPECT_EQ(form->Eu[3]->text(), QStringLiteral("abc"));
    EXPECT_EQ(form->focusWidget(), form->Eu[3]);

    // Fixed text: stored, drawn, and the drag goes ahead.
    form->Eu[3]->setText(QStringLiteral("0,0"));
    now_ms += QApplication::doubleClickInterval();
    Drag(Marker(form->Table(), 2), Pixel_of(0.2L, 0.3L));
    EXPECT_EQ(boxes.size(), 2U);
    EXPECT_EQ(form->Eu[3]->text(), QStringLiteral("+0.000"));
    EXPECT_EQ(form->Table().t[2], Typed("0.2"));
    EXPECT_EQ(form->Table().u[2], Typed("0.3"));
    Expect_picture_of_table();
}

// Nothing to grab where the picture does not show the table: cleared after a typed entry,
// or drawn from a table that "Rechnen" would refuse.
TEST_F(PointDragTest, NothingToGrabWithoutAPlausiblePicture)
{
    SupportTable bad = Table_of({-0.5L, 0.0L, 0.5L}, {0, 1, 0.5L});
    Show(bad);
    Drag(Marker(bad, 2), Pixel_of(0.2L, 0.3L));
    EXPECT_TRUE(Same_table(form->Table(), bad));
    form->Clear_picture();
    Show(Table_of({-0.5L, 0.0L, 0.5L}, {0, 1, 0}));
    form->Clear_picture();
    Drag(Marker(form->Table(), 2), Pixel_of(0.2L, 0.3L));
    EXPECT_EQ(form->Table().t[2], 0.0L);
    EXPECT_TRUE(boxes.empty());
}

// A shaped pulse is not lost to the function list: the Down arrow or a wheel turn over the list
// (which keeps the focus and shows no item after a drag) loads a function, and Ctrl+Z brings
// the shaped pulse back, then the picked function with its item.
TEST_F(PointDragTest, UndoBringsTheShapedPulseBackAfterTheList)
{
    for (const char* how : {"Down", "wheel"}) {
        SCOPED_TRACE(how);
        Pick(4);
        const SupportTable pulse5 = form->Table();
        form->CBwahl->setFocus(Qt::OtherFocusReason);
        Drag(Marker(pulse5, 3), Pixel_of(0.2L, 0.6L));
        const SupportTable shaped = form->Table();
        ASSERT_FALSE(Same_table(shaped, pulse5));
        ASSERT_EQ(form->CBwahl->currentIndex(), -1);
        ASSERT_EQ(form->focusWidget(), form->CBwahl);
        if (std::string_view(how) == "Down") {
            Keys(Qt::Key_Down, {});
        } else {
            const QPoint at = form->CBwahl->rect().center();
            QWheelEvent wheel(at, form->CBwahl->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                              {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(form->CBwahl, &wheel);
        }
        SupportTable pulse1;
        Load_signal(pulse1, 0);
        ASSERT_TRUE(Same_table(form->Table(), pulse1));

        Keys(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Same_table(form->Table(), shaped));
        EXPECT_EQ(form->CBwahl->currentIndex(), -1);
        Expect_picture_of_table();
        Keys(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Same_table(form->Table(), pulse5));
        EXPECT_EQ(form->CBwahl->currentIndex(), 4);
        Expect_picture_of_table();
        Keys(Qt::Key_Y, Qt::ControlModifier);
        Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(Same_table(form->Table(), pulse1));
        EXPECT_EQ(form->CBwahl->currentIndex(), 0);
        Expect_picture_of_table();
    }
    EXPECT_TRUE(boxes.empty());
}

// Typed values, the count and the reset are steps of the same history; a table "Rechnen"
// would refuse comes back with a cleared picture and no box. An edit with typing of its own
// keeps Ctrl+Z for that.
TEST_F(PointDragTest, OneHistoryForEveryChangeOfTheTable)
{
    Pick(4);
    const SupportTable pulse5 = form->Table();
    form->Eu[2]->setFocus(Qt::OtherFocusReason);
    form->Eu[2]->selectAll();
    QTest::keyClicks(form->Eu[2], QStringLiteral("0.3"));
    Keys(Qt::Key_Z, Qt::ControlModifier);  // the edit's own typing goes first
    EXPECT_TRUE(Same_table(form->Table(), pulse5));
    QTest::keyClicks(form->Eu[2], QStringLiteral("0.3"));
    Keys(Qt::Key_Tab, {});
    const SupportTable typed = form->Table();
    ASSERT_EQ(typed.u[2], Typed("0.3"));
    form->Enstuetz->setFocus(Qt::OtherFocusReason);
    form->Enstuetz->setText(QStringLiteral("3"));
    form->Enstuetz->setModified(true);
    ASSERT_TRUE(form->Int_exit(static_cast<ValueEdit*>(form->Enstuetz)));
    const SupportTable three = form->Table();
    ASSERT_EQ(three.nstuetz, 3);
    answer = TModalResult::mrYes;
    form->BstuetzresetClick();
    ASSERT_EQ(form->Table().nstuetz, 0);
    ASSERT_EQ(form->focusWidget(), form->Et[1]);

    const struct {
        const SupportTable& table;
        int item;
        bool drawn;
    } back[] = {{three, -1, false}, {typed, -1, true}, {pulse5, 4, true}};
    for (const auto& step : back) {
        Keys(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Same_table(form->Table(), step.table));
        EXPECT_EQ(form->CBwahl->currentIndex(), step.item);
        EXPECT_EQ(form->Enstuetz->text().trimmed().toInt(), step.table.nstuetz);
        if (step.drawn) {
            Expect_picture_of_table();
        } else {
            EXPECT_FALSE(form->Picture_shows_table());
        }
    }
    Keys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), typed));
    EXPECT_EQ(boxes.size(), 1U);  // the reset's question
}

// One drag is one change: the previous spectrum after it (and during it) is that of the table
// when the point was grabbed, also for a second drag right after the first.
TEST_F(PointDragTest, PreviousSpectrumOfADragIsTheTableAtTheGrab)
{
    auto* overlay = form->findChild<PictureOverlay*>(QStringLiteral("PictureOverlay"));
    ASSERT_NE(overlay, nullptr);
    overlay->previous_action->setChecked(true);
    const SupportTable start = Table_of({-0.5L, -0.2L, 0.3L, 0.6L}, {0, 0.5L, 0.8L, 0});
    Show(start);
    const auto expected = [&](const SupportTable& previous) {
        const SupportTable now = form->Table();
        PreviousSpectrum ghost;
        ghost.enabled = true;
        ghost.Note_table(previous);
        ghost.Note_table(now);
        Spectrum spectrum;
        QImage image = New_picture_image(form->Display());
        Canvas canvas(image);
        Paint_background(canvas, form->Display(), client_width, client_height);
        Draw_time_signal(canvas, now, form->Display());
        Compute_spectrum(now, form->Display().linear_scale, spectrum);
        ghost.Draw(canvas, spectrum, form->Display());
        Draw_spectrum_diagrams(canvas, spectrum, form->Display());
        return image;
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const SupportTable grabbed = form->Table();
        Grab_and_move(2, -0.1L, 0.2L + round * 0.1L);
        Move_to(Pixel_of(0.1L, -0.4L + round * 0.1L));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Table().t[2] == Typed("0.1"); }, 30000));
        EXPECT_EQ(form->Picture(), expected(grabbed));
        Release(Pixel_of(0.1L, -0.4L + round * 0.1L));
        EXPECT_EQ(form->Picture(), expected(grabbed));
        // The second drag follows the first with no other picture in between.
        if (round == 1) continue;
        // Drawn again (the scale switch twice): still the table at the grab.
        form->RGlinear->Set_item_index(1);
        form->Rglinclick();
        form->RGlinear->Set_item_index(0);
        form->Rglinclick();
        EXPECT_EQ(form->Picture(), expected(grabbed));
    }
}

// A press on a point while an edit holds a valid value that "Rechnen" would refuse: the value
// is stored, the plausibility check's message shows once, and nothing is dragged.
TEST_F(PointDragTest, ImplausibleTypedValueStopsThePressWithTheCheckMessage)
{
    const SupportTable start = Table_of({-0.5L, 0.0L, 0.5L}, {0, 1, 0});
    Show(start);
    form->Eu[3]->setFocus(Qt::OtherFocusReason);
    form->Eu[3]->setText(QStringLiteral("0.5"));
    Drag(Marker(start, 2), Pixel_of(0.2L, 0.3L));
    EXPECT_FALSE(drag->Dragging());
    EXPECT_EQ(form->Table().u[3], Typed("0.5"));
    EXPECT_EQ(form->Table().t[2], 0.0L);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(boxes[0].text.toStdString(), Check_plausibility(form->Table()).message);
    EXPECT_FALSE(form->Picture_shows_table());
}

// A drag ends when another button is pressed during it (here the right one, whose context
// menu is closed with Escape): the moves after it, with the left button still down, move
// nothing, and the drag so far is one step of the history.
TEST_F(PointDragTest, SecondButtonEndsTheDrag)
{
    const SupportTable start = Table_of({-0.6L, -0.3L, 0.0L, 0.3L, 0.6L}, {0, 0.5L, 0.8L, 0.2L, 0});
    Show(start);
    const SupportTable moved = Grab_and_move(3, 0.1L, 0.4L);
    QTimer closer;
    int menus = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menus;
            QTest::keyClick(popup, Qt::Key_Escape);
        }
    });
    closer.start(20);
    QTest::mousePress(Window(), Qt::RightButton, {}, Pixel_of(0.1L, 0.4L));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus > 0 && QApplication::activePopupWidget() == nullptr; }, 30000));
    QTest::mouseRelease(Window(), Qt::RightButton, {}, Pixel_of(0.1L, 0.4L));
    closer.stop();
    EXPECT_FALSE(drag->Dragging());
    Move_to(Pixel_of(-0.1L, -0.5L));
    Settle();
    EXPECT_TRUE(Same_table(form->Table(), moved));
    Pick(9);  // three points: a stray move must not reach row 3 of the old table
    Move_to(Pixel_of(0.3L, 0.5L));
    Settle();
    Release(Pixel_of(0.3L, 0.5L));
    SupportTable pulse10;
    Load_signal(pulse10, 9);
    EXPECT_TRUE(Same_table(form->Table(), pulse10));
    Expect_picture_of_table();
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), moved));
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), start));
}

// A box over the window or the picture's menu by its key takes the mouse: the drag ends where
// the point is, as one step, and the moves after it change nothing.
TEST_F(PointDragTest, BoxOrMenuKeyEndsTheDrag)
{
    const SupportTable start = Table_of({-0.6L, -0.3L, 0.0L, 0.3L, 0.6L}, {0, 0.5L, 0.8L, 0.2L, 0});
    const struct {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"Shift+F10",
         [this] {
             QTimer closer;
             QObject::connect(&closer, &QTimer::timeout, [] {
                 if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
             });
             closer.start(20);
             QTest::keyClick(form->Et[2], Qt::Key_F10, Qt::ShiftModifier);
         }},
        {"window-modal box",
         [this] {
             auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("MIRAFELD"),
                                         QStringLiteral("Box"), QMessageBox::Ok, form.get());
             box->setAttribute(Qt::WA_DeleteOnClose);
             box->open();
             ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }, 30000));
             box->close();
             ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show(start);
        const SupportTable moved = Grab_and_move(3, 0.1L, 0.4L);
        c.open();
        EXPECT_FALSE(drag->Dragging());
        Move_to(Pixel_of(-0.1L, -0.5L));
        Settle();
        Release(Pixel_of(-0.1L, -0.5L));
        EXPECT_TRUE(Same_table(form->Table(), moved));
        Keys(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Same_table(form->Table(), start));
    }
}

// Every change of the table under a drag ends it first; the moves after it leave the new
// table alone, and the drag so far is a step of its own before the change.
TEST_F(PointDragTest, TableChangeUnderADragEndsIt)
{
    const SupportTable start = Table_of({-0.6L, -0.3L, 0.0L, 0.3L, 0.6L}, {0, 0.5L, 0.8L, 0.2L, 0});
    const struct {
        const char* what;
        std::function<void()> change;
        bool back_to_moved;  // one Ctrl+Z after the change gives the moved table
    } cases[] = {
        {"function", [this] { Pick(9); }, true},
        {"count",
         [this] {
             form->Enstuetz->setText(QStringLiteral("3"));
             form->Enstuetz->setModified(true);
             form->Int_exit(static_cast<ValueEdit*>(form->Enstuetz));
         },
         true},
        {"reset",
         [this] {
             answer = TModalResult::mrYes;
             form->BstuetzresetClick();
         },
         true},
        {"undo", [this] { Keys(Qt::Key_Z, Qt::ControlModifier); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show(start);
        const SupportTable moved = Grab_and_move(4, 0.2L, 0.6L);
        c.change();
        EXPECT_FALSE(drag->Dragging());
        const SupportTable changed = form->Table();
        for (int k = 0; k < 4; ++k) Move_to(Pixel_of(0.5L - k * 0.3L, -0.5L + k * 0.2L));
        Settle();
        Release(Pixel_of(-0.4L, 0.1L));
        EXPECT_TRUE(Same_table(form->Table(), changed));
        if (c.back_to_moved) {
            Keys(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_TRUE(Same_table(form->Table(), moved));
        } else {
            EXPECT_TRUE(Same_table(changed, start));
        }
        answer = TModalResult::mrOk;
    }
}

// The window destroyed in the middle of an action: what ends with it (the drag ends when the
// window loses its activation on the way out) must not reach the form's table, history or
// cache once they are gone. The sanitizer build reports any such use of freed memory.
TEST_F(PointDragTest, WindowDestroyedInTheMiddleOfAnAction)
{
    const SupportTable start = Table_of({-0.6L, -0.3L, 0.0L, 0.3L, 0.6L}, {0, 0.5L, 0.8L, 0.2L, 0});
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"point held and moved", [&] { Grab_and_move(3, 0.1L, -0.5L); }},
        {"point held", [&] { Press(Marker(form->Table(), 3)); }},
        {"value typed, not confirmed",
         [&] {
             form->Eu[2]->setFocus(Qt::OtherFocusReason);
             QTest::keyClicks(form->Eu[2], QStringLiteral("0.3"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
        drag = form->findChild<PointDrag*>(QStringLiteral("PointDrag"));
        Show(start);
        c.act();
        form.reset();
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
