// SPDX-License-Identifier: GPL-3.0-or-later
// Pulse files from the window: saved and opened back bit for bit, refused files, the last files,
// dropped files and a file given at start.
#include "app/files/pulse_files_menu.h"

#include <cmath>
#include <memory>
#include <vector>

#include <QAction>
#include <QDir>
#include <QSettings>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/form1.h"
#include "app/form/value_edit.h"
#include "files/pulse_file.h"
#include "signal/plausibility.h"
#include "tests/app/expected_picture.h"
#include "tests/app/open_form.h"
#include "tests/table_of.h"

namespace {

class PulseFilesMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PulseFilesMenu::Set_settings_file(dir.filePath(QStringLiteral("settings.ini")));
        PulseFilesMenu::Set_file_chooser([this](QWidget*, bool save, const QString& folder) {
            folders.push_back(folder);
            return save ? save_to : open_from;
        });
        Set_message_answerer([this](const MessageRequest& request) {
            boxes.push_back(request);
            return answer;
        });
    }

    void TearDown() override
    {
        form.reset();
        PulseFilesMenu::Set_file_chooser({});
        PulseFilesMenu::Set_settings_file({});
        Set_message_answerer({});
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void Pick(int index)
    {
        form->CBwahl->setCurrentIndex(index);
        form->CBchange();
    }

    void Expect_drawn(const SupportTable& table)
    {
        EXPECT_TRUE(Same_table(form->Table(), table));
        EXPECT_TRUE(form->Picture_shows_table());
        EXPECT_EQ(form->Picture(), Expected_picture_of(table, form->Display()));
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    QString save_to;
    QString open_from;
    std::vector<QString> folders;
    std::vector<MessageRequest> boxes;
    TModalResult answer = TModalResult::mrOk;  // to every box
};

// Saved from the window and opened back: the same table bit for bit, drawn as "Rechnen" draws
// it, one step of the history; the dialogs start in the folder used last.
TEST_F(PulseFilesMenuTest, SavedPulseOpensBackBitForBit)
{
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    PulseFilesMenu& files = form->Pulse_files();
    for (const int function : {4, 9, 14}) {
        SCOPED_TRACE(function);
        Pick(function);
        const SupportTable saved = form->Table();
        save_to = Path(QStringLiteral("puls%1").arg(function));  // ".puls" is added
        files.save_action->trigger();
        ASSERT_TRUE(boxes.empty());
        const QString written = save_to + QStringLiteral(".puls");
        ASSERT_TRUE(QFile::exists(written));

        Pick(0);
        open_from = written;
        files.open_action->trigger();
        ASSERT_TRUE(boxes.empty());
        Expect_drawn(saved);
        // A predefined pulse read back is that pulse again.
        EXPECT_EQ(form->CBwahl->currentIndex(), function);
        EXPECT_EQ(folders.back(), dir.path());
        // One step back is the list's function 1 again.
        ASSERT_TRUE(form->Undo());
        SupportTable first;
        Load_signal(first, 0);
        EXPECT_TRUE(Same_table(form->Table(), first));
    }
    EXPECT_EQ(files.Recent().size(), 3);
    EXPECT_EQ(files.Recent().front(), Path(QStringLiteral("puls14.puls")));
}

// A file the reader refuses: its German message in a box, and the table and picture stay.
TEST_F(PulseFilesMenuTest, RefusedFileLeavesTheTable)
{
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    Write(QStringLiteral("schlecht.puls"), "# MIRAFELD-Puls 1\n-0.5 0\n0 1.5\n0.5 0\n");
    const SupportTable before = form->Table();
    const QImage picture = form->Picture().copy();
    open_from = Path(QStringLiteral("schlecht.puls"));
    form->Pulse_files().open_action->trigger();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].type, TMsgDlgType::mtError);
    const PulseReading reading = Read_pulse_file(open_from.toStdString());
    EXPECT_EQ(boxes[0].text, QString::fromStdString(reading.message));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("schlecht.puls")));
    EXPECT_TRUE(Same_table(form->Table(), before));
    EXPECT_EQ(form->Picture(), picture);
    EXPECT_TRUE(form->Pulse_files().Recent().isEmpty());
}

// The last eight files, newest first, each once; the menu lists them.
TEST_F(PulseFilesMenuTest, LastEightFilesNewestFirst)
{
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    SupportTable table;
    Load_signal(table, 2);
    const QByteArray text = QByteArray::fromStdString(Pulse_file_text(table, 2));
    QStringList opened;
    for (int k = 1; k <= 10; ++k) {
        const QString name = QStringLiteral("p%1.puls").arg(k % 9);  // p1 comes again last
        Write(name, text);
        ASSERT_TRUE(form->Pulse_files().Open(Path(name)));
        opened.removeAll(Path(name));
        opened.prepend(Path(name));
    }
    const QStringList recent = form->Pulse_files().Recent();
    EXPECT_EQ(recent, opened.mid(0, PulseFilesMenu::recent_count));
    QMenu* menu = form->Pulse_files().recent_menu;
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), PulseFilesMenu::recent_count);
    EXPECT_EQ(menu->actions().front()->data().toString(), Path(QStringLiteral("p1.puls")));
    Pick(0);
    menu->actions()[1]->trigger();
    Expect_drawn(table);
}

// A drop opens a single local ".puls" file and nothing else.
TEST(PulseFilesDrop, OnlyOneLocalPulseFile)
{
    const struct {
        QList<QUrl> urls;
        QString opened;
    } cases[] = {
        {{QUrl::fromLocalFile(QStringLiteral("/tmp/a.puls"))}, QStringLiteral("/tmp/a.puls")},
        {{QUrl::fromLocalFile(QStringLiteral("/tmp/A.PULS"))}, QStringLiteral("/tmp/A.PULS")},
        {{QUrl::fromLocalFile(QStringLiteral("/tmp/a.csv"))}, {}},
        {{QUrl(QStringLiteral("https://example.org/a.puls"))}, {}},
        {{QUrl::fromLocalFile(QStringLiteral("/tmp/a.puls")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.puls"))}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setUrls(c.urls);
        EXPECT_EQ(PulseFilesMenu::Dropped_pulse(data), c.opened);
    }
}

// A file given at start opens after the start-up picture; a bad one shows its box and leaves
// function 1.
TEST_F(PulseFilesMenuTest, FileGivenAtStart)
{
    SupportTable table;
    Load_signal(table, 6);
    Write(QStringLiteral("gut.puls"), QByteArray::fromStdString(Pulse_file_text(table, 6)));
    Write(QStringLiteral("leer.puls"), "");
    for (const bool good : {true, false}) {
        SCOPED_TRACE(good);
        boxes.clear();
        QApplication::setQuitOnLastWindowClosed(false);
        form = std::make_unique<TForm1>();
        form->Open_at_start(Path(good ? QStringLiteral("gut.puls") : QStringLiteral("leer.puls")));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
        SupportTable expected = table;
        if (!good) Load_signal(expected, 0);
        Expect_drawn(expected);
        EXPECT_EQ(boxes.size(), good ? 0U : 1U);
        EXPECT_EQ(form->History().Can_undo(), good);
    }
}

// "Zuletzt geöffnet" in the program's first run: empty and disabled, usable as soon as a file
// is saved or opened; a file that cannot be opened leaves it.
TEST_F(PulseFilesMenuTest, RecentListWorksInTheFirstRun)
{
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    PulseFilesMenu& files = form->Pulse_files();
    QMenu* menu = files.recent_menu;
    EXPECT_FALSE(menu->menuAction()->isEnabled());

    save_to = Path(QStringLiteral("erster.puls"));
    files.save_action->trigger();
    ASSERT_TRUE(boxes.empty());
    EXPECT_TRUE(menu->menuAction()->isEnabled());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->data().toString(), save_to);

    Write(QStringLiteral("zweiter.puls"), QByteArray::fromStdString(Pulse_file_text(form->Table(), 0)));
    ASSERT_TRUE(files.Open(Path(QStringLiteral("zweiter.puls"))));
    ASSERT_EQ(menu->actions().size(), 2);

    // Gone since: trying it from the list says why and takes it off the list.
    ASSERT_TRUE(QFile::remove(save_to));
    menu->actions()[1]->trigger();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(files.Recent(), QStringList{Path(QStringLiteral("zweiter.puls"))});
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->data().toString(), Path(QStringLiteral("zweiter.puls")));

    // A refused file goes too, and the list left empty is disabled again.
    Write(QStringLiteral("zweiter.puls"), "kein Puls\n");
    menu->actions()[0]->trigger();
    EXPECT_EQ(boxes.size(), 2U);
    EXPECT_TRUE(files.Recent().isEmpty());
    EXPECT_FALSE(menu->menuAction()->isEnabled());
}

// A settings file holding far more entries than the list shows (written by hand, or by an
// older program): only the eight shown are taken.
TEST_F(PulseFilesMenuTest, RecentListTakesOnlyTheEightItShows)
{
    QStringList many;
    for (int k = 0; k < 50000; ++k) many << QStringLiteral("/kurs/puls%1.puls").arg(k);
    {
        QSettings settings(Path(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Pulsdateien/Zuletzt"), many);
    }
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    EXPECT_EQ(form->Pulse_files().Recent(), many.mid(0, PulseFilesMenu::recent_count));
    QMenu* menu = form->Pulse_files().recent_menu;
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), PulseFilesMenu::recent_count);
}

// The save dialog asks about the name as typed; a name with a dot gets the ending after it, so
// the window asks about the file it writes, and on "Nein" the dialog comes back.
TEST_F(PulseFilesMenuTest, SavingAsksBeforeReplacingTheFileWritten)
{
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    const QByteArray old_text = "alter Inhalt\n";
    std::vector<QString> starts;
    std::vector<QString> chosen;
    PulseFilesMenu::Set_file_chooser([&](QWidget*, bool, const QString& start) {
        starts.push_back(start);
        if (chosen.empty()) return QString();
        const QString name = chosen.front();
        chosen.erase(chosen.begin());
        return name;
    });
    const struct {
        const char* typed;
        TModalResult answer;
        bool asked;     // the window's own question
        bool replaced;  // Impuls_1.5.puls now holds the pulse
    } cases[] = {
        {"Impuls_1.5", TModalResult::mrNo, true, false},
        {"Impuls_1.5", TModalResult::mrYes, true, true},
        // The dialog has asked about this very name.
        {"Impuls_1.5.puls", TModalResult::mrNo, false, true},
        // A new file: nothing to ask.
        {"Impuls_2.5", TModalResult::mrNo, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Write(QStringLiteral("Impuls_1.5.puls"), old_text);
        QFile::remove(Path(QStringLiteral("Impuls_2.5.puls")));
        boxes.clear();
        starts.clear();
        answer = c.answer;
        chosen = {Path(QString::fromLatin1(c.typed))};
        form->Pulse_files().save_action->trigger();
        ASSERT_EQ(boxes.size(), c.asked ? 1U : 0U);
        if (c.asked) {
            EXPECT_EQ(boxes[0].type, TMsgDlgType::mtConfirmation);
            EXPECT_EQ(boxes[0].buttons, TMsgDlgButtons::mbYesNo);
            EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("\"Impuls_1.5.puls\"")));
        }
        QFile file(Path(QStringLiteral("Impuls_1.5.puls")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() != old_text, c.replaced);
        // "Nein": the dialog again, with the name as typed (then cancelled here).
        if (c.answer == TModalResult::mrNo && c.asked) {
            ASSERT_EQ(starts.size(), 2U);
            EXPECT_EQ(starts[1], Path(QString::fromLatin1(c.typed)));
        }
    }
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Impuls_2.5.puls"))));
}

// The save dialog starts with a name from the pulse: the file it came from, else its predefined
// function's, in the folder used last.
TEST_F(PulseFilesMenuTest, SaveSuggestsANameFromThePulse)
{
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    std::vector<QString> starts;
    PulseFilesMenu::Set_file_chooser([&](QWidget*, bool save, const QString& start) {
        if (save) starts.push_back(start);
        return QString();
    });
    PulseFilesMenu& files = form->Pulse_files();
    Pick(4);
    files.save_action->trigger();
    ASSERT_EQ(starts.size(), 1U);
    EXPECT_EQ(QFileInfo(starts[0]).fileName(), QStringLiteral("05_Ung_Dreieck_dt_2_s.puls"));

    SupportTable table = form->Table();
    table.u[2] = -0.5L;
    Write(QStringLiteral("mein Dreieck.puls"), QByteArray::fromStdString(Pulse_file_text(table, {})));
    ASSERT_TRUE(files.Open(Path(QStringLiteral("mein Dreieck.puls"))));
    files.save_action->trigger();
    ASSERT_EQ(starts.size(), 2U);
    EXPECT_EQ(starts[1], Path(QStringLiteral("mein Dreieck.puls")));

    // A function picked after it: that function's name, in the folder used last.
    Pick(12);
    files.save_action->trigger();
    ASSERT_EQ(starts.size(), 3U);
    EXPECT_EQ(starts[2], Path(QStringLiteral("13_Rechteck_dt_1_s.puls")));
    EXPECT_TRUE(boxes.empty());
}

// An opened file holding a predefined pulse bit for bit shows it in the list; any other names
// itself in the caption, which is the program's own again once a function is picked.
TEST_F(PulseFilesMenuTest, OpenedFileShowsItsFunctionOrItsName)
{
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    const QString caption = form->windowTitle();
    SupportTable function_7;
    Load_signal(function_7, 6);
    SupportTable changed = function_7;
    changed.u[2] = std::nextafter(changed.u[2], 0.0L);
    const struct {
        const char* name;
        SupportTable table;
        int shown;
    } cases[] = {
        {"sieben.puls", function_7, 6},
        {"fast_sieben.puls", changed, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(QString::fromLatin1(c.name), QByteArray::fromStdString(Pulse_file_text(c.table, {})));
        ASSERT_TRUE(form->Pulse_files().Open(Path(QString::fromLatin1(c.name))));
        Expect_drawn(c.table);
        EXPECT_EQ(form->CBwahl->currentIndex(), c.shown);
        EXPECT_TRUE(form->windowTitle().startsWith(QString::fromLatin1(c.name) + QStringLiteral(" (")))
            << form->windowTitle().toStdString();
        // Undoing back to it shows the list's item again.
        Pick(0);
        ASSERT_TRUE(form->Undo());
        EXPECT_EQ(form->CBwahl->currentIndex(), c.shown);
    }
    Pick(2);
    EXPECT_EQ(form->windowTitle(), caption);
}

// A table "Rechnen" would refuse: saving says so, with the reason, before any dialog.
TEST_F(PulseFilesMenuTest, RefusedTableIsNotOfferedForSaving)
{
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    form->Enstuetz->setText(QStringLiteral("3"));
    form->Enstuetz->setModified(true);
    form->Enstuetz->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->focusWidget() == form->Enstuetz; }, 30000));
    save_to = Path(QStringLiteral("drei.puls"));
    form->Pulse_files().save_action->trigger();
    ASSERT_EQ(form->Table().nstuetz, 3);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].type, TMsgDlgType::mtError);
    const Plausibility check = Check_plausibility(form->Table());
    ASSERT_NE(check.fault, PlausibilityFault::none);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Dieser Puls kann nicht gespeichert werden")));
    EXPECT_TRUE(boxes[0].text.endsWith(QString::fromStdString(check.message)));
    EXPECT_TRUE(folders.empty()) << "no dialog";
    EXPECT_FALSE(QFile::exists(save_to));
}

// Closing the window with a table changed by hand (here still being typed) offers to save it,
// whether through the title bar or "Beenden", with one question; each answer does what it says.
TEST_F(PulseFilesMenuTest, ClosingWithATypedTableOffersToSave)
{
    const struct {
        bool by_bende;
        TModalResult answer;
        bool closed;
        bool saved;
    } cases[] = {
        {false, TModalResult::mrSave, true, true},
        {false, TModalResult::mrDiscard, true, false},
        {false, TModalResult::mrCancel, false, false},
        {true, TModalResult::mrSave, true, true},
        {true, TModalResult::mrDiscard, true, false},
        {true, TModalResult::mrCancel, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Beenden " << c.by_bende << " answer " << static_cast<int>(c.answer));
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
        boxes.clear();
        save_to = Path(QStringLiteral("getippt"));
        QFile::remove(save_to + QStringLiteral(".puls"));
        form->Et[2]->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->focusWidget() == form->Et[2]; }, 30000));
        form->Et[2]->setText(QStringLiteral("-0.25"));
        answer = c.answer;
        if (c.by_bende) {
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                              form->Bende->mapTo(form.get(), QPoint(20, 10)));
        } else {
            form->close();
        }
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0].buttons, TMsgDlgButtons::mbSaveDiscardCancel);
        EXPECT_EQ(boxes[0].type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(form->isVisible(), !c.closed);
        EXPECT_EQ(form->Table().t[2], -0.25L) << "the typed entry was taken";
        EXPECT_EQ(QFile::exists(save_to + QStringLiteral(".puls")), c.saved);
        if (c.saved) {
            const PulseReading reading = Read_pulse_file((save_to + QStringLiteral(".puls")).toStdString());
            ASSERT_TRUE(reading.ok);
            EXPECT_TRUE(Same_points(reading.table, form->Table()));
        }
    }
}

// Saved or picked again, the table is as kept: closing asks nothing.
TEST_F(PulseFilesMenuTest, ClosingAKeptTableAsksNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    form->Et[2]->setText(QStringLiteral("-0.25"));
    ASSERT_TRUE(form->Check_value(static_cast<ValueEdit*>(form->Et[2])));
    ASSERT_TRUE(form->Table_changed_by_hand());
    save_to = Path(QStringLiteral("gespeichert.puls"));
    form->Pulse_files().save_action->trigger();
    EXPECT_FALSE(form->Table_changed_by_hand());
    form->Et[2]->setText(QStringLiteral("-0.5"));
    ASSERT_TRUE(form->Check_value(static_cast<ValueEdit*>(form->Et[2])));
    ASSERT_TRUE(form->Table_changed_by_hand());
    Pick(3);
    EXPECT_FALSE(form->Table_changed_by_hand());
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.empty());
}

// The example pulses beside the installed program, or in the build beside the built one.
TEST(PulseFilesExamples, FoundBesideTheProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("usr/bin")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("usr/share/mirafeld/examples")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("build/app")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("build/examples")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("elsewhere/bin")));
    EXPECT_EQ(PulseFilesMenu::Examples_folder(root.filePath(QStringLiteral("usr/bin"))),
              QFileInfo(root.filePath(QStringLiteral("usr/share/mirafeld/examples"))).canonicalFilePath());
    EXPECT_EQ(PulseFilesMenu::Examples_folder(root.filePath(QStringLiteral("build/app"))),
              QFileInfo(root.filePath(QStringLiteral("build/examples"))).canonicalFilePath());
    EXPECT_EQ(PulseFilesMenu::Examples_folder(root.filePath(QStringLiteral("elsewhere/bin"))), QString());
}

}  // namespace
