// SPDX-License-Identifier: GPL-3.0-or-later
// The message-box layer: captions, German buttons, answers, the test hook, long texts.
#include "app/dialogs/message_box.h"

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// What the polling timer copied from the box while it was open. The icon defaults to NoIcon, so a
// box that never appeared leaves every field at its default and the expectations fail instead of
// hanging.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QRect frame;
};

// Runs show (which opens a real modal box); a timer records the box and then lets act close
// it. Returns what was seen.
SeenBox With_real_box(const std::function<void()>& show, const std::function<void(QMessageBox&)>& act)
{
    // Filled from inside the timer slot, because show() blocks in the box's own event loop until
    // the box is closed.
    SeenBox seen;
    QTimer closer;
    // Polls every 20 ms. Until the box is up, activeModalWidget() is null or not a QMessageBox, so
    // the slot just returns and waits for the next tick.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        // Stopped before act runs, so the record is taken once, from the first visible box, even
        // if the click or key lets the event loop run on.
        closer.stop();
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        seen.icon = box->icon();
        // The frame geometry includes the window frame, so the size checks below compare the whole
        // outer box with the screen.
        seen.frame = box->frameGeometry();
        act(*box);
    });
    // Started before show(), because the timer can only fire inside the modal loop that show()
    // enters.
    closer.start(20);
    show();
    return seen;
}

// Clicks every button whose text equals text exactly, mnemonic ampersand included ("&Ja", not
// "Ja"). With no match nothing is clicked and the box stays open.
std::function<void(QMessageBox&)> Click(const QString& text)
{
    return [text](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == text) b->click();
    };
}

// The first line of an input message: "Ihre Eingabe   " + echo + rest.
QString Input_line(const QString& echo, const QString& rest)
{
    // Three spaces after "Ihre Eingabe". The shortening checks below rely on this exact prefix.
    return QStringLiteral("Ihre Eingabe   ") + echo + rest;
}

class MessageBoxTest : public ::testing::Test {
protected:
    // Both SetUp and TearDown clear the answerer, so one left by AnsweringFunctionReplacesTheBox
    // cannot stand in for the real boxes the other tests open.
    void SetUp() override { Set_message_answerer({}); }
    void TearDown() override { Set_message_answerer({}); }
};

TEST_F(MessageBoxTest, CaptionsAreGerman)
{
    EXPECT_EQ(Message_caption(TMsgDlgType::mtError), QStringLiteral("Fehler"));
    EXPECT_EQ(Message_caption(TMsgDlgType::mtWarning), QStringLiteral("Warnung"));
    EXPECT_EQ(Message_caption(TMsgDlgType::mtConfirmation), QStringLiteral("Bestätigen"));
}

TEST_F(MessageBoxTest, ErrorBoxHasOkAndShowsCarriageReturnsAsLineBreaks)
{
    TModalResult result = TModalResult::mrNo;
    const SeenBox seen = With_real_box(
        [&] {
            // The \r in the text must reach the box as \n, as the check on seen.text shows.
            result = MessageDlg(nullptr, QStringLiteral("Ihre Eingabe   abc\renthält unzulässige Zeichen!"),
                                TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        },
        Click(QStringLiteral("OK")));
    EXPECT_EQ(seen.title, QStringLiteral("Fehler"));
    EXPECT_EQ(seen.text, QStringLiteral("Ihre Eingabe   abc\nenthält unzulässige Zeichen!"));
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(result, TModalResult::mrOk);
}

TEST_F(MessageBoxTest, ConfirmationAnswersWithTheButtonPressed)
{
    struct Case {
        std::function<void(QMessageBox&)> act;
        TModalResult expected;
    };
    const Case cases[] = {
        {Click(QStringLiteral("&Ja")), TModalResult::mrYes},
        {Click(QStringLiteral("&Nein")), TModalResult::mrNo},
        {[](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, TModalResult::mrNo},
    };
    for (const Case& c : cases) {
        // Starts at mrOk, which no case expects, so a result that MessageDlg never set fails.
        TModalResult result = TModalResult::mrOk;
        const SeenBox seen = With_real_box(
            [&] {
                result = MessageDlg(nullptr, QStringLiteral("Programm beenden ?"),
                                    TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo);
            },
            c.act);
        EXPECT_EQ(seen.title, QStringLiteral("Bestätigen"));
        EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
        EXPECT_EQ(result, c.expected);
    }
}

// The offer to save a change: each button answers for itself; Escape keeps everything.
TEST_F(MessageBoxTest, SaveDiscardCancelAnswersWithTheButtonPressed)
{
    struct Case {
        std::function<void(QMessageBox&)> act;
        TModalResult expected;
    };
    const Case cases[] = {
        {Click(QStringLiteral("&Speichern")), TModalResult::mrSave},
        {Click(QStringLiteral("&Verwerfen")), TModalResult::mrDiscard},
        {Click(QStringLiteral("Abbrechen")), TModalResult::mrCancel},
        {[](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, TModalResult::mrCancel},
        {[](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, TModalResult::mrSave},
    };
    for (const Case& c : cases) {
        TModalResult result = TModalResult::mrOk;
        const SeenBox seen = With_real_box(
            [&] {
                result = MessageDlg(nullptr, QStringLiteral("Vor dem Beenden speichern?"),
                                    TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbSaveDiscardCancel);
            },
            c.act);
        EXPECT_EQ(seen.title, QStringLiteral("Bestätigen"));
        // Sorted because the test does not fix the order of the buttons. With '&' sorting before
        // 'A', the sorted list is "&Speichern", "&Verwerfen", "Abbrechen".
        QStringList buttons = seen.buttons;
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Speichern"), QStringLiteral("&Verwerfen"),
                                        QStringLiteral("Abbrechen")}));
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(MessageBoxTest, WarningBoxIsCaptionedWarnung)
{
    const SeenBox seen = With_real_box(
        [] { MessageDlg(nullptr, QStringLiteral("x"), TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK); },
        Click(QStringLiteral("OK")));
    EXPECT_EQ(seen.title, QStringLiteral("Warnung"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

TEST_F(MessageBoxTest, AnsweringFunctionReplacesTheBox)
{
    std::vector<MessageRequest> asked;
    Set_message_answerer([&](const MessageRequest& request) {
        asked.push_back(request);
        return TModalResult::mrYes;
    });
    // With an answerer set, MessageDlg returns its answer and opens no box, so no timer is needed
    // here.
    const TModalResult result = MessageDlg(nullptr, QStringLiteral("a\rb"), TMsgDlgType::mtConfirmation,
                                           TMsgDlgButtons::mbYesNo);
    EXPECT_EQ(result, TModalResult::mrYes);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Bestätigen"));
    // The answerer gets the text as given, \r still in it. Only the real box turns \r into a line
    // break.
    EXPECT_EQ(asked[0].text, QStringLiteral("a\rb"));
    EXPECT_EQ(asked[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(asked[0].buttons, TMsgDlgButtons::mbYesNo);
    // Proves that no modal box was opened.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MessageBoxTest, ShorteningKeepsOrdinaryMessagesWhole)
{
    const QFontMetrics metrics(QApplication::font());
    const QString range = QStringLiteral("Ihre Eingabe   2.5   liegt ausserhalb des zulässigen Wertebereiches!\r") +
                          QString(23, QLatin1Char(' ')) + QStringLiteral("-1.000 <= Zahl <= +1.000");
    // Both messages fit 900 px within 10 lines, so the only change is \r to \n. The 23 leading
    // spaces of the limits line are kept.
    EXPECT_EQ(Shorten_message_text(range, metrics, 900, 10), QString(range).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    const QString reset = QStringLiteral(
        "Sie möchten alle Stützwerte rücksetzen ?\r\rAlle Eingaben dieser Maske werden dann gelöscht!\r");
    EXPECT_EQ(Shorten_message_text(reset, metrics, 900, 10), QString(reset).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

TEST_F(MessageBoxTest, ShorteningCutsWideLinesAndExtraLines)
{
    const QFontMetrics metrics(QApplication::font());
    const QString pasted = QStringLiteral("Ihre Eingabe   ") + QString(5000, QLatin1Char('7')) +
                           QStringLiteral("\renthält unzulässige Zeichen!");
    // 5000 sevens cannot fit 400 px, so the first line is cut and ends with a space plus an
    // ellipsis.
    const QString shown = Shorten_message_text(pasted, metrics, 400, 10);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Ihre Eingabe   777")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("7 \u2026")));
    EXPECT_LE(metrics.horizontalAdvance(lines[0]), 400);
    // The longest start that fits: one more character would not.
    const QString one_more = lines[0].left(lines[0].size() - 2) + QLatin1Char('7') + QStringLiteral(" \u2026");
    EXPECT_GT(metrics.horizontalAdvance(one_more), 400);
    EXPECT_EQ(lines[1], QStringLiteral("enthält unzulässige Zeichen!"));

    QString many;
    // Thirty lines, each ending in \r, including the last.
    for (int i = 1; i <= 30; ++i) many += QStringLiteral("Zeile %1\r").arg(i);
    const QStringList kept = Shorten_message_text(many, metrics, 400, 10).split(QLatin1Char('\n'));
    ASSERT_EQ(kept.size(), 10);
    EXPECT_EQ(kept[0], QStringLiteral("Zeile 1"));
    // Only 10 lines are kept, and the last one gets " …" to show that lines were dropped.
    EXPECT_EQ(kept[9], QStringLiteral("Zeile 10 \u2026"));
}

TEST_F(MessageBoxTest, AHugeTextMakesNoBoxLargerThanTheScreen)
{
    QString huge = QStringLiteral("Ihre Eingabe   ");
    // A space follows the W at every seventh i, starting with i = 0, hence the "W WWW" start
    // checked below. The line is still far wider than any screen.
    for (int i = 0; i < 3000; ++i) huge += (i % 7 == 0) ? QStringLiteral("W ") : QStringLiteral("W");
    // Adds 200 further lines of 80 M, so the text is also far too tall.
    for (int i = 0; i < 200; ++i) huge += QStringLiteral("\r") + QString(80, QLatin1Char('M'));
    const SeenBox seen = With_real_box(
        [&] { MessageDlg(nullptr, huge, TMsgDlgType::mtError, TMsgDlgButtons::mbOK); },
        Click(QStringLiteral("OK")));
    // The available geometry, the part of the screen windows may use, is the bound the box must
    // keep within.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Ihre Eingabe   W WWW")));
    EXPECT_LE(seen.frame.width(), screen.width());
    EXPECT_LE(seen.frame.height(), screen.height());
}

// A file in a deep course folder: its folder is shortened in the middle, so that its name and
// the line at fault show whole.
TEST_F(MessageBoxTest, ALongFolderIsShortenedSoTheFileAndLineShow)
{
    const QFontMetrics metrics(QApplication::font());
    const QString folder = QStringLiteral(
        "/home/studierende/m.mustermann/Studium/Elektrotechnik/Semester_3/"
        "Signale_und_Systeme/Übungen/Übung_07_Fourier-Transformation/"
        "Abgaben/Gruppe_12/Impulse/");
    // Makes sure the folder is long enough that the line cannot fit 600 px whole.
    ASSERT_GT(folder.size(), 150);
    const QString first = QStringLiteral("Die Datei \"") + folder + QStringLiteral("Impuls_1.5.puls\", Zeile 4:");
    const QString reason = QStringLiteral("Stützstelle 3 \"0.5\" hat nicht die Form  t u.");
    const QStringList lines = Shorten_message_text(first + QStringLiteral("\r") + reason, metrics, 600, 10)
                                  .split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Die Datei \"/home/"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/Impuls_1.5.puls\", Zeile 4:"))) << lines[0].toStdString();
    // Exactly one ellipsis, placed inside the folder, while the start of the path and the file
    // name with its line stay whole.
    EXPECT_EQ(lines[0].count(QStringLiteral("\u2026")), 1);
    EXPECT_LE(metrics.horizontalAdvance(lines[0]), 600);
    EXPECT_EQ(lines[1], reason);
    // A path that fits stays whole.
    const QString short_path = QStringLiteral("Die Datei \"/tmp/a.puls\", Zeile 4:");
    // A single line that fits comes back unchanged.
    EXPECT_EQ(Shorten_message_text(short_path, metrics, 600, 10), short_path);
}

// A long input in a range message: the echo is shortened in the middle, keeping its start
// and end, so the whole sentence shows; the line is as wide as allowed and no wider.
TEST_F(MessageBoxTest, ALongEchoIsShortenedSoTheReasonShows)
{
    const QFontMetrics metrics(QApplication::font());
    const QString end = QStringLiteral("   liegt ausserhalb des zulässigen Wertebereiches!");
    const QString limits = QString(23, QLatin1Char(' ')) + QStringLiteral("-1.000 <= Zahl <= +1.000");
    // Echoes of three lengths, 64, 204 and 5004 characters, all too wide for 600 px with the
    // sentence.
    for (int digits : {60, 200, 5000}) {
        SCOPED_TRACE(digits);
        const QString echo = QStringLiteral("12") + QString(digits, QLatin1Char('0')) +
                             QStringLiteral("98.5");
        const QString text = Input_line(echo, end) + QStringLiteral("\r") + limits;
        // The echo passed as the fifth argument tells the shortening which part of the line to cut
        // in the middle.
        const QStringList lines = Shorten_message_text(text, metrics, 600, 10, echo).split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2);
        // "120" shows the echo's start is kept; the end check below shows its tail "098.5" and the
        // whole reason are kept too.
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Ihre Eingabe   120"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("098.5") + end)) << lines[0].toStdString();
        EXPECT_EQ(lines[0].count(QStringLiteral("\u2026")), 1);
        EXPECT_LE(metrics.horizontalAdvance(lines[0]), 600);
        // As much of the echo as fits: one more digit would not.
        const qsizetype mark = lines[0].indexOf(QStringLiteral("\u2026"));
        // Putting one more '0' where the ellipsis is makes the line wider than 600, so as much of
        // the echo as fits is shown.
        EXPECT_GT(metrics.horizontalAdvance(QString(lines[0]).insert(mark, QLatin1Char('0'))), 600);
        EXPECT_EQ(lines[1], limits);
    }
    // What fits stays whole, and without the echo the line is cut at its end as before.
    const QString fits = Input_line(QStringLiteral("2.5"), end);
    // Given the echo, a line that fits stays whole.
    EXPECT_EQ(Shorten_message_text(fits, metrics, 600, 10, QStringLiteral("2.5")), fits);
    const QString wide = Input_line(QString(100, QLatin1Char('7')), end);
    // Without the echo argument, a wide line falls back to being cut at its end with " …".
    EXPECT_TRUE(Shorten_message_text(wide, metrics, 600, 10).endsWith(QStringLiteral(" \u2026")));
}

// The real box of a range message about a pasted text of thousands of characters keeps the
// reason in view and stays within the screen.
TEST_F(MessageBoxTest, ARealBoxShowsTheWholeRangeSentence)
{
    // A minus sign followed by 3000 nines, so the echo alone is far wider than any screen.
    const QString echo = QStringLiteral("-") + QString(3000, QLatin1Char('9'));
    const QString text = Input_line(echo, QStringLiteral("   liegt ausserhalb des zulässigen Wertebereiches!")) +
                         QStringLiteral("\r") + QString(23, QLatin1Char(' ')) +
                         QStringLiteral("-1.000 <= Zahl <= +1.000");
    const SeenBox seen = With_real_box(
        [&] { MessageDlg(nullptr, text, TMsgDlgType::mtError, TMsgDlgButtons::mbOK, echo); },
        Click(QStringLiteral("OK")));
    const QStringList lines = seen.text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Ihre Eingabe   -999")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("999   liegt ausserhalb des zulässigen Wertebereiches!")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("-1.000 <= Zahl <= +1.000")));
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The box may be no wider than the smaller of the available screen width and 1100 px.
    EXPECT_LE(seen.frame.width(), std::min(screen.width(), 900 + 200));
}

}  // namespace
