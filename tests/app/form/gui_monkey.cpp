// SPDX-License-Identifier: GPL-3.0-or-later
// The real window driven by seeded random clicks and keys, as a careless user would, with its
// real message boxes answered the same way. After every event it checks:
// - at most one message box is open;
// - the picture is blank (background only) or exactly a fresh drawing of the current table in
//   the current display state;
// - no drag of a support point goes on once its button is up or another button was pressed
//   during it (the monkey holds the left button on a point now and then, moves, presses the
//   right one, lets go);
// - nothing was written into the working folder (a temporary one) but the snapshots the
//   monkey asked for by answering the snapshot question with "Ja".
// A broken invariant (or a sanitizer report) ends the run with the seed and the last events.
//   gui_monkey [--seed N] [--events N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/form/form1.h"
#include "app/form/radio_group.h"
#include "app/picture/point_drag.h"
#include "canvas/canvas.h"
#include "canvas/picture.h"
#include "spectrum/spectrum.h"
#include "spectrum/spectrum_diagrams.h"
#include "timeplot/time_diagrams.h"
#include "timeplot/time_geometry.h"
#include "tests/offscreen_screen.h"
#include "tests/table_of.h"

namespace {

const QRegularExpression snapshot_name(QStringLiteral("^MIRAFELD[0-9][0-9]\\.BMP$"));

// The picture the redraw cycle draws for table in display, and the cleared picture.
// At the picture's resolution for the screen and zoom (image pixels per client pixel).
QImage Fresh_picture(const SupportTable& table, const DisplayState& display, bool blank, double scale)
{
    SupportTable copy = table;
    QImage image = New_picture_image(display, scale);
    Canvas canvas(image);
    canvas.Set_scale(scale);
    Paint_background(canvas, display, client_width, client_height);
    if (!blank) {
        Spectrum spectrum;
        Draw_time_signal(canvas, copy, display);
        Draw_spectrum(canvas, copy, display, spectrum);
    }
    return image;
}

bool Same_display(const DisplayState& a, const DisplayState& b)
{
    return a.white_background == b.white_background && a.draw_colour == b.draw_colour &&
           a.linear_scale == b.linear_scale;
}

QString Short(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char('|'));
    return text.size() > 60 ? text.left(60) + QStringLiteral("...") : text;
}

// What a box says, for the summary: the kind of entry error, or the start of its text.
QString Kind_of(const QString& text)
{
    if (text.contains(QStringLiteral("liegt ausserhalb"))) return QStringLiteral("Eingabe ausserhalb des Wertebereiches");
    if (text.contains(QStringLiteral("unzulässige Zeichen"))) return QStringLiteral("Eingabe mit unzulässigen Zeichen");
    if (text.contains(QStringLiteral("keine zulässige Zahl"))) return QStringLiteral("Eingabe ist keine zulässige Zahl");
    return Short(text).left(48);
}

class Monkey : public QObject {
public:
    Monkey(TForm1& form, unsigned seed, int events, QEventLoop& loop)
        : form_(form), seed_(seed), events_(events), loop_(loop), rng_(seed), drag_(form.findChild<PointDrag*>(QStringLiteral("PointDrag")))
    {
    }

    // Runs the events from the event loop (a box's own loop included); false on a broken
    // invariant, which has been reported.
    bool Run()
    {
        QTimer::singleShot(0, this, [this] { Step(); });
        loop_.exec();
        if (!failed_) Report();
        return !failed_;
    }

private:
    int Random(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Random(100) < percent; }

    void Note(const QString& what)
    {
        last_.push_back(QStringLiteral("#%1 %2").arg(done_).arg(what).toStdString());
        if (last_.size() > 25) last_.pop_front();
    }

    void Fail(const std::string& invariant)
    {
        failed_ = true;
        std::fprintf(stderr, "gui_monkey: INVARIANT BROKEN after %d events: %s\n", done_,
                     invariant.c_str());
        std::fprintf(stderr, "  rerun: gui_monkey --seed %u --events %d\n  last events:\n", seed_, events_);
        for (const std::string& e : last_) std::fprintf(stderr, "    %s\n", e.c_str());
        std::fflush(stderr);
        // Boxes may be open in nested loops: leave at once.
        std::_Exit(1);
    }

    // One event per call, from a zero timer. Qt Test handles pending events while it sends
    // one, so a call can come while an action is still under way: it acts only on a box or
    // list that action opened (answering boxes that way), and otherwise waits its turn.
    void Step()
    {
        Check_invariants();
        QWidget* top = QApplication::activeModalWidget();
        if (top == nullptr) top = QApplication::activePopupWidget();
        QWidget* target = top != nullptr ? top : &form_;
        if (targets_.contains(target)) {
            QTimer::singleShot(5, this, [this] { Step(); });
            return;
        }
        if (done_ >= events_ && top == nullptr && targets_.isEmpty()) {
            loop_.quit();
            return;
        }
        QTimer::singleShot(0, this, [this] { Step(); });
        ++done_;
        targets_.push_back(target);
        Act();
        targets_.removeLast();
    }

    void Act()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Answer(box);
        } else if (QApplication::activeModalWidget() != nullptr) {
            Note(QStringLiteral("unknown modal window: Escape"));
            QTest::keyClick(QApplication::activeModalWidget()->windowHandle(), Qt::Key_Escape);
        } else if (QWidget* popup = QApplication::activePopupWidget()) {
            Use_popup(popup);
        } else {
            if (!form_.isVisible()) {
                // "Beenden" closed the window: the user starts again where it was.
                Note(QStringLiteral("window closed: shown again"));
                ++reopened_;
                form_.show();
            }
            if (QApplication::activeWindow() != &form_) {
                form_.activateWindow();
                (void)QTest::qWaitForWindowActive(&form_, 1000);
            }
            if (holding_)
                Drag_step();
            else if (Chance(6))
                Grab_point();
            else if (Chance(55))
                Click_somewhere();
            else
                Press_key(form_.windowHandle());
        }
    }

    void Click_at(QWidget* w, QPoint at, const QString& what)
    {
        Note(QStringLiteral("click %1 at (%2,%3)").arg(what).arg(at.x()).arg(at.y()));
        ++clicks_;
        QWindow* window = w->window()->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, w->mapTo(w->window(), at));
    }

    QPoint Random_point(const QWidget* w) { return {Random(w->width()), Random(w->height())}; }

    void Click_somewhere()
    {
        const int r = Random(100);
        QWidget* target = nullptr;
        if (r < 35) {
            target = Random(2) == 0 ? form_.Et[1 + Random(max_points)] : form_.Eu[1 + Random(max_points)];
        } else if (r < 40) {
            target = form_.Enstuetz;
        } else if (r < 60) {
            QPushButton* buttons[] = {form_.Bstuetzreset, form_.Bhintergrund, form_.Bstuetzende,
                                      form_.Bdruck, form_.Bende};
            target = buttons[Random(5)];
        } else if (r < 70) {
            target = form_.CBwahl;
        } else if (r < 78) {
            target = form_.PStuetz;  // labels and the space between controls
        } else if (r < 88) {
            QRadioButton* radio = form_.RGlinear->Button(Random(2));
            // The indicator sits at the left edge.
            Click_at(radio, {Random(12), Random(radio->height())}, radio->objectName() + " " + radio->text());
            return;
        } else {
            target = &form_;
        }
        const QString name = target->objectName().isEmpty() ? QStringLiteral("?") : target->objectName();
        Click_at(target, Random_point(target), name);
    }

    void Press_key(QWindow* window)
    {
        ++keys_;
        const int r = Random(100);
        QString what;
        if (r < 30) {
            const char c = static_cast<char>('0' + Random(10));
            what = QString(QLatin1Char(c));
            Note(QStringLiteral("key ") + what);
            QTest::keyClick(window, c);
        } else if (r < 42) {
            const char chars[] = {',', '-', '.', '+', 'e', 'E', '$', 'x', ' '};
            const char c = chars[Random(sizeof chars)];
            what = QString(QLatin1Char(c));
            Note(QStringLiteral("key ") + what);
            QTest::keyClick(window, c);
        } else if (r < 50) {
            const char c = static_cast<char>('a' + Random(26));
            what = QString(QLatin1Char(c));
            Note(QStringLiteral("key ") + what);
            QTest::keyClick(window, c);
        } else {
            const struct {
                Qt::Key key;
                Qt::KeyboardModifiers modifiers;
                const char* name;
                int weight;
            } keys[] = {
                {Qt::Key_Tab, {}, "Tab", 12},
                {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab", 5},
                {Qt::Key_Return, {}, "Return", 12},
                {Qt::Key_Enter, Qt::KeypadModifier, "Enter", 2},
                {Qt::Key_Escape, {}, "Escape", 5},
                {Qt::Key_Backspace, {}, "Backspace", 5},
                {Qt::Key_Delete, {}, "Delete", 2},
                {Qt::Key_Left, {}, "Left", 1},
                {Qt::Key_Right, {}, "Right", 1},
                {Qt::Key_Home, {}, "Home", 1},
                {Qt::Key_End, {}, "End", 1},
                {Qt::Key_Up, {}, "Up", 1},
                {Qt::Key_Down, {}, "Down", 1},
                {Qt::Key_Space, {}, "Space", 1},
                // The picture's keys: a pinned reading, a selected point, its menu.
                {Qt::Key_Insert, {}, "Insert", 1},
                {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left", 1},
                {Qt::Key_Up, Qt::ShiftModifier, "Shift+Up", 1},
                {Qt::Key_Menu, {}, "Menu", 1},
                // The window's zoom.
                {Qt::Key_Plus, Qt::ControlModifier, "Ctrl++", 1},
                {Qt::Key_Minus, Qt::ControlModifier, "Ctrl+-", 1},
            };
            int total = 0;
            for (const auto& k : keys) total += k.weight;
            int pick = Random(total);
            for (const auto& k : keys) {
                if (pick < k.weight) {
                    what = QString::fromLatin1(k.name);
                    Note(QStringLiteral("key ") + what);
                    QTest::keyClick(window, k.key, k.modifiers);
                    break;
                }
                pick -= k.weight;
            }
        }
    }

    // Holds the left button down on a support point of the picture (if it shows one).
    void Grab_point()
    {
        const SupportTable& table = form_.Table();
        if (!form_.Picture_shows_table() || table.nstuetz < 2) return Click_somewhere();
        const int i = 1 + Random(table.nstuetz);
        const auto p = time_geometry::Support_marker(table, i);
        Note(QStringLiteral("press on point %1 at (%2,%3)").arg(i).arg(p.x).arg(p.y));
        ++clicks_;
        holding_ = true;
        second_button_ = false;
        QTest::mousePress(form_.windowHandle(), Qt::LeftButton, {}, QPoint(p.x, p.y));
    }

    // With the left button held: a move over the time diagram, a right click (its context
    // menu is then used like any popup), a key, or letting go.
    void Drag_step()
    {
        const int r = Random(100);
        const QPoint at(time_geometry::signal_diagram.x_of_t(Random(201) / 100.0L - 1),
                        time_geometry::signal_diagram.y_of_u(Random(201) / 100.0L - 1));
        if (r < 60) {
            Note(QStringLiteral("move with the button held to (%1,%2)").arg(at.x()).arg(at.y()));
            QTest::mouseMove(form_.windowHandle(), at);
        } else if (r < 72) {
            Note(QStringLiteral("right click during the drag at (%1,%2)").arg(at.x()).arg(at.y()));
            ++clicks_;
            second_button_ = true;
            QTest::mousePress(form_.windowHandle(), Qt::RightButton, {}, at);
            QTest::mouseRelease(form_.windowHandle(), Qt::RightButton, {}, at);
        } else if (r < 80) {
            Press_key(form_.windowHandle());
        } else {
            Note(QStringLiteral("release the button at (%1,%2)").arg(at.x()).arg(at.y()));
            holding_ = false;
            QTest::mouseRelease(form_.windowHandle(), Qt::LeftButton, {}, at);
        }
    }

    void Use_popup(QWidget* popup)
    {
        QAbstractItemView* view = form_.CBwahl->view();
        if (Chance(40) && view->isVisible()) {
            // The list ignores a release right after it opened; a user is slower than that.
            QTest::qWait(QApplication::doubleClickInterval() + 20);
            Click_at(view->viewport(), Random_point(view->viewport()), QStringLiteral("function list"));
            return;
        }
        const struct {
            Qt::Key key;
            const char* name;
        } keys[] = {{Qt::Key_Down, "Down"}, {Qt::Key_Up, "Up"}, {Qt::Key_Return, "Return"}, {Qt::Key_Escape, "Escape"}, {Qt::Key_End, "End"}, {Qt::Key_Tab, "Tab"}};
        const auto& k = keys[Random(6)];
        Note(QStringLiteral("key %1 in the function list").arg(QString::fromLatin1(k.name)));
        ++keys_;
        QTest::keyClick(popup->windowHandle(), k.key);
    }

    void Answer(QMessageBox* box)
    {
        if (!seen_boxes_.contains(box)) {
            seen_boxes_.insert(box, true);
            ++boxes_[(box->windowTitle() + QStringLiteral(": ") + Kind_of(box->text())).toStdString()];
            const bool snapshot_question = box->text().startsWith(QStringLiteral("Möchten Sie die aktuelle Bildschirm"));
            connect(box, &QDialog::finished, this, [this, box, snapshot_question] {
                if (snapshot_question && box->clickedButton() != nullptr &&
                    box->clickedButton()->text() == QStringLiteral("&Ja"))
                    ++snapshots_asked_;
            });
            connect(box, &QObject::destroyed, this, [this, box] { seen_boxes_.remove(box); });
            Note(QStringLiteral("box \"%1: %2\"").arg(box->windowTitle(), Short(box->text())));
        }
        if (QApplication::activeWindow() != box) {
            box->activateWindow();
            (void)QTest::qWaitForWindowActive(box, 1000);
        }
        const int r = Random(100);
        QWindow* window = box->windowHandle();
        if (r < 40) {
            const QList<QAbstractButton*> buttons = box->buttons();
            QAbstractButton* b = buttons[Random(static_cast<int>(buttons.size()))];
            Click_at(b, b->rect().center(), QStringLiteral("box button ") + b->text());
        } else if (r < 55) {
            Note(QStringLiteral("key Return in the box"));
            QTest::keyClick(window, Qt::Key_Return);
        } else if (r < 67) {
            Note(QStringLiteral("key Escape in the box"));
            QTest::keyClick(window, Qt::Key_Escape);
        } else if (r < 77) {
            const bool yes = Chance(50);
            Note(QStringLiteral("key Alt+%1 in the box").arg(yes ? "J" : "N"));
            QTest::keyClick(window, yes ? Qt::Key_J : Qt::Key_N, Qt::AltModifier);
        } else if (r < 83) {
            Note(QStringLiteral("key Space in the box"));
            QTest::keyClick(window, Qt::Key_Space);
        } else {
            Press_key(window);  // a stray key, or Tab between the buttons
        }
    }

    void Check_invariants()
    {
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible()) ++open;
        }
        if (open > 1) Fail(std::to_string(open) + " message boxes are open at once");
        if (drag_ != nullptr && drag_->Dragging() && (!holding_ || second_button_))
            Fail("a point is dragged with no button held, or after a second button");
        Check_picture();
        Check_folder();
    }

    void Check_picture()
    {
        const QImage& picture = form_.Picture();
        if (picture == checked_picture_ && Same_table(form_.Table(), checked_table_) &&
            Same_display(form_.Display(), checked_display_))
            return;
        checked_picture_ = picture.copy();
        checked_table_ = form_.Table();
        checked_display_ = form_.Display();
        const double scale = form_.Picture_widget().Screen_scale();
        const auto fresh = [&](bool blank) {
            QImage image = Fresh_picture(checked_table_, checked_display_, blank, scale);
            image.setDevicePixelRatio(picture.devicePixelRatio());
            return image;
        };
        if (picture == fresh(true)) {
            ++blank_pictures_;
        } else if (picture == fresh(false)) {
            ++drawn_pictures_;
        } else {
            picture.save(QDir::temp().filePath(QStringLiteral("gui_monkey_picture.png")));
            Fail("the picture is neither blank nor a fresh drawing of the table (saved as " +
                 QDir::temp().filePath(QStringLiteral("gui_monkey_picture.png")).toStdString() + ")");
        }
    }

    void Check_folder()
    {
        const QStringList entries = QDir::current().entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QStringList now;
        for (const QString& name : entries) {
            if (!snapshot_name.match(name).hasMatch()) {
                Fail("the program wrote \"" + name.toStdString() + "\" into its working folder");
            }
            now << name;
            if (!snapshot_files_.contains(name)) ++snapshots_written_;
        }
        snapshot_files_ = now;
        if (snapshots_written_ > snapshots_asked_) {
            Fail(std::to_string(snapshots_written_) + " snapshots written but only " +
                 std::to_string(snapshots_asked_) + " asked for");
        }
        // Snapshots are 3-5 MB: remove them once the command is over.
        if (QApplication::activeModalWidget() == nullptr) {
            for (const QString& name : now) QDir::current().remove(name);
            snapshot_files_.clear();
        }
    }

    void Report() const
    {
        std::printf("gui_monkey: seed %u, %d events (%d clicks, %d keys), no invariant broken\n", seed_,
                    done_, clicks_, keys_);
        std::printf(
            "  pictures checked: %d drawn, %d blank; snapshots: %d asked, %d written;"
            " window closed and shown again %d times\n",
            drawn_pictures_, blank_pictures_, snapshots_asked_, snapshots_written_, reopened_);
        std::printf("  boxes answered:\n");
        for (const auto& [what, n] : boxes_) std::printf("    %5d  %s\n", n, what.c_str());
        // The leak check at exit ends the process without flushing a piped stdout.
        std::fflush(stdout);
    }

    TForm1& form_;
    const unsigned seed_;
    const int events_;
    QEventLoop& loop_;
    std::mt19937 rng_;
    int done_ = 0;
    QList<QWidget*> targets_;  // the window, box or list of each action under way
    bool failed_ = false;
    std::deque<std::string> last_;
    PointDrag* drag_;
    bool holding_ = false;        // the left button is held down since a press on a point
    bool second_button_ = false;  // and the right one was pressed since

    QImage checked_picture_;
    SupportTable checked_table_;
    DisplayState checked_display_;
    QStringList snapshot_files_;
    QHash<QMessageBox*, bool> seen_boxes_;

    int clicks_ = 0;
    int keys_ = 0;
    int reopened_ = 0;
    int drawn_pictures_ = 0;
    int blank_pictures_ = 0;
    int snapshots_asked_ = 0;
    int snapshots_written_ = 0;
    std::map<std::string, int> boxes_;
};

}  // namespace

int main(int argc, char** argv)
{
    Use_offscreen_screen(1280, 1024);
    // The offscreen platform's notes on what it cannot do are no findings.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (text.startsWith(QLatin1String("This plugin does not support")) ||
            text.contains(QLatin1String("XDG_RUNTIME_DIR")))
            return;
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        if (type == QtFatalMsg) std::abort();
    });
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);

    unsigned seed = 1;
    int events = 5000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        if (std::strcmp(argv[i], "--events") == 0) events = std::atoi(argv[i + 1]);
    }

    // Snapshots land in the working folder: make it an empty one of our own.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "gui_monkey: no temporary folder\n");
        return 2;
    }

    TForm1 form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) {
        std::fprintf(stderr, "gui_monkey: the window never became active\n");
        return 2;
    }
    // The right clicks of a drag open the picture's menu: its previous spectrum stays off, as
    // the picture check knows only fresh drawings of one table.
    if (auto* previous = form.findChild<QAction*>(QStringLiteral("VorherigesSpektrum")))
        previous->setEnabled(false);
    QEventLoop loop;
    Monkey monkey(form, seed, events, loop);
    const bool ok = monkey.Run();
    QDir::setCurrent(QDir::tempPath());
    return ok ? 0 : 1;
}
