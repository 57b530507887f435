// SPDX-License-Identifier: GPL-3.0-or-later
// The entry panel of the main window: judging typed values and counts, Enter, click-to-select,
// the function list, the reset and "Rechnen". Boxes are answered through the message layer's
// hook, so no box opens unless a test asks for a real one.
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/form1.h"
#include "app/form/radio_group.h"
#include "canvas/picture.h"
#include "signal/support_table.h"

namespace {

// The three endings are appended to Input(typed) to form the exact text the message hook must
// receive. The \r characters are part of that text, and each range ending carries the allowed
// limits on its second line.
const QString malformed_end = QStringLiteral("\renthält unzulässige Zeichen!");
const QString value_range_end = QStringLiteral(
    "   liegt ausserhalb des zulässigen Wertebereiches!\r                       -1.000 <= Zahl <= +1.000");
const QString count_range_end = QStringLiteral(
    "   liegt ausserhalb des zulässigen Wertebereiches!\r                        2 <= Zahl <= 20");

// Every entry error begins with this prefix, with the input echoed after three spaces. For
// example, Input("abc") + malformed_end is the whole box text for a typed "abc".
QString Input(const QString& s) { return QStringLiteral("Ihre Eingabe   ") + s; }

// Polls for up to 30 s until w is the application's active window. Key and mouse events go to the
// window and need it active, and the real-box tests wait here until the box has closed.
bool Wait_active(QWidget* w)
{
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 30000);
}

// True when the picture is only background: cleared, nothing drawn.
bool Picture_blank(const TForm1& form)
{
    // Takes the bottom-right pixel as the background colour and requires every pixel in columns
    // 215 to client_width-1 of every row to match it. Columns left of 215 are not compared, and
    // one differing pixel in the compared area gives false.
    const QImage& image = form.Picture();
    const QRgb background = image.pixel(client_width - 1, client_height - 1);
    for (int y = 0; y < client_height; ++y) {
        for (int x = 215; x < client_width; ++x) {
            if (image.pixel(x, y) != background) return false;
        }
    }
    return true;
}

// Each test starts with a shown, active form whose boxes go to the hook installed in SetUp, so
// requested boxes are recorded in boxes instead of opening.
class EntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook records each request and answers without showing anything. Yes/No questions get
        // yes_no_answer (No unless a test sets it), and every other box gets OK.
        Set_message_answerer([this](const MessageRequest& request) {
            boxes.push_back(request);
            return request.buttons == TMsgDlgButtons::mbYesNo ? yes_no_answer : TModalResult::mrOk;
        });
        // Start runs after the hook is installed, so a box raised while the form starts is caught
        // too. Start then empties boxes.
        Start();
    }

    // Clearing the hook after each test keeps the lambda, which captures this, from being called
    // after the fixture is gone.
    void TearDown() override { Set_message_answerer({}); }

    // A fresh window, started as the program starts: predefined function 1 drawn.
    void Start()
    {
        // Replacing the unique_ptr destroys any previous form, so tests that call Start once per
        // case get a new window each time. A start-up table of 4 points is asserted.
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(Wait_active(form.get()));
        ASSERT_EQ(form->Table().nstuetz, 4);
        boxes.clear();
    }

    QWindow* Window() { return form->windowHandle(); }

    // With the default at of (-1,-1), the centre of w is clicked. The point is mapped into form
    // coordinates because the click is sent to the top-level window, which delivers it to the
    // widget under that point.
    void Click(QWidget* w, QPoint at = {-1, -1})
    {
        if (at.x() < 0) at = w->rect().center();
        Window()->requestActivate();
        QTest::mouseClick(Window(), Qt::LeftButton, {}, w->mapTo(form.get(), at));
        ASSERT_TRUE(Wait_active(form.get()));
    }

    // The key is sent to the window, so it reaches whichever widget has the focus.
    void Key(Qt::Key key) { QTest::keyClick(Window(), key); }

    // Gives edit the focus from code (its text selected), as the program's own moves do.
    // Coming from a control that is not an edit, this runs no exit handler.
    void Focus(QLineEdit* edit)
    {
        // The assertion stops the test at once when the focus did not land on edit.
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), edit);
    }

    // Picks item index of CBwahl with the mouse: open the list, click the item.
    void Pick(int index)
    {
        // The first click opens the popup list. The wait allows up to 30 s for its view to show.
        Click(form->CBwahl);
        QAbstractItemView* view = form->CBwahl->view();
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }, 30000));
        // The list ignores a release that comes within a double-click time of opening.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // The item's rectangle is in the view's coordinates and is clicked on its viewport. The
        // wait that follows checks that the popup closed, meaning the pick was taken.
        const QRect item = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }, 30000));
    }

    // Puts text into edit as if typed over its selected content, then leaves it with Tab.
    void Enter_text(QLineEdit* edit, const QString& text)
    {
        Focus(edit);
        edit->selectAll();
        // Backspace removes the selected old text. Each character is then sent as a Latin-1 key,
        // so text must have a Latin-1 form, and the assertion checks the edit holds exactly that
        // text before Tab leaves it and triggers the judging.
        QTest::keyClick(Window(), Qt::Key_Backspace);
        for (QChar c : text) QTest::keyClick(Window(), c.toLatin1());
        ASSERT_EQ(edit->text(), text);
        Key(Qt::Key_Tab);
    }

    // Count, then the points, each through its edit.
    void Enter_table(const std::vector<std::pair<const char*, const char*>>& points)
    {
        // The count goes first, because rows above the count are disabled, as the count test
        // checks. Rows are 1-based, so points[0] goes into Et[1] and Eu[1].
        Enter_text(form->Enstuetz, QString::number(points.size()));
        for (std::size_t k = 0; k < points.size(); ++k) {
            const int i = static_cast<int>(k) + 1;
            Enter_text(form->Et[i], QString::fromLatin1(points[k].first));
            Enter_text(form->Eu[i], QString::fromLatin1(points[k].second));
        }
        // A box here means an entry was refused and the table does not hold the points. The first
        // box's text is printed with the failure.
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    }

    std::unique_ptr<TForm1> form;
    std::vector<MessageRequest> boxes;
    // Read by the hook for Yes/No questions only. Tests set it to mrYes before a reset that must
    // go through.
    TModalResult yes_no_answer = TModalResult::mrNo;
};

}  // namespace

// Each text is tried in Et2 and in Eu2 on a fresh form. Accepted texts show a sign and five
// decimals, except zero, which shows "+0.000". A comma works as the decimal point ("0,25" gives
// 0.25), leading spaces are skipped and "." reads as 0.
TEST_F(EntryTest, ValueTextsAreJudgedWhenTheEditIsLeft)
{
    struct Case {
        const char* typed;
        const char* shown;    // accepted: the edit's new text
        long double value;    // accepted: the stored value
        QString message;      // rejected: the box text
    };
    // "1,5," is echoed as "1.5.", so commas become points before the echo. A trailing space, a
    // bare exponent, a lone sign and empty text are all malformed, while "1e5000" gets its own
    // message rather than the range one.
    const Case cases[] = {
        {"0,25", "+0.25000", 0.25L, {}},
        {"0", "+0.000", 0.0L, {}},
        {"-0.5", "-0.50000", -0.5L, {}},
        {"1", "+1.00000", 1.0L, {}},
        {"-1", "-1.00000", -1.0L, {}},
        {"+1", "+1.00000", 1.0L, {}},
        {" 0.5", "+0.50000", 0.5L, {}},
        {"1e-3", "+0.00100", 0.001L, {}},
        {".", "+0.000", 0.0L, {}},
        {"-0.6666666667", "-0.66667", -0.6666666667L, {}},
        {"0.5 ", nullptr, 0, Input("0.5 ") + malformed_end},
        {"1e", nullptr, 0, Input("1e") + malformed_end},
        {"+", nullptr, 0, Input("+") + malformed_end},
        {"abc", nullptr, 0, Input("abc") + malformed_end},
        {"", nullptr, 0, Input("") + malformed_end},
        {"1,5,", nullptr, 0, Input("1.5.") + malformed_end},
        {"2,5", nullptr, 0, Input("2.5") + value_range_end},
        {"-1.0001", nullptr, 0, Input("-1.0001") + value_range_end},
        {"1.00000000001", nullptr, 0, Input("1.00000000001") + value_range_end},
        {"1e5000", nullptr, 0, Input("1e5000") + QStringLiteral("\rist keine zulässige Zahl!")},
    };
    for (const Case& c : cases) {
        // True tries the time column (Et2), false the voltage column (Eu2).
        for (const bool time_edit : {true, false}) {
            SCOPED_TRACE(std::string(c.typed) + (time_edit ? " in Et2" : " in Eu2"));
            Start();
            QLineEdit* edit = time_edit ? form->Et[2] : form->Eu[2];
            // The table is copied by value and the image deep-copied, since after a rejection both
            // must compare equal to this state.
            const SupportTable before = form->Table();
            const QImage picture = form->Picture().copy();
            Enter_text(edit, QString::fromLatin1(c.typed));
            const SupportTable& after = form->Table();
            // Accepted: the focus moves on (Et2 to Eu2, Eu2 to Et3), storing a value deselects the
            // function list (index -1) and the picture is cleared.
            if (c.shown != nullptr) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
                // The comparison is exact: "-0.6666666667" is stored as typed, although the edit
                // shows it rounded to "-0.66667".
                EXPECT_EQ(time_edit ? after.t[2] : after.u[2], c.value);
                EXPECT_EQ(QApplication::focusWidget(), time_edit ? form->Eu[2] : form->Et[3]);
                EXPECT_EQ(form->CBwahl->currentIndex(), -1);
                EXPECT_TRUE(Picture_blank(*form));
            } else {
                // Rejected: exactly one error box with only an OK button, and the focus stays in
                // the edit with its whole text selected.
                ASSERT_EQ(boxes.size(), 1U);
                EXPECT_EQ(boxes[0].text, c.message);
                EXPECT_EQ(boxes[0].type, TMsgDlgType::mtError);
                EXPECT_EQ(boxes[0].buttons, TMsgDlgButtons::mbOK);
                // Everything stays as it was; the edit keeps the text as typed.
                EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
                EXPECT_EQ(QApplication::focusWidget(), edit);
                EXPECT_EQ(edit->selectedText(), edit->text());
                // No row of the table changed, the neighbouring edits keep their start-up texts,
                // list item 0 stays selected and the picture equals the copy.
                for (int i = 1; i <= max_points; ++i) {
                    EXPECT_EQ(after.t[i], before.t[i]);
                    EXPECT_EQ(after.u[i], before.u[i]);
                }
                EXPECT_EQ(after.nstuetz, 4);
                EXPECT_EQ(form->Et[1]->text(), QStringLiteral("-1.00000"));
                EXPECT_EQ(form->Eu[3]->text(), QStringLiteral("+1.00000"));
                EXPECT_EQ(form->CBwahl->currentIndex(), 0);
                EXPECT_EQ(form->Picture(), picture);
            }
        }
    }
}

// Leading spaces are accepted and "$A" is read as 10. A trailing space, a decimal point or comma,
// empty text and a number too long to read ("99999999999") are all reported as malformed; 1, 21
// and -3 are range errors.
TEST_F(EntryTest, CountTextsAreJudgedWhenTheEditIsLeft)
{
    struct Case {
        const char* typed;
        int count;  // 0: rejected
        QString message;
    };
    const Case cases[] = {
        {"  4", 4, {}},
        {"$A", 10, {}},
        {"2", 2, {}},
        {"20", 20, {}},
        {"4 ", 0, Input("4 ") + malformed_end},
        {"4.0", 0, Input("4.0") + malformed_end},
        {"4,0", 0, Input("4,0") + malformed_end},
        {"", 0, Input("") + malformed_end},
        {"99999999999", 0, Input("99999999999") + malformed_end},
        {"1", 0, Input("1") + count_range_end},
        {"21", 0, Input("21") + count_range_end},
        {"-3", 0, Input("-3") + count_range_end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Start();
        Enter_text(form->Enstuetz, QString::fromLatin1(c.typed));
        if (c.count > 0) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(form->Table().nstuetz, c.count);
            // An accepted count is shown after two spaces, for example "  20".
            EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("  %1").arg(c.count));
            EXPECT_NE(QApplication::focusWidget(), form->Enstuetz);
            EXPECT_EQ(form->CBwahl->currentIndex(), -1);
            EXPECT_TRUE(Picture_blank(*form));
            for (int i = 1; i <= max_points; ++i) {
                // Row 1 is enabled for every count, and rows 2 up to the count are enabled with
                // it.
                EXPECT_EQ(form->Et[i]->isEnabled(), i == 1 || i <= c.count) << i;
                EXPECT_EQ(form->Eu[i]->isEnabled(), i == 1 || i <= c.count) << i;
            }
        } else {
            ASSERT_EQ(boxes.size(), 1U);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(form->Table().nstuetz, 4);
            EXPECT_EQ(form->Enstuetz->text(), QString::fromLatin1(c.typed));
            EXPECT_EQ(QApplication::focusWidget(), form->Enstuetz);
            EXPECT_EQ(form->CBwahl->currentIndex(), 0);
            // The count stays 4, so row 5 stays disabled and the start-up picture is still drawn.
            EXPECT_FALSE(form->Et[5]->isEnabled());
            EXPECT_FALSE(Picture_blank(*form));
        }
    }
}

// A smaller count keeps the times of the rows it disables but zeroes their voltages.
TEST_F(EntryTest, CountTwoAfterTheSinePulseDisablesRowsThreeToTwenty)
{
    // Item index 8 loads a table of 16 points. Lowering the count to 2 then keeps row 3's time of
    // -0.75 but sets its voltage to 0, shown as "+0.000".
    Pick(8);
    ASSERT_EQ(form->Table().nstuetz, 16);
    Enter_text(form->Enstuetz, QStringLiteral("2"));
    const SupportTable& table = form->Table();
    EXPECT_EQ(table.nstuetz, 2);
    EXPECT_FALSE(form->Et[3]->isEnabled());
    EXPECT_EQ(table.t[3], -0.75L);
    EXPECT_EQ(table.u[3], 0.0L);
    EXPECT_EQ(form->Et[3]->text(), QStringLiteral("-0.75000"));
    EXPECT_EQ(form->Eu[3]->text(), QStringLiteral("+0.000"));
}

TEST_F(EntryTest, EnterMovesOnAndValidates)
{
    // Typed keys replace the selection. Return stores 0.25, rewrites the edit and moves to Eu2
    // with its text selected, the same path as Tab.
    Focus(form->Et[2]);
    form->Et[2]->selectAll();
    for (char c : std::string("0,25")) QTest::keyClick(Window(), c);
    Key(Qt::Key_Return);
    EXPECT_EQ(form->Table().t[2], 0.25L);
    EXPECT_EQ(form->Et[2]->text(), QStringLiteral("+0.25000"));
    EXPECT_EQ(QApplication::focusWidget(), form->Eu[2]);
    EXPECT_EQ(form->Eu[2]->selectedText(), form->Eu[2]->text());
    EXPECT_EQ(form->CBwahl->currentIndex(), -1);
    EXPECT_TRUE(Picture_blank(*form));

    // A rejected entry: Enter does not move.
    form->Eu[2]->setText(QStringLiteral("x"));
    // Key_Enter, the keypad key, is handled like Return, and a refused entry leaves the focus in
    // Eu2.
    Key(Qt::Key_Enter);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(QApplication::focusWidget(), form->Eu[2]);
    // A valid text is put back so that the next focus change out of Eu2 raises no further box.
    form->Eu[2]->setText(QStringLiteral("0"));

    // With 20 rows, Eu20 is the last edit, so Return there moves the focus to the Rechnen button
    // (Bstuetzende) instead of to another edit.
    Enter_text(form->Enstuetz, QStringLiteral("20"));
    form->Eu[20]->setText(QStringLiteral("0.125"));
    Focus(form->Eu[20]);
    Key(Qt::Key_Return);
    EXPECT_EQ(form->Table().u[20], 0.125L);
    EXPECT_EQ(QApplication::focusWidget(), form->Bstuetzende);
    // Enter on the focused button presses it: the table's last voltage is not 0.
    Key(Qt::Key_Return);
    ASSERT_EQ(boxes.size(), 2U);
    // The second box comes from Rechnen's checks: the last voltage is 0.125, not 0.
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("u 20 = 0 V")));

    Focus(form->Enstuetz);
    form->Enstuetz->setText(QStringLiteral("5"));
    // Return in the count edit stores the count (5) and moves the focus away, with no box.
    Key(Qt::Key_Return);
    EXPECT_EQ(form->Table().nstuetz, 5);
    EXPECT_NE(QApplication::focusWidget(), form->Enstuetz);
    EXPECT_EQ(boxes.size(), 2U);
}

// Records the focus events an edit receives.
class FocusSpy : public QObject {
public:
    // Returns false, so every event still reaches the edit; only FocusIn and FocusOut are
    // recorded, with their reasons.
    explicit FocusSpy(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            events.push_back({event->type(), static_cast<QFocusEvent*>(event)->reason()});
        }
        return false;
    }
    std::vector<std::pair<QEvent::Type, Qt::FocusReason>> events;
};

// A click into Et3 judges Et3 on its text, passes the focus through Eu3 (judged too) and
// back, and leaves Et3 focused with its whole text selected.
TEST_F(EntryTest, ClickIntoAnEditSelectsItAndRunsTheExitHandlers)
{
    // The focus starts on a button, so only the click's handling judges Et3. The test expects Eu3
    // to get a Tab-reason FocusIn and then a Backtab-reason FocusOut, which is the
    // forward-and-back pass named above the test.
    form->Bhintergrund->setFocus();
    form->Et[3]->setText(QStringLiteral("0.5"));
    FocusSpy eu3(form->Eu[3]);
    Click(form->Et[3], QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), form->Et[3]);
    EXPECT_EQ(form->Et[3]->text(), QStringLiteral("+0.50000"));
    EXPECT_EQ(form->Et[3]->selectedText(), QStringLiteral("+0.50000"));
    EXPECT_EQ(form->Table().t[3], 0.5L);
    EXPECT_EQ(form->CBwahl->currentIndex(), -1);
    EXPECT_TRUE(Picture_blank(*form));
    const std::vector<std::pair<QEvent::Type, Qt::FocusReason>> through = {
        {QEvent::FocusIn, Qt::TabFocusReason}, {QEvent::FocusOut, Qt::BacktabFocusReason}};
    EXPECT_EQ(eu3.events, through);
    EXPECT_TRUE(boxes.empty());

    // The same click with a rejected entry in Et3: one box, and Eu3 is not reached.
    form->Bhintergrund->setFocus();
    // "0.5x" is refused: one box, no focus event in Eu3, and Et3 keeps the focus with its raw text
    // selected.
    form->Et[3]->setText(QStringLiteral("0.5x"));
    eu3.events.clear();
    Click(form->Et[3], QPoint(5, 5));
    EXPECT_EQ(boxes.size(), 1U);
    EXPECT_TRUE(eu3.events.empty());
    EXPECT_EQ(QApplication::focusWidget(), form->Et[3]);
    EXPECT_EQ(form->Et[3]->selectedText(), QStringLiteral("0.5x"));
}

// With a rejected entry in an edit, a button does not act: one box, the focus stays. With a
// valid entry the value is stored first, then the button acts.
TEST_F(EntryTest, ButtonsActOnlyAfterTheEntryIsStored)
{
    // The focus sits in Eu3 with a bad entry. Clicking the background button then gives the box,
    // keeps white_background true (the button did not act), keeps the focus in Eu3 and leaves the
    // button not pressed down.
    form->Eu[3]->setText(QStringLiteral("abc"));
    Focus(form->Eu[3]);
    Click(form->Bhintergrund);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, Input("abc") + malformed_end);
    EXPECT_TRUE(form->Display().white_background);
    EXPECT_EQ(QApplication::focusWidget(), form->Eu[3]);
    EXPECT_FALSE(form->Bhintergrund->isDown());

    Click(form->Bstuetzende);
    EXPECT_EQ(boxes.size(), 2U);
    EXPECT_EQ(QApplication::focusWidget(), form->Eu[3]);

    // "Bitmap " asks nothing before the entry is fixed.
    Click(form->Bdruck);
    ASSERT_EQ(boxes.size(), 3U);
    EXPECT_EQ(boxes[2].text, Input("abc") + malformed_end);

    // Called without a click (from code or a shortcut): the same check comes first.
    form->BstuetzendeClick();
    form->BdruckClick();
    EXPECT_EQ(boxes.size(), 5U);
    for (const MessageRequest& box : boxes) EXPECT_EQ(box.type, TMsgDlgType::mtError);
    // Nothing was stored, so the start-up picture is still drawn.
    EXPECT_TRUE(Picture_blank(*form) == false);

    // Fixed: stored (which clears the picture), then "Rechnen" draws it.
    form->Eu[3]->setText(QStringLiteral("0.5"));
    // Now the entry is valid: the value is stored, which clears the picture, then Rechnen draws
    // again, and the focus ends on the button.
    Click(form->Bstuetzende);
    EXPECT_EQ(boxes.size(), 5U);
    EXPECT_EQ(form->Table().u[3], 0.5L);
    EXPECT_FALSE(Picture_blank(*form));
    EXPECT_EQ(QApplication::focusWidget(), form->Bstuetzende);
}

TEST_F(EntryTest, RechnenReportsTheFirstFailingCheckAndDrawsNothing)
{
    // Case message for a first voltage other than 0. It is also the result when the last voltage
    // is wrong too, so this check runs first.
    const QString first = QStringLiteral(
        "Die erste Stützstelle   m u s s   die Spannung  u 1 = 0 V   haben !\r\r");
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> points;
        QString message;
        // Captureless lambdas convert to this plain function pointer. Null means the focus is
        // expected on Bstuetzende.
        QLineEdit* (*focus)(TForm1&);  // where the focus goes after the box, or null
    };
    // The cases fix the order of the checks. The descending times 0.5 > 0.4 win over the earlier
    // identical pair in rows 2 and 3, and the zero pair in rows 5 and 6 wins over the identical
    // pair in rows 2 and 3, so the identical-pair check comes after both.
    const std::vector<Case> cases = {
        {"first voltage", {{"-1", "0.5"}, {"0", "1"}, {"1", "0"}}, first,
         [](TForm1& f) -> QLineEdit* { return f.Eu[1]; }},
        {"first and last voltage", {{"-1", "0.5"}, {"0", "1"}, {"1", "0.5"}}, first,
         [](TForm1& f) -> QLineEdit* { return f.Eu[1]; }},
        {"last voltage",
         {{"-1", "0"}, {"-0.5", "1"}, {"0", "1"}, {"0.25", "1"}, {"0.5", "1"}, {"0.6", "1"},
          {"0.7", "1"}, {"1", "0.5"}},
         QStringLiteral("Die letzte Stützstelle   m u s s   die Spannung  u 8 = 0 V   haben !\r\r"),
         nullptr},
        // The descending pair is reported although an identical pair comes earlier.
        {"descending",
         {{"-1", "0"}, {"0", "1"}, {"0", "1"}, {"0.1", "0"}, {"0.2", "1"}, {"0.3", "0"},
          {"0.5", "1"}, {"0.4", "0"}},
         QStringLiteral("Die Zeiten müssen aufsteigend eingegeben werden !\r\r"
                        "Hier ist   t 7 > t 8\r"),
         nullptr},
        {"zero pair after identical pair",
         {{"-1", "0"}, {"-0.5", "1"}, {"-0.5", "1"}, {"-0.25", "1"}, {"0", "0"}, {"0", "0"},
          {"1", "0"}},
         QStringLiteral("Aufeinander folgende Stützwerte dürfen nicht Null sein !\r\r"
                        "Hier sind   t 5 = 0 ; u 5 = 0   UND   t 6 = 0 ; u 6 = 0\r"),
         nullptr},
        {"zero pair",
         {{"0", "0"}, {"0", "0"}, {"0.5", "1"}, {"1", "0"}},
         QStringLiteral("Aufeinander folgende Stützwerte dürfen nicht Null sein !\r\r"
                        "Hier sind   t 1 = 0 ; u 1 = 0   UND   t 2 = 0 ; u 2 = 0\r"),
         nullptr},
        {"identical pair",
         {{"-1", "0"}, {"0.5", "1"}, {"0.5", "1"}, {"1", "0"}},
         QStringLiteral("Stützstellen dürfen nicht identisch sein !\r\r"
                        "Hier sind t 2 = t 3  UND  u 2 = u 3\r"),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Enter_table(c.points);
        ASSERT_TRUE(Picture_blank(*form));
        Click(form->Bstuetzende);
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].type, TMsgDlgType::mtError);
        EXPECT_TRUE(Picture_blank(*form));
        // Only a wrong first voltage moves the focus, to Eu1. Every other failure leaves it on the
        // button, and the count stays as entered.
        QWidget* focus = c.focus ? static_cast<QWidget*>(c.focus(*form)) : form->Bstuetzende;
        EXPECT_EQ(QApplication::focusWidget(), focus);
        EXPECT_EQ(form->Table().nstuetz, static_cast<int>(c.points.size()));
    }
}

TEST_F(EntryTest, RechnenWithTooFewPointsSendsTheUserToTheCount)
{
    yes_no_answer = TModalResult::mrYes;
    // With the answer Yes, the reset sets the count to 0. Rechnen then refuses with an error,
    // sends the focus to the count edit and draws nothing.
    Click(form->Bstuetzreset);
    boxes.clear();
    Click(form->Bstuetzende);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(QApplication::focusWidget(), form->Enstuetz);
    EXPECT_TRUE(Picture_blank(*form));
}

// After that box the user can follow its advice at once: the count's "0" is the program's,
// not an entry, so leaving it untouched gives no range error; a typed count is judged.
TEST_F(EntryTest, AfterTheTooFewPointsBoxTheAdviceCanBeFollowed)
{
    // Loads predefined function k into a scratch table to learn its point count, so the expected
    // counts are not written into the test.
    const auto count_of = [](unsigned k) {
        SupportTable table;
        Load_signal(table, k);
        return table.nstuetz;
    };
    // Expects two boxes, the reset question and the too-few-points error, leaving the focus in
    // Enstuetz with "  0" selected.
    const auto reset_and_compute = [this] {
        Start();
        yes_no_answer = TModalResult::mrYes;
        Click(form->Bstuetzreset);
        Click(form->Bstuetzende);
        ASSERT_EQ(boxes.size(), 2U);
        ASSERT_EQ(QApplication::focusWidget(), form->Enstuetz);
        boxes.clear();
    };

    {
        SCOPED_TRACE("a function from the list with the mouse");
        reset_and_compute();
        Pick(4);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(form->CBwahl->currentIndex(), 4);
        EXPECT_EQ(form->Table().nstuetz, count_of(4));
        EXPECT_FALSE(Picture_blank(*form));
    }
    {
        SCOPED_TRACE("a function from the list with the keyboard");
        reset_and_compute();
        // Setting index -1 from code loads nothing. Tab from the count edit reaches the list, and
        // Down selects item 0 and loads it; leaving the untouched "  0" raises no box.
        form->CBwahl->setCurrentIndex(-1);
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->CBwahl);
        Key(Qt::Key_Down);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(form->CBwahl->currentIndex(), 0);
        EXPECT_EQ(form->Table().nstuetz, count_of(0));
        EXPECT_FALSE(Picture_blank(*form));
    }
    {
        SCOPED_TRACE("typing a count");
        reset_and_compute();
        QTest::keyClick(Window(), '3');  // replaces the selected "  0"
        Key(Qt::Key_Tab);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(form->Table().nstuetz, 3);
        EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("  3"));
    }
    {
        SCOPED_TRACE("the other buttons");
        reset_and_compute();
        // The untouched "  0" does not block other buttons: the background colour changes and no
        // box appears.
        const TColor before = form->Color();
        Click(form->Bhintergrund);
        EXPECT_TRUE(boxes.empty());
        EXPECT_NE(form->Color(), before);
    }
    {
        SCOPED_TRACE("a typed count out of range is still refused");
        reset_and_compute();
        // A typed "0" is an entry and is judged when the button click takes the focus, giving the
        // count range error.
        QTest::keyClick(Window(), '0');
        Click(form->Bhintergrund);
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].text, Input(QStringLiteral("0")) + count_range_end);
        EXPECT_EQ(QApplication::focusWidget(), form->Enstuetz);
    }
}

TEST_F(EntryTest, RechnenDrawsAValidTable)
{
    // Equal neighbouring times with different voltages are a vertical edge, not a fault.
    Enter_table({{"-0.5", "0"}, {"-0.5", "1"}, {"0,5", "-0.5"}, {"1", "0"}});
    ASSERT_TRUE(Picture_blank(*form));
    Click(form->Bstuetzende);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Picture_blank(*form));
    // For the equal times, the second point's computed time is moved by 2e-12: -0.5 + 2e-12.
    EXPECT_EQ(form->Table().t_calc[2], -0.5L + 2e-12L);
    // The RGlinear group is shown once a picture is drawn.
    EXPECT_TRUE(form->RGlinear->isVisible());
}

TEST_F(EntryTest, ResetAsksFirst)
{
    Enter_table({{"-1", "0"}, {"-0.5", "1"}, {"0.5", "1"}, {"0.75", "0.5"}, {"1", "0"}});
    Click(form->Bstuetzende);
    const SupportTable before = form->Table();
    const QImage picture = form->Picture().copy();
    ASSERT_FALSE(Picture_blank(*form));

    // Answering No changes nothing: the table, the count of 5, the edit texts and the picture all
    // stay.
    yes_no_answer = TModalResult::mrNo;
    Click(form->Bstuetzreset);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Sie möchten alle Stützwerte rücksetzen ?\r\r"
                                            "Alle Eingaben dieser Maske werden dann gelöscht!\r"));
    EXPECT_EQ(boxes[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(boxes[0].buttons, TMsgDlgButtons::mbYesNo);
    EXPECT_EQ(form->Table().t[2], before.t[2]);
    EXPECT_EQ(form->Table().nstuetz, 5);
    EXPECT_EQ(form->Et[2]->text(), QStringLiteral("-0.50000"));
    EXPECT_EQ(form->Picture(), picture);

    yes_no_answer = TModalResult::mrYes;
    // Index 3 set from code loads no table, and the reset leaves that index selected.
    form->CBwahl->setCurrentIndex(3);  // from code: loads nothing, and the reset keeps it
    Click(form->Bstuetzreset);
    ASSERT_EQ(boxes.size(), 2U);
    const SupportTable& after = form->Table();
    EXPECT_EQ(after.nstuetz, 0);
    // Every row is zeroed and shows "+0.000". Only rows 1 to 5, the count before the reset, stay
    // enabled although the count is now 0.
    for (int i = 1; i <= max_points; ++i) {
        EXPECT_EQ(after.t[i], 0.0L);
        EXPECT_EQ(after.u[i], 0.0L);
        EXPECT_EQ(form->Et[i]->text(), QStringLiteral("+0.000"));
        EXPECT_EQ(form->Eu[i]->text(), QStringLiteral("+0.000"));
        EXPECT_EQ(form->Et[i]->isEnabled(), i <= 5) << i;
    }
    EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("  0"));
    EXPECT_EQ(form->CBwahl->currentIndex(), 3);
    // The reset hides RGlinear and clears the picture, then puts the focus into Et1 with its text
    // selected.
    EXPECT_FALSE(form->RGlinear->isVisible());
    EXPECT_TRUE(Picture_blank(*form));
    EXPECT_EQ(QApplication::focusWidget(), form->Et[1]);
    EXPECT_EQ(form->Et[1]->selectedText(), QStringLiteral("+0.000"));
}

// Picking an item in the list loads and draws it; choosing it from code loads nothing.
TEST_F(EntryTest, PickingItemElevenLoadsTheCosinePulse)
{
    // Storing a value first deselects the list (index -1). Setting index 10 from code afterwards
    // loads nothing, so the count stays 4.
    Enter_text(form->Et[2], QStringLiteral("0.5"));
    ASSERT_EQ(form->CBwahl->currentIndex(), -1);
    form->CBwahl->setCurrentIndex(10);
    EXPECT_EQ(form->Table().nstuetz, 4);

    // Picking the same item with the mouse loads 17 points. The count edit, Eu9 and Et17 show the
    // loaded values, and exactly rows 1 to 17 are enabled.
    Pick(10);
    const SupportTable& table = form->Table();
    EXPECT_EQ(table.nstuetz, 17);
    EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("  17"));
    EXPECT_EQ(form->Eu[9]->text(), QStringLiteral("+1.00000"));
    EXPECT_EQ(form->Et[17]->text(), QStringLiteral("+1.00000"));
    for (int i = 1; i <= max_points; ++i) EXPECT_EQ(form->Eu[i]->isEnabled(), i <= 17) << i;
    EXPECT_EQ(form->CBwahl->currentIndex(), 10);
    EXPECT_FALSE(Picture_blank(*form));
    EXPECT_TRUE(boxes.empty());
}

// A rejected entry keeps the list closed and its item.
TEST_F(EntryTest, ListDoesNotOpenOverARejectedEntry)
{
    // The click on the list first judges Et2. "zwei" is refused, so the popup never opens, item 0
    // stays selected because nothing was stored, and the focus stays in Et2.
    form->Et[2]->setText(QStringLiteral("zwei"));
    Focus(form->Et[2]);
    Click(form->CBwahl);
    EXPECT_EQ(boxes.size(), 1U);
    EXPECT_FALSE(form->CBwahl->view()->isVisible());
    EXPECT_EQ(form->CBwahl->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form->Et[2]);
}

// Scrolling the mouse wheel over the function list while typing a table must not replace it.
TEST_F(EntryTest, WheelOverTheListKeepsTheTypedTable)
{
    Enter_text(form->Et[2], QStringLiteral("-0.5"));
    Focus(form->Eu[2]);
    const SupportTable before = form->Table();
    const QPoint p = form->CBwahl->rect().center();
    // A delta of -120 is one notch downward. The event goes straight to the list while Eu2 holds
    // the focus; the index stays -1 and no table is loaded.
    QWheelEvent wheel(p, form->CBwahl->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->CBwahl, &wheel);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(form->CBwahl->currentIndex(), -1);
    EXPECT_EQ(form->Table().t[2], before.t[2]);
    EXPECT_EQ(form->Table().nstuetz, before.nstuetz);
    EXPECT_EQ(QApplication::focusWidget(), form->Eu[2]);
}

// A long entry out of range: the real box shortens the quoted input, not the reason.
TEST_F(EntryTest, TheRangeBoxOfALongEntryShowsTheWholeSentence)
{
    // Clearing the hook makes the form open real message boxes. Every 20 ms the timer looks for a
    // visible modal QMessageBox, records its text and clicks its first button to close it.
    Set_message_answerer({});
    QString box_text;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        box_text = box->text();
        box->buttons().first()->click();
    });
    closer.start();

    // Both inputs are 80-plus characters long. The first line must begin with the echo's start and
    // end with its last characters plus the first line of the reason, with an ellipsis (U+2026)
    // between. "1,5" shows as "1.50", so the comma is converted here too.
    const QString zeros(80, QLatin1Char('0'));
    const struct {
        QLineEdit* edit;
        QString typed;
        QString start;  // of the first line
        QString end;    // of the echo, then the reason
        QString limits;
        QString valid;  // put back afterwards
    } cases[] = {
        {form->Et[2], QStringLiteral("1,5") + zeros + QStringLiteral("7"),
         QStringLiteral("Ihre Eingabe   1.50"), QStringLiteral("007"), value_range_end,
         QStringLiteral("0.5")},
        {form->Enstuetz, zeros + QStringLiteral("21"), QStringLiteral("Ihre Eingabe   00"),
         QStringLiteral("021"), count_range_end, QStringLiteral("3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        box_text.clear();
        Focus(c.edit);
        c.edit->selectAll();
        // insert replaces the selected text in one step instead of one key event per character.
        c.edit->insert(c.typed);
        Key(Qt::Key_Tab);
        ASSERT_TRUE(Wait_active(form.get()));
        // The box text is expected to hold exactly two lines split at '\n', matching the two parts
        // of the range ending split at '\r'.
        const QStringList lines = box_text.split(QLatin1Char('\n'));
        const QStringList expected_lines = c.limits.split(QLatin1Char('\r'));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(c.start)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(c.end + expected_lines[0])) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("\u2026")));
        EXPECT_EQ(lines[1], expected_lines[1]);
        EXPECT_EQ(QApplication::focusWidget(), c.edit);
        EXPECT_EQ(c.edit->text(), c.typed);  // the edit keeps all of it
        // A valid text is put back so that moving the focus to the next case's edit finds nothing
        // to refuse.
        c.edit->setText(c.valid);
    }
}

// Thousands of pasted characters: judged, and the real box still fits the screen (the time it
// takes is measured by bench/bench_paste.cpp).
TEST_F(EntryTest, HugePasteStaysResponsiveAndTheBoxFitsTheScreen)
{
    Set_message_answerer({});
    QRect box_frame;
    QString box_text;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        box_frame = box->frameGeometry();
        box_text = box->text();
        box->buttons().first()->click();
    });
    closer.start();

    Focus(form->Et[2]);
    form->Et[2]->selectAll();
    // The edit may keep fewer characters than the 100000 pasted. The test needs at least 30000 and
    // that the kept length is unchanged after the box.
    const QString pasted(100000, QLatin1Char('9'));
    form->Et[2]->insert(pasted);
    const qsizetype kept = form->Et[2]->text().size();
    EXPECT_GE(kept, 30000);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(Wait_active(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form->Et[2]);
    EXPECT_EQ(form->Et[2]->text().size(), kept);
    ASSERT_FALSE(box_text.isEmpty());
    // The box text stays under 2000 characters even for tens of thousands of typed ones. It begins
    // with the echo, and the box frame fits within the screen's available geometry.
    EXPECT_LT(box_text.size(), 2000);
    EXPECT_TRUE(box_text.startsWith(QStringLiteral("Ihre Eingabe   9999")));
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_LE(box_frame.width(), screen.width());
    EXPECT_LE(box_frame.height(), screen.height());
}
