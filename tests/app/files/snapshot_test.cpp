// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/snapshot.h"

#include <csignal>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Kind = TMsgDlgType;
using Buttons = TMsgDlgButtons;
using Answer = TModalResult;

// The question the command must show first. Expect_question_first compares the first box's text
// with it exactly, so any change in wording, spacing or \r breaks in the command must be made here
// too.
const QString question = QStringLiteral(
    "Möchten Sie die aktuelle Bildschirm- Anzeige\r\r  wirklich als  BITMAP- DATEI  abspeichern ?"
    "\r\r              [ Dateigröße ca. 3-5 MB ] \r\r");

// The exact warning expected as the second box when no number from 01 to 99 is free. It is
// expected both when the search finds nothing and when the last free name is taken during the
// grab.
const QString all_taken = QStringLiteral(
    "     Keine freie Nummner für  BITMAP- DATEI  vorhanden.\r"
    "      Alle Nummern von 01 mit 99 sind bereits belegt.\r\r"
    " Die Bildschirm- Anzeige kann  N I C H T  gespeichert werden.\r\r"
    "    Abhilfe: Löschen Sie eine nicht mehr benötigte Datei.");

// Builds the expected success text for one file name by replacing %1. For example,
// Saved("MIRAFELD02.BMP") gives the sentence ending in >>MIRAFELD02.BMP<<.
QString Saved(const char* name)
{
    return QStringLiteral(
               "Die aktuelle Bildschirm- Anzeige wurde im Verzeichnis mit MIRAFELD\r\r"
               "als Datei  >>%1<<  abgespeichert.")
        .arg(QLatin1String(name));
}

// What a command that got as far as grabbing records: question, hourglass over the grab
// and the write, default cursor, then the closing box.
const std::vector<std::string> one_grab{"box", "hourglass", "grab", "default cursor", "box"};

// One recorded message box, holding exactly what was passed to the ui.ask callback.
struct Box {
    QString text;
    Kind kind;
    Buttons buttons;
};

// A picture with a different colour in every pixel, so a shifted or flipped file shows.
QImage Test_picture(int width = 64, int height = 48)
{
    // Red is x*4 mod 256, green is y*5 mod 256 and blue is fixed at 200, so pixel (3, 2) is (12,
    // 10, 200). Across 64x48 no two columns or rows repeat (red runs 0..252, green 0..235), so a
    // flip or a shift no longer compares equal.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x * 4 % 256, y * 5 % 256, 200));
    return picture;
}

QString Name(int number)
{
    // Pads the number to two decimal digits with a leading zero: 7 gives "MIRAFELD07.BMP" and 12
    // gives "MIRAFELD12.BMP". The tests use this to place existing files.
    return QStringLiteral("MIRAFELD%1.BMP").arg(number, 2, 10, QLatin1Char('0'));
}

// Everything in dir, links and special files included.
QStringList Entries(const QString& dir)
{
    // Drops "." and "..", so an empty folder yields an empty list. The list is sorted by name, so
    // tests can compare it with a literal QStringList.
    const auto filter = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    return QDir(dir).entryList(filter, QDir::Name);
}

void Write_file(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper, not from the calling test. The
    // failure is still recorded, and the caller carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray Read_file(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty array rather than a failure, so callers compare
    // contents directly.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Checks that path holds picture as a 24-bit BMP.
void Expect_bmp_of(const QString& path, const QImage& picture)
{
    const QByteArray bytes = Read_file(path);
    // 54 bytes is the 14-byte BMP file header plus the 40-byte info header. A shorter file cannot
    // hold the bit count read below.
    ASSERT_GE(bytes.size(), 54) << path.toStdString();
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    quint16 bits_per_pixel = 0;
    // Offset 28 is the bits-per-pixel field: 14 bytes of file header plus 14 bytes into the info
    // header. memcpy avoids an unaligned read.
    std::memcpy(&bits_per_pixel, bytes.constData() + 28, sizeof bits_per_pixel);
    EXPECT_EQ(bits_per_pixel, 24);
    // Both images are converted to RGB32, so equality compares pixels and not the format the BMP
    // decoder chose.
    const QImage read = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(read, picture.convertToFormat(QImage::Format_RGB32));
}

// Records what the command shows and does, in order, and answers the question.
class SnapshotTest : public ::testing::Test {
protected:
    // Removed with the fixture. Tests that need several clean folders make them inside it with
    // New_folder.
    QTemporaryDir tmp;
    std::vector<Box> boxes;
    std::vector<std::string> events;  // "box", "hourglass", "default cursor", "grab"
    // The reply the fake box gives to a Yes/No question. Set it to mrNo before Run to decline.
    Answer answer = Answer::mrYes;
    // What the fake grab returns. Tests replace it before Run to vary the size or content of the
    // file.
    QImage picture = Test_picture();
    // Runs inside the fake grab, after the command has searched for a free number and before it
    // writes. It makes something appear under a name at exactly that moment.
    std::function<void()> during_grab = [] {};

    // The callbacks capture this and read answer, picture and during_grab when called, so changes
    // made after Ui() still take effect. before_grab is left unset here.
    SnapshotUi Ui()
    {
        SnapshotUi ui;
        ui.ask = [this](const QString& text, Kind kind, Buttons buttons) {
            boxes.push_back({text, kind, buttons});
            events.push_back("box");
            // Only a Yes/No box gets the configurable answer. Every other box, such as the OK-only
            // report, is answered mrOk.
            return buttons == Buttons::mbYesNo ? answer : Answer::mrOk;
        };
        ui.set_wait_cursor = [this](bool waiting) {
            events.push_back(waiting ? "hourglass" : "default cursor");
        };
        ui.grab_screen = [this] {
            events.push_back("grab");
            // The hook runs before the picture is returned, so whatever it creates is already on
            // disk when the command writes.
            during_grab();
            return picture;
        };
        return ui;
    }

    // Runs the whole command on dir with the recording callbacks. dir need not exist, which the
    // failed-write cases use.
    void Run(const QString& dir) { Run_snapshot_command(Ui(), QDir(dir)); }

    // A numbered file directly in tmp, not in a folder made by New_folder.
    QString Path(int number) const { return tmp.filePath(Name(number)); }

    void Expect_question_first()
    {
        // Fatal only to this helper. Callers go on to check the later boxes.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front().text, question);
        EXPECT_EQ(boxes.front().kind, Kind::mtConfirmation);
        EXPECT_EQ(boxes.front().buttons, Buttons::mbYesNo);
    }

    // A fresh empty folder inside tmp, one per case of a table.
    QString New_folder()
    {
        // Folders are named 1, 2, 3... from a counter that keeps growing over the fixture's life,
        // so each table case starts empty inside the same tmp.
        const QString dir = tmp.filePath(QString::number(++folders_));
        EXPECT_TRUE(QDir().mkpath(dir));
        return dir;
    }

    // The whole successful command: question, hourglass over the grab and the write,
    // default cursor, then the confirmation with the name; the file holds the picture.
    void Expect_saved_as(const char* name, const QString& dir)
    {
        // one_grab fixes the full order, so a pass also proves the cursor was back to default
        // before the closing box.
        EXPECT_EQ(events, one_grab);
        Expect_question_first();
        // Exactly the question and the report. Any extra box fails here.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, Saved(name));
        EXPECT_EQ(boxes[1].kind, Kind::mtConfirmation);
        EXPECT_EQ(boxes[1].buttons, Buttons::mbOK);
        // Compares the file with the current picture, so a test that changes picture before Run is
        // checked against its own image.
        Expect_bmp_of(dir + "/" + QLatin1String(name), picture);
    }

    void Reset_record()
    {
        // Clears only the record. Files on disk, answer, picture and during_grab stay as they were
        // set.
        boxes.clear();
        events.clear();
    }

private:
    // Starts at 0, so the first folder is "1".
    int folders_ = 0;
};

TEST_F(SnapshotTest, first_snapshot_in_an_empty_folder_is_01_then_02)
{
    ASSERT_TRUE(tmp.isValid());
    Run(tmp.path());
    Expect_saved_as("MIRAFELD01.BMP", tmp.path());

    // The umask can only be read by setting it, so it is set to 0 and restored at once. The
    // expected mode is 0644 without the umask bits: 0644 under 022, or 0640 under 027.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status {};
    // lstat, so a symlink under the name would show as one and fail S_ISREG.
    ASSERT_EQ(::lstat(QFile::encodeName(Path(1)).constData(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0644u & ~mask);

    Reset_record();
    // A different size in the second run shows that the second file gets its own content, not a
    // copy of the first.
    picture = Test_picture(30, 20);
    Run(tmp.path());
    Expect_saved_as("MIRAFELD02.BMP", tmp.path());
    // Nothing but the two files is left in the folder.
    EXPECT_EQ(Entries(tmp.path()), QStringList({"MIRAFELD01.BMP", "MIRAFELD02.BMP"}));
}

TEST(SnapshotFileName, number_has_two_digits)
{
    const struct {
        int number;
        const char* name;
    } cases[] = {{1, "MIRAFELD01.BMP"}, {7, "MIRAFELD07.BMP"}, {9, "MIRAFELD09.BMP"}, {10, "MIRAFELD10.BMP"}, {99, "MIRAFELD99.BMP"}};
    // 9 and 10 straddle the step from a padded number to two real digits. 99 is the highest number
    // the search uses.
    for (const auto& c : cases) EXPECT_EQ(Snapshot_file_name(c.number), QLatin1String(c.name));
}

TEST_F(SnapshotTest, first_gap_is_filled_and_existing_files_stay)
{
    // The lowest missing number wins: {1, 3} gives 02, and {1..10, 12} gives 11, not 13.
    const struct {
        std::set<int> present;
        const char* expected;
    } cases[] = {
        {{1, 3}, "MIRAFELD02.BMP"},
        {{2, 3}, "MIRAFELD01.BMP"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "MIRAFELD09.BMP"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "MIRAFELD10.BMP"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, "MIRAFELD11.BMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const QString dir = New_folder();
        for (int number : c.present)
            Write_file(dir + "/" + Name(number), "alt " + QByteArray::number(number));

        Reset_record();
        Run(dir);
        Expect_saved_as(c.expected, dir);
        for (int number : c.present)
            EXPECT_EQ(Read_file(dir + "/" + Name(number)), "alt " + QByteArray::number(number));
        // Exactly one entry more: nothing else was created alongside the new file.
        EXPECT_EQ(Entries(dir).size(), qsizetype(c.present.size() + 1));
    }
}

TEST_F(SnapshotTest, answer_no_writes_and_shows_nothing_further)
{
    // Declining must end the command at the question, with no cursor change, no grab and no file.
    answer = Answer::mrNo;
    Run(tmp.path());
    const std::vector<std::string> expected{"box"};
    EXPECT_EQ(events, expected);
    Expect_question_first();
    EXPECT_TRUE(Entries(tmp.path()).isEmpty());
}

// The screen is given its moment to show the window without the question box under the
// hourglass, right before the grab.
TEST_F(SnapshotTest, the_screen_settles_under_the_hourglass_before_the_grab)
{
    SnapshotUi ui = Ui();
    // before_grab is an optional hook of SnapshotUi. Here it only records where the command calls
    // it.
    ui.before_grab = [this] { events.push_back("settle"); };
    Run_snapshot_command(ui, QDir(tmp.path()));
    const std::vector<std::string> expected{"box", "hourglass", "settle", "grab", "default cursor",
                                            "box"};
    EXPECT_EQ(events, expected);
}

// Makes a unix-domain socket file at path: something no one, not even root, can open.
void Make_socket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size. The strict check leaves room for the terminating zero, which the
    // zero-initialised address already holds.
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // bind creates the socket file. Closing the descriptor leaves the file in place with no one
    // listening.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Something that can occupy a snapshot name: how to make it, and how to check afterwards that it
// was left as it was. outside is a path in another folder, used only as a link target.
struct Occupant {
    const char* what;
    std::function<void(const QString& path, const QString& outside)> make;
    std::function<void(const QString& path, const QString& outside)> check_untouched;
};

// Whatever exists under a name, the name is taken: the file is neither replaced nor
// followed.
const std::vector<Occupant>& Occupants()
{
    // Built once per process. Every test reuses the same entries, whose lambdas keep no state.
    static const std::vector<Occupant> occupants{
        {"unreadable file",
         [](const QString& path, const QString&) {
             Write_file(path, "geheim");
             // Six bytes with mode 0. A non-root reader cannot open the file, yet the name exists.
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
         },
         [](const QString& path, const QString&) {
             struct stat status {};
             ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
             EXPECT_EQ(status.st_mode & 0777, 0u);
             EXPECT_EQ(status.st_size, 6);
             ::chmod(QFile::encodeName(path).constData(), 0600);
             EXPECT_EQ(Read_file(path), "geheim");
         }},
        {"dangling symlink",
         [](const QString& path, const QString& outside) {
             // The link points to a path in another temporary folder that does not exist. Writing
             // through the link would create it.
             ASSERT_TRUE(QFile::link(outside, path));
         },
         [](const QString& path, const QString& outside) {
             EXPECT_EQ(QFileInfo(path).symLinkTarget(), outside);
             EXPECT_FALSE(QFileInfo::exists(outside)) << "the link was followed";
         }},
        {"folder",
         [](const QString& path, const QString&) { ASSERT_TRUE(QDir().mkdir(path)); },
         [](const QString& path, const QString&) {
             EXPECT_TRUE(QFileInfo(path).isDir());
             // Empty: the command wrote nothing inside the folder.
             EXPECT_TRUE(Entries(path).isEmpty());
         }},
        {"socket", [](const QString& path, const QString&) { Make_socket(path); },
         [](const QString& path, const QString&) {
             struct stat status {};
             ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
             // Still a socket, not replaced by a regular file.
             EXPECT_TRUE(S_ISSOCK(status.st_mode));
         }},
    };
    return occupants;
}

// The last few names are taken by things that cannot be opened for reading: the search
// must still see that nothing is free, before any grab.
TEST_F(SnapshotTest, all_99_taken_warns_and_writes_nothing)
{
    QTemporaryDir elsewhere;
    const std::vector<Occupant>& occupants = Occupants();
    // The occupants take the highest numbers. With the four of them, 1..95 are plain files and
    // 96..99 hold the special entries.
    const int plain_files = 99 - int(occupants.size());
    for (int number = 1; number <= plain_files; ++number)
        Write_file(Path(number), QByteArray::number(number));
    for (int i = 0; i < int(occupants.size()); ++i)
        occupants[i].make(Path(plain_files + 1 + i), elsewhere.filePath(QString::number(i)));
    Run(tmp.path());

    const std::vector<std::string> expected{"box", "box"};
    EXPECT_EQ(events, expected);  // no grab, no hourglass
    Expect_question_first();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, all_taken);
    EXPECT_EQ(boxes[1].kind, Kind::mtWarning);
    EXPECT_EQ(boxes[1].buttons, Buttons::mbOK);
    // Still exactly 99 entries: nothing added and nothing removed.
    EXPECT_EQ(Entries(tmp.path()).size(), 99);
    for (int number = 1; number <= plain_files; ++number)
        EXPECT_EQ(Read_file(Path(number)), QByteArray::number(number));
    for (int i = 0; i < int(occupants.size()); ++i) {
        SCOPED_TRACE(occupants[i].what);
        const QString outside = elsewhere.filePath(QString::number(i));
        occupants[i].check_untouched(Path(plain_files + 1 + i), outside);
    }
}

TEST_F(SnapshotTest, anything_under_a_name_takes_it)
{
    QTemporaryDir elsewhere;
    for (const Occupant& occupant : Occupants()) {
        SCOPED_TRACE(occupant.what);
        const QString dir = New_folder();
        // The outside path is named after the folder, for example "3.bmp" for folder 3, so link
        // targets of different cases never collide.
        const QString outside = elsewhere.filePath(QFileInfo(dir).fileName() + ".bmp");
        occupant.make(dir + "/MIRAFELD01.BMP", outside);
        // The search itself is checked before the command runs: the occupied 01 must give 2.
        EXPECT_EQ(First_free_snapshot_number(QDir(dir)), 2);

        Reset_record();
        Run(dir);
        Expect_saved_as("MIRAFELD02.BMP", dir);
        occupant.check_untouched(dir + "/MIRAFELD01.BMP", outside);
    }
}

// Something appears under the chosen name while the screen is grabbed: it stays as it
// is and the snapshot takes the next free number.
TEST_F(SnapshotTest, name_taken_after_the_search_is_not_replaced)
{
    QTemporaryDir elsewhere;
    for (const Occupant& occupant : Occupants()) {
        SCOPED_TRACE(occupant.what);
        const QString dir = New_folder();
        const QString outside = elsewhere.filePath(QFileInfo(dir).fileName() + ".bmp");
        Write_file(dir + "/MIRAFELD02.BMP", "alt");
        // 01 is taken during the grab, after the search picked it. With 02 already taken, the
        // command must go on to 03. The lambda captures by reference and is only called during
        // this iteration's Run.
        during_grab = [&] { occupant.make(dir + "/MIRAFELD01.BMP", outside); };

        Reset_record();
        Run(dir);
        Expect_saved_as("MIRAFELD03.BMP", dir);
        occupant.check_untouched(dir + "/MIRAFELD01.BMP", outside);
        EXPECT_EQ(Read_file(dir + "/MIRAFELD02.BMP"), "alt");
    }
}

TEST_F(SnapshotTest, last_free_name_taken_after_the_search_warns)
{
    // 01..98 are taken, so the search picks 99, and the hook then fills 99 during the grab.
    for (int number = 1; number <= 98; ++number) Write_file(Path(number), "alt");
    during_grab = [&] { Write_file(Path(99), "neu"); };
    Run(tmp.path());

    // Unlike the case where everything is taken from the start, the hourglass and the grab did
    // happen here. The warning comes as the closing box.
    EXPECT_EQ(events, one_grab);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, all_taken);
    EXPECT_EQ(boxes[1].kind, Kind::mtWarning);
    // The file that appeared late keeps its own content.
    EXPECT_EQ(Read_file(Path(99)), "neu");
    EXPECT_EQ(Entries(tmp.path()).size(), 99);
}

// Holds a file size limit (and ignores the signal it raises) for the life of the object.
class FileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one. SIGXFSZ is ignored, so a write past the
    // limit fails with an error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor: the saved limits first, then the previous handler.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    // Not copyable, so the saved limits are restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*old_handler_)(int) = SIG_DFL;
};

// A file that cannot be created or written: an error box naming it and the reason, the
// cursor back first, no success box, and nothing left behind.
TEST_F(SnapshotTest, failed_write_reports_the_file_and_leaves_nothing)
{
    const bool root = ::geteuid() == 0;
    Write_file(tmp.filePath("eine_datei"), "x");
    ASSERT_TRUE(QDir().mkdir(tmp.filePath("nur_lesbar")));
    // 0555 lets the folder be listed and entered but not written, so creating the file is refused.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.filePath("nur_lesbar")).constData(), 0555), 0);

    // Per case: the target folder, a German fragment the error text must contain, whether to apply
    // the size limit, and whether the case needs a non-root user.
    const struct {
        const char* what;
        QString dir;
        const char* reason;
        bool size_limit;
        bool needs_non_root;
    } cases[] = {
        {"folder missing", tmp.filePath("nicht_da"), "Das Verzeichnis gibt es nicht", false,
         false},
        {"folder is a file", tmp.filePath("eine_datei"), "Ein Teil des Pfades ist kein Verzeichnis",
         false, false},
        {"read-only folder", tmp.filePath("nur_lesbar"), "Keine Berechtigung", false, true},
        // Fails after part of the file is written: the part must go.
        {"file size limit", tmp.filePath("begrenzt"), "Die Datei würde zu groß", true, false},
    };
    // The other folders are meant to be missing, a plain file or read-only. Only this one must
    // exist and be writable.
    ASSERT_TRUE(QDir().mkdir(tmp.filePath("begrenzt")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_non_root && root) continue;  // root writes into read-only folders
        Reset_record();
        {
            // The optional keeps the limit to this block: it is set only for the size case and
            // lifted before the checks read files.
            std::optional<FileSizeLimit> limit;
            // 1000 bytes is well below the default picture's BMP: 54 header bytes plus 48 rows of
            // 64*3 = 192 bytes is 9270 bytes, so the write fails partway through.
            if (c.size_limit) limit.emplace(1000);
            Run(c.dir);
        }
        // Even when writing fails, the grab happened and the cursor came back before the error
        // box.
        EXPECT_EQ(events, one_grab);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].kind, Kind::mtError);
        EXPECT_EQ(boxes[1].buttons, Buttons::mbOK);
        EXPECT_TRUE(boxes[1].text.contains(">>MIRAFELD01.BMP<<")) << boxes[1].text.toStdString();
        EXPECT_TRUE(boxes[1].text.contains(QString::fromUtf8(c.reason)))
            << boxes[1].text.toStdString();
        EXPECT_FALSE(boxes[1].text.contains("wurde im Verzeichnis"));
        // No partial file is left, not even in the size-limit case, where bytes were already
        // written.
        EXPECT_FALSE(QFileInfo::exists(c.dir + "/MIRAFELD01.BMP"));
    }
    EXPECT_EQ(Read_file(tmp.filePath("eine_datei")), "x");
    EXPECT_TRUE(Entries(tmp.filePath("nur_lesbar")).isEmpty());
    EXPECT_TRUE(Entries(tmp.filePath("begrenzt")).isEmpty());
    ::chmod(QFile::encodeName(tmp.filePath("nur_lesbar")).constData(), 0755);
}

TEST_F(SnapshotTest, unreadable_screen_is_reported_and_nothing_written)
{
    QImage black(64, 48, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage opaque_black(64, 48, QImage::Format_ARGB32);
    opaque_black.fill(qRgba(0, 0, 0, 255));
    QImage black_but_one = black;
    // Differs from black only in the blue of the bottom-right pixel, so a black-screen check must
    // look at every pixel up to the last.
    black_but_one.setPixel(63, 47, qRgb(0, 0, 1));

    // If saved is false, the grab and the cursor steps still happen, and then an error box follows
    // with no file.
    const struct {
        const char* what;
        QImage grab;
        bool saved;
    } cases[] = {
        {"null image", QImage(), false},
        {"empty image", QImage(0, 0, QImage::Format_RGB32), false},
        {"all black", black, false},
        {"all black with alpha", opaque_black, false},
        {"black but the last pixel", black_but_one, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = New_folder();
        picture = c.grab;
        Reset_record();
        Run(dir);
        if (c.saved) {
            Expect_saved_as("MIRAFELD01.BMP", dir);
            continue;
        }
        EXPECT_EQ(events, one_grab);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].kind, Kind::mtError);
        EXPECT_EQ(boxes[1].buttons, Buttons::mbOK);
        // The error text must carry the spaced-out negation, as the all-taken warning does.
        EXPECT_TRUE(boxes[1].text.contains("N I C H T")) << boxes[1].text.toStdString();
        EXPECT_TRUE(Entries(dir).isEmpty());
    }
}

TEST(SnapshotCursor, wait_cursor_ends_at_the_default_cursor)
{
    // Sets a different override cursor beforehand, so the test can tell replacing it from stacking
    // on top of it.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    Set_application_wait_cursor(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Set_application_wait_cursor(false);
    // Once waiting ends, no override is left at all, even though one existed before.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // not back to the cross
}

// Under a real X server: a small window of a known colour, grabbed with the default grab.
// The test runs itself again under xvfb-run; the inner run does the work.
TEST(SnapshotOnX, whole_screen_at_full_size)
{
    const char* const inner_flag = "MIRAFELD_SNAPSHOT_UNDER_X";
    // Outer run: with no flag set, it starts this same binary under xvfb-run with the flag set,
    // filtered to this single test, and judges the output.
    if (qEnvironmentVariableIsEmpty(inner_flag)) {
        const QString xvfb_run = QStandardPaths::findExecutable("xvfb-run");
        if (xvfb_run.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(inner_flag, "1");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        QProcess inner;
        inner.setProcessEnvironment(environment);
        inner.setProcessChannelMode(QProcess::MergedChannels);
        // -a picks a free display number. -s passes a 1280x1024 24-bit screen to the server, and
        // the inner run expects the shot to have that size.
        inner.start(xvfb_run, {"-a", "-s", "-screen 0 1280x1024x24",
                               QCoreApplication::applicationFilePath(),
                               "--gtest_filter=SnapshotOnX.whole_screen_at_full_size"});
        ASSERT_TRUE(inner.waitForFinished(120000)) << "xvfb-run did not finish";
        const QString output = QString::fromLocal8Bit(inner.readAll());
        EXPECT_EQ(inner.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
        // The exit code alone would pass if the filter matched nothing or the test skipped, so the
        // output must show one passed test and no skip.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
        return;
    }

    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const QColor colour(255, 128, 0);
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, colour);
    window.setPalette(palette);
    // The edge checks below depend on this size: (0,0) and (239,159) lie inside the window,
    // (-1,-1) and (240,160) outside.
    window.setGeometry(300, 200, 240, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    const QPoint centre = window.mapToGlobal(window.rect().center());

    // Wait until the window's colour has reached the screen.
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms for up to 5 s. If the colour never shows, the loop still ends and the
    // checks below fail.
    while (Grab_primary_screen().pixelColor(centre) != colour && waited.elapsed() < 5000)
        QTest::qWait(50);

    QTemporaryDir tmp;
    std::vector<Box> boxes;
    SnapshotUi ui;
    // Only ask is set. Grab and cursor stay unset, so the default grab is what this test
    // exercises.
    ui.ask = [&](const QString& text, Kind kind, Buttons buttons) {
        boxes.push_back({text, kind, buttons});
        return Answer::mrYes;
    };
    Run_snapshot_command(ui, QDir(tmp.path()));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, Saved("MIRAFELD01.BMP"));
    // No override cursor remains after the real command.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    const QImage shot(tmp.filePath("MIRAFELD01.BMP"), "BMP");
    ASSERT_FALSE(shot.isNull());
    // The file holds the whole screen, not just the window.
    EXPECT_EQ(shot.size(), QSize(1280, 1024));
    EXPECT_EQ(shot.pixelColor(centre), colour);
    EXPECT_EQ(shot.pixelColor(window.mapToGlobal(QPoint(0, 0))), colour);
    EXPECT_EQ(shot.pixelColor(window.mapToGlobal(QPoint(239, 159))), colour);
    // The colour stops exactly one pixel past each corner, so the window sits in the shot at its
    // true place, with no one-pixel shift.
    EXPECT_NE(shot.pixelColor(window.mapToGlobal(QPoint(-1, -1))), colour);
    EXPECT_NE(shot.pixelColor(window.mapToGlobal(QPoint(240, 160))), colour);
}

}  // namespace
