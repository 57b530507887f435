// SPDX-License-Identifier: GPL-3.0-or-later
// The validate-on-exit focus handling on a small probe form, driven through the form's
// QWindow the way real input arrives, with real modal boxes closed by a timer.
#include "app/form/exit_focus.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "app/form/value_edit.h"
#include "tests/flush_events.h"

namespace {

using Log = std::vector<std::string>;

constexpr int edit_count = 6;
constexpr int box_limit = 6;  // stops a ping-pong of boxes

// Six value edits in a column, a combo box and two buttons, in this tab order. An edit
// accepts a number; anything else is reported in a real modal QMessageBox.
class Probe : public QWidget {
public:
    Probe()
    {
        focus = new ExitFocus(this, [this](bool next) { return QWidget::focusNextPrevChild(next); });
        for (int i = 0; i < edit_count; ++i) {
            auto* edit = new ValueEdit(*focus, this);
            edit->setObjectName(QStringLiteral("e%1").arg(i));
            edit->setGeometry(10, 10 + 30 * i, 100, 23);
            edit->setText(QStringLiteral("1"));
            edit->Set_exit_handler([this, i](ValueEdit& ed) { return Exit(i, ed); });
            edit->Set_click_handler([this, i](ValueEdit& ed) {
                log.push_back("click e" + std::to_string(i));
                focus->Select_by_click(&ed);
            });
            edit->installEventFilter(this);
            e[i] = edit;
        }
        combo = new QComboBox(this);
        combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->setGeometry(10, 200, 100, 23);
        connect(combo, &QComboBox::activated, this, [this] { log.push_back("combo"); });
        calc = new QPushButton(QStringLiteral("Calc"), this);
        calc->setGeometry(10, 230, 100, 25);
        connect(calc, &QPushButton::clicked, this, [this] { log.push_back("calc"); });
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setGeometry(120, 230, 100, 25);
        setFixedSize(240, 270);
    }

    bool Exit(int i, ValueEdit& edit)
    {
        log.push_back("exit e" + std::to_string(i));
        bool number = false;
        const double v = edit.text().toDouble(&number);
        if (number || boxes >= box_limit) {
            values[i] = v;
            log.push_back("store e" + std::to_string(i));
            return true;
        }
        ++boxes;
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehler"),
                        QStringLiteral("Keine Zahl: ") + edit.text(), QMessageBox::Ok, this);
        box.exec();
        if (reactivate_early) {
            // As a window manager may do: the form is active again before the re-focus.
            activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == this; }, 30000));
        }
        return false;
    }

    bool focusNextPrevChild(bool next) override { return focus->Focus_next_prev(next); }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) log.push_back("form key");
        QWidget::keyPressEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) focus_ins.push_back(watched->objectName().toStdString());
        return false;
    }

    ExitFocus* focus;
    std::array<ValueEdit*, edit_count> e{};
    std::array<double, edit_count> values{};
    QComboBox* combo;
    QPushButton* calc;
    QPushButton* ok;
    Log log;
    std::vector<std::string> focus_ins;  // object names of edits that received a FocusIn
    int boxes = 0;
    bool reactivate_early = false;
};

enum class Close { ok_click, return_key };

// Closes every QMessageBox once it is shown and holds the focus, from its event loop (exec()
// runs a nested loop inside the handler that opened the box). before_close runs first, with the box up.
class BoxCloser : public QObject {
public:
    BoxCloser() { qApp->installEventFilter(this); }
    ~BoxCloser() override { qApp->removeEventFilter(this); }

    Close mode = Close::ok_click;
    std::function<void()> before_close;
    int shown = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            ++shown;
            // Answered once it holds the focus, as a user answers it, not after a fixed time: on
            // a busy machine a box closed before its activation is handled gets that activation
            // afterwards, and the window's focus goes astray.
            auto answered = std::make_shared<bool>(false);
            const auto close_when_focused = [this, box, answered](QWindow* focused) {
                if (*answered || focused == nullptr || focused != box->windowHandle()) return;
                *answered = true;
                QMetaObject::invokeMethod(
                    box, [this, box] { Close_box(box); }, Qt::QueuedConnection);
            };
            connect(qApp, &QGuiApplication::focusWindowChanged, box, close_when_focused);
            close_when_focused(QGuiApplication::focusWindow());
        }
        return false;
    }

private:
    void Close_box(QMessageBox* box)
    {
        if (before_close) std::exchange(before_close, nullptr)();
        if (mode == Close::return_key) {
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        } else {
            QAbstractButton* button = box->buttons().first();
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(box, button->rect().center()));
        }
    }
};

bool Wait_active(QWidget* w)
{
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 30000);
}

class ExitFocusTest : public ::testing::Test {
public:
    void SetUp() override
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(Wait_active(&form));
        form.e[2]->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), form.e[2]);
        form.log.clear();
        form.focus_ins.clear();
    }

    QWindow* Window() { return form.windowHandle(); }
    QPoint At(QWidget* w) { return w->mapTo(&form, w->rect().center()); }

    // A click through the form's window. As xcb does, activation is requested at the press
    // and arrives later, so a click into an inactive window is handled while it is inactive.
    void Click(QWidget* w)
    {
        Window()->requestActivate();
        QTest::mouseClick(Window(), Qt::LeftButton, {}, At(w));
    }

    // Press now, release while the box (if one opens) is still up.
    void Held_click(QWidget* w)
    {
        const QPoint p = At(w);
        bool released = false;
        closer.before_close = [this, p, &released] {
            QTest::mouseRelease(Window(), Qt::LeftButton, {}, p);
            released = true;
        };
        Window()->requestActivate();
        QTest::mousePress(Window(), Qt::LeftButton, {}, p);
        if (!released) {
            closer.before_close = nullptr;
            QTest::mouseRelease(Window(), Qt::LeftButton, {}, p);
        }
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(QGuiApplication::focusWindow(), key, mods);
    }

    // Another program takes the activation; the form keeps its focus child.
    void Deactivate()
    {
        other.setGeometry(400, 0, 100, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(Wait_active(&other));
    }

    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) QTest::keyClick(QGuiApplication::focusWindow(), *c);
    }

    void Make_invalid(int edit) { form.e[edit]->setText(QStringLiteral("x%1").arg(edit)); }

    BoxCloser closer;
    Probe form;
    QWidget other;
};

struct Move {
    const char* name;
    std::function<void(ExitFocusTest&, Probe&)> run;
};

// The moves away from e2 that must check it first; the target is e3 where there is one.
std::vector<Move> Moves_to_e3()
{
    return {
        {"Tab", [](ExitFocusTest& t, Probe&) { t.Key(Qt::Key_Tab); }},
        {"Enter", [](ExitFocusTest& t, Probe&) { t.Key(Qt::Key_Return); }},
        {"helper", [](ExitFocusTest&, Probe& f) { f.focus->Move_focus(f.e[3]); }},
        {"plain setFocus", [](ExitFocusTest&, Probe& f) { f.e[3]->setFocus(Qt::OtherFocusReason); }},
    };
}

}  // namespace

// Each kind of move runs the exit handler exactly once and lands where it should.
TEST_F(ExitFocusTest, ValidEntryIsStoredOnceForEveryKindOfMove)
{
    struct Case {
        const char* name;
        std::function<void(ExitFocusTest&, Probe&)> run;
        Log log;
        int focus;  // edit index, -1 for the Calc button
    };
    std::vector<Case> cases = {
        {"Backtab", [](ExitFocusTest& t, Probe&) { t.Key(Qt::Key_Backtab, Qt::ShiftModifier); }, {"exit e2", "store e2"}, 1},
        {"click on edit", [](ExitFocusTest& t, Probe& f) { t.Click(f.e[4]); }, {"exit e2", "store e2", "click e4", "exit e4", "store e4", "exit e5", "store e5"}, 4},
        {"click on button", [](ExitFocusTest& t, Probe& f) { t.Click(f.calc); }, {"exit e2", "store e2", "calc"}, -1},
        {"click on focused edit", [](ExitFocusTest& t, Probe& f) { t.Click(f.e[2]); }, {"click e2", "exit e2", "store e2", "exit e3", "store e3"}, 2},
        // The next control after e5 is the combo box: no second exit handler.
        {"click on last edit", [](ExitFocusTest& t, Probe& f) { t.Click(f.e[5]); }, {"exit e2", "store e2", "click e5", "exit e5", "store e5"}, 5},
    };
    for (const Move& m : Moves_to_e3()) cases.push_back({m.name, m.run, {"exit e2", "store e2"}, 3});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        form.e[2]->setText(QStringLiteral("0.25"));
        c.run(*this, form);
        ASSERT_TRUE(Wait_active(&form));
        EXPECT_EQ(form.log, c.log);
        EXPECT_EQ(form.values[2], 0.25);
        QWidget* expected = c.focus < 0 ? static_cast<QWidget*>(form.calc) : form.e[c.focus];
        EXPECT_EQ(QApplication::focusWidget(), expected);
        EXPECT_EQ(closer.shown, 0);
    }
}

TEST_F(ExitFocusTest, ClickIntoInactiveWindowRunsTheSameSequence)
{
    for (int target : {4, 2}) {
        SCOPED_TRACE(target);
        SetUp();
        Deactivate();
        form.log.clear();
        Click(form.e[target]);
        ASSERT_TRUE(Wait_active(&form));
        const Log expected = target == 4 ? Log{"exit e2", "store e2", "click e4", "exit e4",
                                               "store e4", "exit e5", "store e5"}
                                         : Log{"click e2", "exit e2", "store e2", "exit e3",
                                               "store e3"};
        EXPECT_EQ(form.log, expected);
        EXPECT_EQ(QApplication::focusWidget(), form.e[target]);
        EXPECT_EQ(form.e[target]->selectedText(), form.e[target]->text());
    }
}

TEST_F(ExitFocusTest, EnterIsSwallowedAndNoKeyReachesTheForm)
{
    QObject::connect(form.e[2], &QLineEdit::returnPressed, &form,
                     [this] { form.log.push_back("returnPressed"); });
    Key(Qt::Key_Enter);
    EXPECT_EQ(form.log, (Log{"exit e2", "store e2"}));
    EXPECT_EQ(QApplication::focusWidget(), form.e[3]);
}

// Keyboard and programmatic moves select the whole text; a mouse press selects nothing.
TEST_F(ExitFocusTest, FocusInSelectsAllExceptByMouse)
{
    for (const Move& m : Moves_to_e3()) {
        SCOPED_TRACE(m.name);
        SetUp();
        form.e[3]->setText(QStringLiteral("0.5"));
        m.run(*this, form);
        EXPECT_EQ(form.e[3]->selectedText(), QStringLiteral("0.5"));
    }
    SetUp();
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form.e[1]->selectedText(), form.e[1]->text());

    // A programmatic move into an inactive window (a box has just closed) selects too.
    SetUp();
    Deactivate();
    form.focus->Move_focus(form.e[4]);
    form.activateWindow();
    ASSERT_TRUE(Wait_active(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.e[4]);
    EXPECT_EQ(form.e[4]->selectedText(), form.e[4]->text());

    SetUp();
    const QPoint p = At(form.e[4]);
    QTest::mousePress(Window(), Qt::LeftButton, {}, p);
    EXPECT_EQ(QApplication::focusWidget(), form.e[4]);
    EXPECT_FALSE(form.e[4]->hasSelectedText());
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, p);
    EXPECT_EQ(form.e[4]->selectedText(), form.e[4]->text());
}

// An invalid entry gives one box whatever the move, even when the control that would get
// the focus is invalid as well (a ping-pong of exit handlers would show more boxes); the
// focus stays in the edit, its text is kept, and no other exit handler runs.
class RejectedEntryTest : public ExitFocusTest,
                          public ::testing::WithParamInterface<int> {};

TEST_P(RejectedEntryTest, OneBoxAndTheFocusStays)
{
    struct Case {
        const char* name;
        std::function<void(ExitFocusTest&, Probe&)> run;
        bool target_untouched;  // the move was stopped before the target saw any focus
    };
    std::vector<Case> cases = {
        {"Backtab", [](ExitFocusTest& t, Probe&) { t.Key(Qt::Key_Backtab, Qt::ShiftModifier); }, true},
        {"quick click on edit", [](ExitFocusTest& t, Probe& f) { t.Click(f.e[3]); }, true},
        {"held click on edit", [](ExitFocusTest& t, Probe& f) { t.Held_click(f.e[3]); }, true},
        {"click on combo", [](ExitFocusTest& t, Probe& f) { t.Click(f.combo); }, true},
        {"click into inactive window",
         [](ExitFocusTest& t, Probe& f) {
             t.Deactivate();
             t.Click(f.e[3]);
         },
         true},
        {"widget-level click",
         [](ExitFocusTest&, Probe& f) { QTest::mouseClick(f.e[3], Qt::LeftButton); }, false},
    };
    for (const Move& m : Moves_to_e3()) {
        cases.push_back({m.name, m.run, std::string(m.name) != "plain setFocus"});
    }
    const int variant = GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        closer.mode = variant == 1 ? Close::return_key : Close::ok_click;
        form.reactivate_early = variant == 2;
        closer.shown = 0;
        form.boxes = 0;
        for (int i = 0; i < edit_count; ++i) Make_invalid(i);
        c.run(*this, form);
        ASSERT_TRUE(Wait_active(&form));
        ASSERT_TRUE(Flush_events());  // anything queued behind the box runs now
        EXPECT_EQ(closer.shown, 1);
        EXPECT_EQ(form.log, Log{"exit e2"});
        EXPECT_EQ(QApplication::focusWidget(), form.e[2]);
        EXPECT_EQ(form.e[2]->text(), QStringLiteral("x2"));
        EXPECT_EQ(form.e[2]->selectedText(), QStringLiteral("x2"));
        EXPECT_FALSE(form.combo->view()->isVisible());
        if (c.target_untouched) {
            for (const std::string& name : form.focus_ins) EXPECT_EQ(name, "e2");
        }
        form.combo->hidePopup();
    }
}

// 0: box closed by clicking OK; 1: by Return; 2: the form is re-activated before the
// re-focus, as a window manager may arrange.
INSTANTIATE_TEST_SUITE_P(CloseVariants, RejectedEntryTest, ::testing::Values(0, 1, 2));

// A button pressed while the edit holds a rejected entry does not act and is not left
// drawn pressed; once the entry is fixed the value is stored before the button acts.
TEST_F(ExitFocusTest, ButtonActsOnlyAfterTheEntryIsAccepted)
{
    const std::vector<Move> presses = {
        {"quick click", [](ExitFocusTest& t, Probe& f) { t.Click(f.calc); }},
        {"held click", [](ExitFocusTest& t, Probe& f) { t.Held_click(f.calc); }},
        {"click into inactive window",
         [](ExitFocusTest& t, Probe& f) {
             t.Deactivate();
             t.Click(f.calc);
         }},
    };
    for (const Move& m : presses) {
        SCOPED_TRACE(m.name);
        SetUp();
        closer.shown = 0;
        Make_invalid(2);
        m.run(*this, form);
        ASSERT_TRUE(Wait_active(&form));
        ASSERT_TRUE(Flush_events());
        EXPECT_EQ(closer.shown, 1);
        EXPECT_EQ(form.log, Log{"exit e2"});
        EXPECT_FALSE(form.calc->isDown());
        EXPECT_EQ(QApplication::focusWidget(), form.e[2]);

        form.log.clear();
        Type("0.75");
        m.run(*this, form);
        ASSERT_TRUE(Wait_active(&form));
        EXPECT_EQ(form.log, (Log{"exit e2", "store e2", "calc"}));
        EXPECT_EQ(form.values[2], 0.75);
        EXPECT_EQ(closer.shown, 1);
    }
}

// Losing the activation is no move: neither an unrelated box nor another program runs the
// exit handler, even with an invalid entry.
TEST_F(ExitFocusTest, DeactivationRunsNoExitHandler)
{
    Make_invalid(2);
    QTimer::singleShot(0, &form, [this] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Info"), QStringLiteral("Hallo"),
                        QMessageBox::Ok, &form);
        box.exec();
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return closer.shown == 1; }, 30000));
    ASSERT_TRUE(Flush_events());
    Deactivate();
    form.activateWindow();
    ASSERT_TRUE(Wait_active(&form));
    EXPECT_TRUE(form.log.empty());
    EXPECT_EQ(QApplication::focusWidget(), form.e[2]);
    EXPECT_EQ(form.e[2]->text(), QStringLiteral("x2"));
}

// The wheel belongs to the focused control: over the combo box while an edit holds the focus
// it neither judges the entry nor changes the item; over the focused combo box it does.
TEST_F(ExitFocusTest, WheelOverUnfocusedComboDoesNothing)
{
    const auto wheel = [this] {
        const QPoint p = form.combo->rect().center();
        QWheelEvent ev(p, form.combo->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.combo, &ev);
    };
    for (const char* text : {"x2", "0.5"}) {
        SCOPED_TRACE(text);
        form.e[2]->setText(QString::fromLatin1(text));
        form.log.clear();
        wheel();
        EXPECT_EQ(closer.shown, 0);
        EXPECT_EQ(form.combo->currentIndex(), 0);
        EXPECT_TRUE(form.log.empty());
        EXPECT_EQ(QApplication::focusWidget(), form.e[2]);
    }

    form.focus->Move_focus(form.combo);
    ASSERT_EQ(QApplication::focusWidget(), form.combo);
    form.log.clear();
    wheel();
    EXPECT_EQ(form.combo->currentIndex(), 1);
}

TEST_F(ExitFocusTest, LeaveCurrentEditJudgesInPlace)
{
    Make_invalid(2);
    EXPECT_FALSE(form.focus->Leave_current_edit());
    ASSERT_TRUE(Wait_active(&form));
    EXPECT_EQ(closer.shown, 1);
    EXPECT_EQ(QApplication::focusWidget(), form.e[2]);

    form.e[2]->setText(QStringLiteral("-0.5"));
    form.log.clear();
    EXPECT_TRUE(form.focus->Leave_current_edit());
    EXPECT_EQ(form.log, (Log{"exit e2", "store e2"}));
    EXPECT_EQ(QApplication::focusWidget(), form.e[2]);
}

// Qt moves the focus off an edit that is being disabled; that is no entry to judge.
TEST_F(ExitFocusTest, DisablingTheFocusedEditJudgesNothing)
{
    Make_invalid(2);
    form.e[2]->setEnabled(false);
    ASSERT_TRUE(Flush_events());
    EXPECT_EQ(closer.shown, 0);
    EXPECT_TRUE(form.log.empty());
    EXPECT_NE(QApplication::focusWidget(), form.e[2]);
}

// Focus moves made while an exit handler runs judge no other edit.
TEST_F(ExitFocusTest, MovesInsideAnExitHandlerAreNotJudged)
{
    form.e[2]->Set_exit_handler([this](ValueEdit&) {
        form.log.push_back("exit e2");
        form.focus->Move_focus(form.e[4]);
        form.e[5]->setFocus(Qt::OtherFocusReason);
        return false;
    });
    Make_invalid(4);
    Make_invalid(5);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(Wait_active(&form));
    EXPECT_EQ(form.log, Log{"exit e2"});
    EXPECT_EQ(closer.shown, 0);
    EXPECT_EQ(QApplication::focusWidget(), form.e[2]);
}
