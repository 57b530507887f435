// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/snapshot.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include "files/atomic_write.h"
#include "files/system_errors.h"

namespace {

constexpr int last_number = 99;

const QString question = QStringLiteral(
    "Möchten Sie die aktuelle Bildschirm- Anzeige\r\r  wirklich als  BITMAP- DATEI  abspeichern ?"
    "\r\r              [ Dateigröße ca. 3-5 MB ] \r\r");

const QString all_taken = QStringLiteral(
    "     Keine freie Nummner für  BITMAP- DATEI  vorhanden.\r"
    "      Alle Nummern von 01 mit 99 sind bereits belegt.\r\r"
    " Die Bildschirm- Anzeige kann  N I C H T  gespeichert werden.\r\r"
    "    Abhilfe: Löschen Sie eine nicht mehr benötigte Datei.");

const QString no_picture = QStringLiteral(
    "Die Bildschirm- Anzeige konnte  N I C H T  gelesen werden.\r\r"
    "Es wurde keine  BITMAP- DATEI  abgespeichert.");

QString Saved_text(const QString& name)
{
    return QStringLiteral(
               "Die aktuelle Bildschirm- Anzeige wurde im Verzeichnis mit MIRAFELD\r\r"
               "als Datei  >>") +
           name + QStringLiteral("<<  abgespeichert.");
}

QString Not_saved_text(const QString& name, const QString& reason)
{
    return QStringLiteral("Die Bildschirm- Anzeige konnte  N I C H T  als Datei  >>") + name + QStringLiteral("<<  abgespeichert werden.\r\rGrund: ") + reason + QStringLiteral(".");
}

// The reason of a failed file operation in the program's words, as a sentence.
QString Reason_of(int error)
{
    const QString text = QString::fromStdString(System_error_text(error));
    return text.left(1).toUpper() + text.mid(1);
}

QByteArray Path_of(const QDir& dir, int number)
{
    return QFile::encodeName(dir.filePath(Snapshot_file_name(number)));
}

// A grab that failed comes back null, empty, or (where the X session forbids reading the
// screen) black throughout.
bool Shows_something(const QImage& picture)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return false;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) != 0) return true;
    }
    return false;
}

// Qt writes RGB32 as 24 bits per pixel; an empty array when the writer fails.
QByteArray Encode_bmp(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) return {};
    return bytes;
}

// Writes all bytes and closes fd; the errno of the first failure, or 0.
int Write_and_close(int fd, const QByteArray& bytes)
{
    int error = Write_all(fd, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Holds the hourglass from construction to destruction.
class WaitCursor {
public:
    explicit WaitCursor(const std::function<void(bool)>& set) : set_(set) { set_(true); }
    ~WaitCursor() { set_(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    const std::function<void(bool)>& set_;
};

struct SaveOutcome {
    enum class Fault { none,
                       no_picture,
                       all_taken,
                       file } fault = Fault::none;
    QString name;
    QString reason;  // for Fault::file
};

// Grabs and writes, starting the search at number. The picture, its bytes and the file
// are all released, and the cursor is back, when this returns.
SaveOutcome Save_screen(const SnapshotUi& ui, const QDir& dir, int number)
{
    using Fault = SaveOutcome::Fault;
    const WaitCursor wait(ui.set_wait_cursor);

    QByteArray bmp;
    {
        if (ui.before_grab) ui.before_grab();
        const QImage picture = ui.grab_screen();
        if (!Shows_something(picture)) return {Fault::no_picture, {}, {}};
        bmp = Encode_bmp(picture);
    }
    if (bmp.isEmpty())
        return {Fault::file, Snapshot_file_name(number),
                QStringLiteral("Das Bild ließ sich nicht ins BMP- Format umwandeln")};

    // The exclusive create never replaces or follows anything that appeared under the name
    // since the search; such a name counts as taken and the search goes on.
    for (; number != 0; number = First_free_snapshot_number(dir, number + 1)) {
        const QByteArray path = Path_of(dir, number);
        const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        const int fd = ::open(path.constData(), flags, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {Fault::file, Snapshot_file_name(number), Reason_of(errno)};
        }
        if (const int error = Write_and_close(fd, bmp); error != 0) {
            ::unlink(path.constData());
            return {Fault::file, Snapshot_file_name(number), Reason_of(error)};
        }
        return {Fault::none, Snapshot_file_name(number), {}};
    }
    return {Fault::all_taken, {}, {}};
}

}  // namespace

QImage Grab_primary_screen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    return screen->grabWindow(0).toImage();
}

void Let_screen_repaint()
{
    // Long enough for a window manager to take the frame of a closed box away; short enough
    // not to be noticed under the hourglass.
    constexpr int settle_ms = 150;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < settle_ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) window->repaint();
    }
    QGuiApplication::sync();
}

void Set_application_wait_cursor(bool waiting)
{
    if (waiting) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        return;
    }
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
}

QString Snapshot_file_name(int number)
{
    Q_ASSERT(number >= 1 && number <= last_number);
    return QStringLiteral("MIRAFELD%1.BMP").arg(number, 2, 10, QLatin1Char('0'));
}

int First_free_snapshot_number(const QDir& dir, int from)
{
    for (int number = from; number <= last_number; ++number) {
        struct stat status {};
        if (::lstat(Path_of(dir, number).constData(), &status) != 0) return number;
    }
    return 0;
}

void Run_snapshot_command(const SnapshotUi& ui, const QDir& dir)
{
    using enum TMsgDlgType;
    using enum TMsgDlgButtons;
    if (ui.ask(question, mtConfirmation, mbYesNo) == TModalResult::mrNo) return;

    const int number = First_free_snapshot_number(dir);
    if (number == 0) {
        ui.ask(all_taken, mtWarning, mbOK);
        return;
    }

    const SaveOutcome outcome = Save_screen(ui, dir, number);
    switch (outcome.fault) {
    case SaveOutcome::Fault::none:
        ui.ask(Saved_text(outcome.name), mtConfirmation, mbOK);
        break;
    case SaveOutcome::Fault::no_picture:
        ui.ask(no_picture, mtError, mbOK);
        break;
    case SaveOutcome::Fault::all_taken:
        ui.ask(all_taken, mtWarning, mbOK);
        break;
    case SaveOutcome::Fault::file:
        ui.ask(Not_saved_text(outcome.name, outcome.reason), mtError, mbOK);
        break;
    }
}
