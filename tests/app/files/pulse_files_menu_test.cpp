// SPDX-License-Identifier: GPL-3.0-or-later
// Pulse files from the window: saved and opened back bit for bit, refused files, the last files,
// dropped files and a file given at start.
#include "app/files/pulse_files_menu.h"

#include <memory>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/form1.h"
#include "files/pulse_file.h"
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
            return TModalResult::mrOk;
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
        EXPECT_EQ(form->CBwahl->currentIndex(), -1);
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

}  // namespace
