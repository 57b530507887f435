// SPDX-License-Identifier: GPL-3.0-or-later
// The picture from the keyboard on the real form, offscreen: pinning the read-out and stepping
// it, the selected support point moved, deleted and inserted by keys, the menu keys and the
// list of keys.
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QToolTip>

#include "app/dialogs/message_box.h"
#include "app/files/pulse_files_menu.h"
#include "app/form/form1.h"
#include "app/form/menu_button.h"
#include "app/form/radio_group.h"
#include "app/picture/key_help.h"
#include "app/picture/picture_overlay.h"
#include "app/picture/pulse_operations.h"
#include "app/picture/point_drag.h"
#include "spectrum/spectrum_geometry.h"
#include "tests/app/expected_picture.h"
#include "tests/app/open_form.h"
#include "tests/table_of.h"
#include "timeplot/time_geometry.h"

namespace {

using time_geometry::even_diagram;
using time_geometry::signal_diagram;

long double Typed(const char* text) { return std::strtold(text, nullptr); }

QPoint Marker(const SupportTable& table, int i)
{
    const auto p = time_geometry::Support_marker(table, i);
    return {p.x, p.y};
}

// Runs open, closing the first popup or modal box it brings up; returns that widget's name
// and, for a box, its text. The popup is closed once it has become the focus window, as a user
// would close it, not after a fixed time: on a busy machine a popup closed before its activation
// is handled gets that activation afterwards, and no window is left active, so that a window
// shortcut such as the Menu key does nothing.
struct Opened {
    QString name;
    QString text;
};
class PopupCloser : public QObject {
public:
    Opened seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* shown = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || shown == nullptr || !seen.name.isNull()) return false;
        if (!shown->isWindow() || (shown->windowType() != Qt::Popup && !shown->isModal())) return false;
        seen.name = shown->objectName().isEmpty() ? QString::fromLatin1(shown->metaObject()->className())
                                                  : shown->objectName();
        if (auto* box = qobject_cast<QMessageBox*>(shown)) seen.text = box->text();
        const auto close_when_focused = [shown](QWindow* focused) {
            if (focused != nullptr && focused == shown->windowHandle())
                QMetaObject::invokeMethod(
                    shown, [shown] { shown->close(); }, Qt::QueuedConnection);
        };
        connect(qApp, &QGuiApplication::focusWindowChanged, shown, close_when_focused);
        close_when_focused(QGuiApplication::focusWindow());
        return false;
    }
};
Opened Close_what_opens(const std::function<void()>& open)
{
    constexpr int busy_machine_ms = 30000;
    PopupCloser closer;
    qApp->installEventFilter(&closer);
    open();
    EXPECT_TRUE(QTest::qWaitFor([&closer] { return !closer.seen.name.isNull(); }, busy_machine_ms));
    qApp->removeEventFilter(&closer);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr &&
                                            QApplication::activeModalWidget() == nullptr; }, busy_machine_ms));
    return closer.seen;
}

class PictureKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Set_message_answerer([this](const MessageRequest& request) {
            boxes.push_back(request);
            return TModalResult::mrOk;
        });
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
        overlay = form->findChild<PictureOverlay*>(QStringLiteral("PictureOverlay"));
        drag = form->findChild<PointDrag*>(QStringLiteral("PointDrag"));
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(drag, nullptr);
    }

    void TearDown() override
    {
        form.reset();
        Set_message_answerer({});
        PulseFilesMenu::Set_file_chooser({});
    }

    QWindow* Window() { return form->windowHandle(); }
    void Move_to(QPoint p)
    {
        QTest::mouseMove(Window(), p);
        QCoreApplication::processEvents();
    }
    void Click(QPoint p) { QTest::mouseClick(Window(), Qt::LeftButton, {}, p); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(Window(), key, modifiers);
    }
    int Pinned_k() const { return overlay->View().Pointed_k(); }
    PictureWidget* Picture() const { return &form->Picture_widget(); }

    std::unique_ptr<TForm1> form;
    PictureOverlay* overlay = nullptr;
    PointDrag* drag = nullptr;
    std::vector<MessageRequest> boxes;
};

// A click pins the frequency; the keys step it, the read-out and the rebuilt pulse follow, the
// mouse elsewhere changes nothing, and Escape gives the read-out back to the mouse.
TEST_F(PictureKeysTest, PinnedFrequencyStepsByKeys)
{
    overlay->rebuild_action->setChecked(true);
    const QPoint on_real_part(spectrum_geometry::x_of_k(400), 100);
    Click(on_real_part);
    ASSERT_TRUE(overlay->Pinned());
    const int k0 = spectrum_geometry::k_of_x(on_real_part.x());
    ASSERT_EQ(Pinned_k(), k0);
    EXPECT_TRUE(Picture()->hasFocus());
    Move_to({300, 300});  // over the time diagrams
    EXPECT_EQ(Pinned_k(), k0);

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int k;
    } steps[] = {{Qt::Key_Right, {}, k0 + 1},
                 {Qt::Key_Right, Qt::ShiftModifier, k0 + 11},
                 {Qt::Key_Left, {}, k0 + 10},
                 {Qt::Key_Left, Qt::ShiftModifier, k0},
                 {Qt::Key_Home, {}, 1},
                 {Qt::Key_Left, {}, 1},
                 {Qt::Key_Left, Qt::ShiftModifier, 1},
                 {Qt::Key_End, {}, n_omega},
                 {Qt::Key_Right, Qt::ShiftModifier, n_omega},
                 {Qt::Key_Left, Qt::ShiftModifier, n_omega - 10}};
    for (const auto& s : steps) {
        Key(s.key, s.modifiers);
        SCOPED_TRACE(s.k);
        ASSERT_EQ(Pinned_k(), s.k);
        const QString f = QString::number(static_cast<double>(Hz_of_omega(Omega_of_k(s.k))), 'f', 4);
        EXPECT_EQ(overlay->View().Readout_lines().value(0), QStringLiteral("f = %1 Hz").arg(f));
        EXPECT_EQ(overlay->Rebuilt().F(), std::fabs(Hz_of_omega(Omega_of_k(s.k))));
    }
    // A new picture (the other scale) keeps the pinned frequency.
    form->RGlinear->Set_item_index(1);
    form->Rglinclick();
    EXPECT_EQ(Pinned_k(), n_omega - 10);
    EXPECT_TRUE(overlay->View().Readout_lines().value(3).contains(QStringLiteral("dB")));

    Key(Qt::Key_Escape);
    EXPECT_FALSE(overlay->Pinned());
    EXPECT_EQ(overlay->View().Time_column(), 300);  // back with the mouse
    EXPECT_TRUE(boxes.empty());
}

// The same for a time in the time diagrams, one sample column a step; Return pins what the
// mouse shows, from a control that leaves the key unused.
TEST_F(PictureKeysTest, PinnedTimeStepsBySampleColumns)
{
    const int first = even_diagram.plot_left();
    const int last = first + even_diagram.plot_width();
    form->CBwahl->setFocus(Qt::OtherFocusReason);
    Move_to({first + 100, 300});
    Key(Qt::Key_Return);
    ASSERT_TRUE(overlay->Pinned());
    EXPECT_TRUE(Picture()->hasFocus());
    Move_to({800, 300});
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int x;
    } steps[] = {{Qt::Key_Left, {}, first + 99}, {Qt::Key_Right, Qt::ShiftModifier, first + 109}, {Qt::Key_End, {}, last}, {Qt::Key_Right, {}, last}, {Qt::Key_Home, {}, first}, {Qt::Key_Left, Qt::ShiftModifier, first}};
    for (const auto& s : steps) {
        Key(s.key, s.modifiers);
        ASSERT_EQ(overlay->View().Time_column(), s.x);
        const QString t = QString::number(static_cast<double>(even_diagram.t_of_sample(s.x - first)), 'f', 4);
        EXPECT_EQ(overlay->View().Readout_lines().value(0), QStringLiteral("t = %1 s").arg(t));
    }
    // A click in a spectrum pins the frequency there instead.
    Click({700, 500});
    EXPECT_EQ(Pinned_k(), spectrum_geometry::k_of_x(700));
}

// Return in an edit stays the edit's (on to the next field) with the mouse over a read-out, and
// a click that pins goes behind the focused edit's check: a rejected text shows its box and
// pins nothing, an accepted one is stored and drawn before the pin.
TEST_F(PictureKeysTest, PinningKeepsTheEditsRules)
{
    Move_to({700, 100});
    form->Et[3]->setFocus(Qt::OtherFocusReason);
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->Eu[3]);
    EXPECT_FALSE(overlay->Pinned());
    qint64 now_ms = 0;
    drag->Use_clock([&now_ms] { return now_ms; });
    form->Eu[2]->setFocus(Qt::OtherFocusReason);
    form->BstuetzendeClick();
    ASSERT_TRUE(form->Picture_shows_table());
    form->Eu[2]->setText(QStringLiteral("abc"));
    Click({700, 100});
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_FALSE(overlay->Pinned());
    EXPECT_EQ(QApplication::focusWidget(), form->Eu[2]);

    form->Eu[2]->setText(QStringLiteral("0,5"));
    now_ms += QApplication::doubleClickInterval();  // the click that brought the box is over
    Click({700, 100});
    EXPECT_EQ(boxes.size(), 1U);
    EXPECT_EQ(form->Table().u[2], Typed("0.5"));
    EXPECT_TRUE(form->Picture_shows_table());
    EXPECT_EQ(form->Picture(), Expected_picture_of(form->Table(), form->Display()));
    EXPECT_TRUE(overlay->Pinned());
    EXPECT_EQ(Pinned_k(), spectrum_geometry::k_of_x(700));
    EXPECT_TRUE(Picture()->hasFocus());
}

// A click selects a point; each arrow key moves it one grid step as a drag would (the value
// the same digits typed in give), each key one step of the undo history.
TEST_F(PictureKeysTest, SelectedPointMovesByKeysAndUndoes)
{
    const SupportTable start = Table_of({-0.5L, -0.2L, 0.3L, 0.6L}, {0, 0.5L, 0.8L, 0});
    form->Apply_picture_change(start);
    Click(Marker(start, 2));
    ASSERT_EQ(drag->Selected(), 2);
    ASSERT_TRUE(Picture()->hasFocus());
    EXPECT_FALSE(overlay->Pinned());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int point;
        const char* t;
        const char* u;
    } steps[] = {{Qt::Key_Right, {}, 2, "-0.19", "0.5"},
                 {Qt::Key_Up, Qt::ShiftModifier, 2, "-0.19", "0.501"},
                 {Qt::Key_Left, Qt::ShiftModifier, 2, "-0.191", "0.501"},
                 {Qt::Key_Down, {}, 2, "-0.191", "0.49"}};
    std::vector<SupportTable> after;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.t);
        Key(s.key, s.modifiers);
        EXPECT_EQ(form->Table().t[s.point], Typed(s.t));
        EXPECT_EQ(form->Table().u[s.point], Typed(s.u));
        EXPECT_EQ(form->Picture(), Expected_picture_of(form->Table(), form->Display()));
        after.push_back(form->Table());
    }
    EXPECT_EQ(form->CBwahl->currentIndex(), -1);
    // The first and last point move in time only.
    Click(Marker(form->Table(), 4));
    ASSERT_EQ(drag->Selected(), 4);
    Key(Qt::Key_Up);
    EXPECT_TRUE(Same_table(form->Table(), after.back()));
    // Undo takes back one key press at a time.
    for (int k = static_cast<int>(after.size()) - 2; k >= -1; --k) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Same_table(form->Table(), k >= 0 ? after[static_cast<std::size_t>(k)] : start)) << k;
    }
    // Escape ends the selection, so do the keys going to another control.
    Click(Marker(start, 3));
    ASSERT_EQ(drag->Selected(), 3);
    Key(Qt::Key_Escape);
    EXPECT_EQ(drag->Selected(), 0);
    Key(Qt::Key_Right);
    EXPECT_TRUE(Same_table(form->Table(), start));
    Click(Marker(start, 3));
    Key(Qt::Key_Tab);
    EXPECT_EQ(drag->Selected(), 0);
    EXPECT_TRUE(boxes.empty());
}

// Insert adds a point midway to the next one, Delete removes the selected one; the ends and a
// full table refuse, and both are steps of the history.
TEST_F(PictureKeysTest, DeleteAndInsertByKeys)
{
    const SupportTable start = Table_of({-0.5L, -0.2L, 0.3L, 0.6L}, {0, 0.5L, 0.8L, 0});
    form->Apply_picture_change(start);
    Click(Marker(start, 2));
    Key(Qt::Key_Insert);
    ASSERT_EQ(form->Table().nstuetz, 5);
    EXPECT_EQ(form->Table().t[3], Typed("0.05"));
    EXPECT_EQ(form->Table().u[3], Typed("0.65"));
    EXPECT_EQ(drag->Selected(), 3);
    Key(Qt::Key_Delete);
    EXPECT_TRUE(Same_table(form->Table(), start));
    EXPECT_EQ(drag->Selected(), 2);
    Key(Qt::Key_Delete);
    EXPECT_EQ(form->Table().nstuetz, 3);
    EXPECT_EQ(form->Table().t[2], start.t[3]);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), start));

    for (const int end : {1, 4}) {
        Click(Marker(start, end));
        ASSERT_EQ(drag->Selected(), end);
        Key(Qt::Key_Delete);
        EXPECT_TRUE(Same_table(form->Table(), start)) << end;
    }
    Key(Qt::Key_Insert);  // after the last point there is none
    EXPECT_TRUE(Same_table(form->Table(), start));

    std::vector<long double> t, u;
    for (int i = 0; i < max_points; ++i) {
        t.push_back(-0.95L + i * 0.1L);
        u.push_back(i == 0 || i == max_points - 1 ? 0 : 0.5L);
    }
    form->Apply_picture_change(Table_of(t, u));
    const SupportTable full = form->Table();
    Click(Marker(full, 5));
    Key(Qt::Key_Insert);
    EXPECT_TRUE(Same_table(form->Table(), full));
    EXPECT_TRUE(boxes.empty());
}

// The Menu key opens the picture's menu from any control, as Shift+F10 does; its entries can be
// chosen by their letters, "Tastenkürzel" among them.
TEST_F(PictureKeysTest, MenuKeyOpensTheMenuAndTheKeyList)
{
    for (QWidget* control : {static_cast<QWidget*>(form->Et[2]), static_cast<QWidget*>(form->CBwahl),
                             static_cast<QWidget*>(form->Bstuetzende)}) {
        control->setFocus(Qt::OtherFocusReason);
        const Opened menu = Close_what_opens([&] { QTest::keyClick(control, Qt::Key_Menu); });
        EXPECT_EQ(menu.name, QStringLiteral("PictureMenu")) << control->objectName().toStdString();
        // The window's focus: the offscreen platform may leave no window active after a popup.
        EXPECT_EQ(form->focusWidget(), control);
    }
    auto* menu = form->findChild<QMenu*>(QStringLiteral("PictureMenu"));
    ASSERT_NE(menu, nullptr);
    QList<QChar> letters;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        const qsizetype amp = action->text().indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << action->text().toStdString();
        const QChar letter = action->text().at(amp + 1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << action->text().toStdString();
        letters << letter;
    }
    const Opened help = Close_what_opens([&] { overlay->key_help_action->trigger(); });
    EXPECT_EQ(help.name, QStringLiteral("TastenkuerzelBox"));
    EXPECT_TRUE(help.text.contains(QStringLiteral("Einfg")));
}

// Every key the window binds is in the list of keys.
TEST_F(PictureKeysTest, KeyListNamesEveryShortcut)
{
    QStringList listed;
    for (const KeyHelpRow& row : Key_help_rows()) listed << row.keys;
    const QString all = listed.join(QStringLiteral(", "));
    std::vector<QKeySequence> bound;
    for (const QShortcut* shortcut : form->findChildren<QShortcut*>()) bound.push_back(shortcut->key());
    for (const QAction* action : form->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) bound.push_back(key);
    }
    ASSERT_GE(bound.size(), 4U);
    for (const QKeySequence& key : bound) {
        const QString text = German_key_text(key);
        EXPECT_TRUE(all.contains(text)) << text.toStdString();
    }
    EXPECT_EQ(German_key_text(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)), QStringLiteral("Strg+Umschalt+Z"));
}

// Without a mouse at all: Shift+Tab reaches the scale switch and the arrow keys switch it, the
// menu has the scale too, F6 takes the picture with a pinned frequency (again: a pinned time),
// Page Down selects a support point, and the arrow keys step the cursor and move the point.
// The read-out, the shaded products and the rebuilt pulse follow the keys.
TEST_F(PictureKeysTest, KeyboardAlonePinsSwitchesTheScaleAndMovesAPoint)
{
    const SupportTable start = Table_of({-0.5L, -0.2L, 0.3L, 0.6L}, {0, 0.5L, 0.8L, 0});
    form->Apply_picture_change(start);
    // Keys as the window system delivers them: to the active window, once it is active again
    // after a menu.
    const auto in_window = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }, 30000));
        QTest::keyClick(QGuiApplication::focusWindow(), key, modifiers);
    };
    form->CBwahl->setFocus(Qt::OtherFocusReason);
    in_window(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), form->RGlinear->Button(0));
    in_window(Qt::Key_Right);
    EXPECT_FALSE(form->Display().linear_scale);
    EXPECT_EQ(form->Picture(), Expected_picture_of(start, form->Display()));
    in_window(Qt::Key_Left);
    EXPECT_TRUE(form->Display().linear_scale);

    // The picture's menu holds the scale as well, and shows which one is chosen.
    auto* menu = form->findChild<QMenu*>(QStringLiteral("PictureMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->actions().contains(overlay->scale_action));
    // Shift+F10, then the entry's letter, once the menu is up; whether it showed a check mark.
    const auto scale_by_menu = [this, &in_window] {
        bool checked = false;
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            QWidget* menu_up = QApplication::activePopupWidget();
            if (menu_up == nullptr) return;
            chooser.stop();
            checked = overlay->scale_action->isChecked();
            QTest::keyClick(menu_up, Qt::Key_L);
        });
        chooser.start(20);
        in_window(Qt::Key_F10, Qt::ShiftModifier);
        return checked;
    };
    EXPECT_FALSE(scale_by_menu());
    EXPECT_FALSE(form->Display().linear_scale);
    EXPECT_EQ(form->RGlinear->ItemIndex(), 1);
    EXPECT_EQ(form->Picture(), Expected_picture_of(start, form->Display()));
    EXPECT_TRUE(scale_by_menu());
    EXPECT_TRUE(form->Display().linear_scale);

    // F6: the frequency pinned in the middle of the grid, with the products and the rebuilt
    // pulse at it; the arrow keys step it.
    overlay->explain_action->setChecked(true);
    overlay->rebuild_action->setChecked(true);
    in_window(Qt::Key_F6);
    ASSERT_TRUE(Picture()->hasFocus());
    ASSERT_TRUE(overlay->Pinned());
    const int k0 = n_omega / 2;
    EXPECT_EQ(Pinned_k(), k0);
    in_window(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(Pinned_k(), k0 + 10);
    const QString f = QString::number(static_cast<double>(Hz_of_omega(Omega_of_k(k0 + 10))), 'f', 4);
    EXPECT_EQ(overlay->View().Readout_lines().value(0), QStringLiteral("f = %1 Hz").arg(f));
    EXPECT_EQ(overlay->Rebuilt().F(), std::fabs(Hz_of_omega(Omega_of_k(k0 + 10))));
    EXPECT_FALSE(overlay->View().Area_boxes()[0].isEmpty());
    EXPECT_FALSE(overlay->View().Area_boxes()[1].isEmpty());

    // F6 again: the time, from the middle column; once more: the frequency left before.
    in_window(Qt::Key_F6);
    const int middle = even_diagram.plot_left() + even_diagram.plot_width() / 2;
    ASSERT_EQ(overlay->View().Time_column(), middle);
    EXPECT_TRUE(overlay->Pinned());
    in_window(Qt::Key_Left);
    EXPECT_EQ(overlay->View().Time_column(), middle - 1);
    const QString t = QString::number(static_cast<double>(even_diagram.t_of_sample(middle - 1 - even_diagram.plot_left())), 'f', 4);
    EXPECT_EQ(overlay->View().Readout_lines().value(0), QStringLiteral("t = %1 s").arg(t));
    in_window(Qt::Key_F6);
    EXPECT_EQ(Pinned_k(), k0 + 10);

    // Page Down and Page Up select the points, round the table; the arrow keys then move the
    // selected point, one step of the history each.
    const struct {
        Qt::Key key;
        int selected;
    } selections[] = {{Qt::Key_PageDown, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 1}, {Qt::Key_PageUp, 4}, {Qt::Key_PageDown, 1}, {Qt::Key_PageDown, 2}};
    for (const auto& s : selections) {
        in_window(s.key);
        ASSERT_EQ(drag->Selected(), s.selected);
    }
    in_window(Qt::Key_Up);
    in_window(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(form->Table().t[2], Typed("-0.199"));
    EXPECT_EQ(form->Table().u[2], Typed("0.51"));
    EXPECT_EQ(form->Picture(), Expected_picture_of(form->Table(), form->Display()));
    EXPECT_EQ(Pinned_k(), k0 + 10);  // the pinned frequency stays over the new picture
    in_window(Qt::Key_Z, Qt::ControlModifier);
    in_window(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Same_table(form->Table(), start));

    // Escape ends the selection, then the pinning; Tab goes on to the panel.
    in_window(Qt::Key_Escape);
    EXPECT_EQ(drag->Selected(), 0);
    EXPECT_TRUE(overlay->Pinned());
    in_window(Qt::Key_Escape);
    EXPECT_FALSE(overlay->Pinned());
    in_window(Qt::Key_Tab);
    EXPECT_FALSE(Picture()->hasFocus());
    EXPECT_TRUE(boxes.empty());
}

// F6 judges the entry being typed first, as a click into the picture does: a rejected text keeps
// the focus and pins nothing; an accepted one is drawn before the pin.
TEST_F(PictureKeysTest, F6JudgesTheEntryFirst)
{
    form->Eu[2]->setFocus(Qt::OtherFocusReason);
    form->Eu[2]->setText(QStringLiteral("abc"));
    Key(Qt::Key_F6);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_FALSE(overlay->Pinned());
    EXPECT_EQ(QApplication::focusWidget(), form->Eu[2]);

    form->Eu[2]->setText(QStringLiteral("0,5"));
    // The key that brought the box is over (the guard against the rest of a click).
    drag->Use_clock([] { return qint64(1) << 40; });
    Key(Qt::Key_F6);
    EXPECT_EQ(boxes.size(), 1U);
    EXPECT_EQ(form->Table().u[2], Typed("0.5"));
    EXPECT_TRUE(form->Picture_shows_table());
    EXPECT_TRUE(overlay->Pinned());
    EXPECT_TRUE(Picture()->hasFocus());
}

// When a box or dialog over the window closes, the window is active again with its focus, so
// that its keys work without a click (Ctrl+O here), also without a window manager.
TEST_F(PictureKeysTest, AfterABoxTheWindowHasItsKeysAgain)
{
    Set_message_answerer({});  // real boxes
    int opened = 0;
    PulseFilesMenu::Set_file_chooser([&opened](QWidget*, bool, const QString&) {
        ++opened;
        return QString();
    });
    const struct {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"the question of Beenden, answered no", [this] { form->BendeClick(); }},
        {"the list of keys (F1)", [this] { Key(Qt::Key_F1); }},
        {"an operation's amount, cancelled", [this] { form->Operations().shift_action->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->Et[2]->setFocus(Qt::OtherFocusReason);
        const Opened box = Close_what_opens(c.open);
        EXPECT_FALSE(box.name.isNull());
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form.get(); }, 30000));
        EXPECT_EQ(QApplication::focusWidget(), form->Et[2]);
        const int before = opened;
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(opened, before + 1);
    }
    EXPECT_TRUE(form->isVisible());
}

// A newcomer finds the menu (open, save, zoom, "Eigenschaften") without the manual: a visible
// button in the panel's free corner opens it, its tool tip and F1 name the ways to it, and the
// picture's tool tip says so where no read-out is shown.
TEST_F(PictureKeysTest, TheMenuIsFoundWithoutTheManual)
{
    auto* button = form->findChild<MenuButton*>(QStringLiteral("Bmenue"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_TRUE(form->PStuetz->contentsRect().contains(button->geometry()));
    for (const QWidget* other : form->PStuetz->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == button || !other->isVisible()) continue;
        EXPECT_FALSE(other->geometry().intersects(button->geometry())) << other->objectName().toStdString();
    }
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(button->toolTip().contains(QStringLiteral("Rechtsklick")));

    auto* menu = form->findChild<QMenu*>(QStringLiteral("PictureMenu"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> entries = menu->actions();
    auto* zoom_menu = form->findChild<QMenu*>(QStringLiteral("FenstergroesseMenu"));
    ASSERT_NE(zoom_menu, nullptr);
    for (const QAction* wanted : {form->Pulse_files().open_action, form->Pulse_files().save_action,
                                  form->Operations().menu->menuAction(), zoom_menu->menuAction()})
        EXPECT_TRUE(entries.contains(wanted)) << wanted->text().toStdString();
    const QPoint on_button = button->mapTo(form.get(), button->rect().center());
    const Opened by_click = Close_what_opens([&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, on_button); });
    EXPECT_EQ(by_click.name, QStringLiteral("PictureMenu"));

    const Opened by_f1 = Close_what_opens([&] { Key(Qt::Key_F1); });
    EXPECT_EQ(by_f1.name, QStringLiteral("TastenkuerzelBox"));
    for (const char* named : {"Rechtsklick", "Umschalt+F10", "Eigenschaften", "F6", "Bild ab"})
        EXPECT_TRUE(by_f1.text.contains(QString::fromUtf8(named))) << named;

    // The picture's tool tip, below the diagrams where nothing is read out; none over a read-out.
    const auto tip_at = [this](QPoint p) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 30000));
        Move_to(p);
        QHelpEvent help(QEvent::ToolTip, p, Picture()->mapToGlobal(p));
        QApplication::sendEvent(Picture(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_TRUE(tip_at({400, 725}).contains(QStringLiteral("Rechtsklick")));
    EXPECT_TRUE(tip_at({700, 100}).isEmpty());
    QToolTip::hideText();
}

}  // namespace
