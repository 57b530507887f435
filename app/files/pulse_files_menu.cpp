// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/pulse_files_menu.h"

#include <memory>
#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <QWidget>

#include "app/dialogs/message_box.h"
#include "app/files/save_target.h"
#include "files/pulse_file.h"
#include "signal/plausibility.h"

namespace {

// Both keys are read again through Settings() on every use, so a path given to Set_settings_file
// takes effect at once for every instance.
const QString folder_key = QStringLiteral("Pulsdateien/Ordner");
const QString recent_key = QStringLiteral("Pulsdateien/Zuletzt");
const QString filter = QStringLiteral("MIRAFELD-Pulse (*.puls);;Alle Dateien (*)");

// This is the default FileChooser. For saving, start is the suggested file, so the dialog opens in
// its folder with its name preselected; for opening, start is the folder itself. It returns the
// first selected file, or empty on cancel.
QString Default_file_chooser(QWidget* parent, bool save, const QString& start)
{
    QFileDialog dialog(parent, save ? QStringLiteral("Puls speichern") : QStringLiteral("Puls öffnen"),
                       save ? QFileInfo(start).path() : start, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt adds "puls" only to a name without any suffix, so "Impuls_1.5" stays as typed here;
    // Save's With_ending target adds the ending afterwards.
    dialog.setDefaultSuffix(QStringLiteral("puls"));
    if (save) dialog.selectFile(QFileInfo(start).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// This is a function-local static, so a chooser set by Set_file_chooser is shared by every
// PulseFilesMenu and lasts for the whole program.
PulseFilesMenu::FileChooser& File_chooser()
{
    static PulseFilesMenu::FileChooser chooser = Default_file_chooser;
    return chooser;
}

// Empty means the user's own settings; otherwise it is the INI file set by Set_settings_file.
QString& Settings_file()
{
    static QString path;
    return path;
}

// Each call makes a new QSettings, so nothing is cached between reads and writes.
std::unique_ptr<QSettings> Settings()
{
    if (!Settings_file().isEmpty())
        return std::make_unique<QSettings>(Settings_file(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("mirafeld"), QStringLiteral("mirafeld"));
}

// This converts the path to the local 8-bit file name encoding that Read_pulse_file and
// Write_pulse_file take as std::string.
std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

void PulseFilesMenu::Set_file_chooser(FileChooser chooser)
{
    // An empty chooser restores the default, so File_chooser() always holds something callable.
    File_chooser() = chooser ? std::move(chooser) : FileChooser(Default_file_chooser);
}

void PulseFilesMenu::Set_settings_file(const QString& path)
{
    Settings_file() = path;
}

// The object is a child of window, so Qt deletes it with the window; the two actions are its own
// children.
PulseFilesMenu::PulseFilesMenu(QWidget& window, PulseFilesHost host)
    : QObject(&window), window_(window), host_(std::move(host))
{
    setObjectName(QStringLiteral("PulseFilesMenu"));
    open_action = new QAction(QStringLiteral("Puls &öffnen …"), this);
    open_action->setObjectName(QStringLiteral("PulsOeffnen"));
    open_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    save_action = new QAction(QStringLiteral("Puls &speichern …"), this);
    save_action->setObjectName(QStringLiteral("PulsSpeichern"));
    save_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // WindowShortcut plus addAction on the window makes Ctrl+O and Ctrl+S work wherever the focus
    // is inside this window, even though the actions need not sit in a visible menu.
    for (QAction* action : {open_action, save_action}) {
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
    }
    connect(open_action, &QAction::triggered, this, &PulseFilesMenu::Open_dialog);
    // The lambda drops Save's bool result, which the triggered signal has no use for.
    connect(save_action, &QAction::triggered, this, [this] { Save(); });

    recent_menu = new QMenu(QStringLiteral("&Zuletzt geöffnet"), &window);
    recent_menu->setObjectName(QStringLiteral("ZuletztGeoeffnet"));
    // The menu is rebuilt each time it is about to open, so it always shows the list as stored at
    // that moment.
    connect(recent_menu, &QMenu::aboutToShow, this, &PulseFilesMenu::Fill_recent_menu);
    // The menu is filled once now so that it starts enabled or disabled to match the stored list.
    Fill_recent_menu();
}

QStringList PulseFilesMenu::Recent() const
{
    // The stored list may hold more than recent_count entries; only the first eight are kept.
    QStringList recent = Settings()->value(recent_key).toStringList();
    if (recent.size() > recent_count) recent.resize(recent_count);
    return recent;
}

QString PulseFilesMenu::Examples_folder(const QString& program_folder)
{
    const QDir program(program_folder);
    // The installed folder is tried first, so it wins when both exist. canonicalFilePath resolves
    // the "..".
    for (const QString& relative : {QStringLiteral("../share/mirafeld/examples"), QStringLiteral("../examples")}) {
        const QFileInfo folder(program.filePath(relative));
        if (folder.isDir()) return folder.canonicalFilePath();
    }
    return {};
}

void PulseFilesMenu::Fill_recent_menu()
{
    recent_menu->clear();
    const QStringList recent = Recent();
    recent_menu->setEnabled(!recent.isEmpty());
    // k + 1 gives the accelerators &1 to &8.
    for (int k = 0; k < recent.size(); ++k) {
        const QString& path = recent[k];
        // "&1 puls.puls  (folder)": the digit opens it from the keyboard.
        QAction* action = recent_menu->addAction(
            QStringLiteral("&%1  %2   (%3)")
                .arg(k + 1)
                .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).path())));
        action->setData(path);
        // The lambda holds its own copy of path, so each action keeps its file after recent is
        // gone.
        connect(action, &QAction::triggered, this, [this, path] { Open(path); });
    }
}

void PulseFilesMenu::Remember(const QString& path)
{
    // Using the absolute path makes one file reached by different relative paths a single entry.
    // Removing before prepending moves an entry to the top instead of duplicating it: [a, b, c]
    // with b gives [b, a, c]. A ninth file drops the oldest.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = Recent();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    if (recent.size() > recent_count) recent.resize(recent_count);
    {
        auto settings = Settings();
        settings->setValue(recent_key, recent);
        settings->setValue(folder_key, QFileInfo(absolute).path());
    }
    // The menu is enabled only while it has entries: the first file must enable it.
    Fill_recent_menu();
}

void PulseFilesMenu::Forget(const QString& path)
{
    QStringList recent = Recent();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The list is searched for both the absolute form and the path as given; both removeAll calls
    // run because + is used, not ||. Nothing is written when neither form was listed.
    if (recent.removeAll(absolute) + recent.removeAll(path) == 0) return;
    Settings()->setValue(recent_key, recent);
    Fill_recent_menu();
}

bool PulseFilesMenu::Open(const QString& path)
{
    // If the focused edit's text is refused, nothing is read and the table stays as it is.
    if (!host_.leave_current_edit()) return false;
    const PulseReading reading = Read_pulse_file(Native(path));
    if (!reading.ok) {
        // A file that cannot be opened is no use in the list of the last files.
        Forget(path);
        Show_error(QString::fromStdString(reading.message));
        return false;
    }
    // Only a file that was read successfully goes to the top of the list and reaches the window.
    Remember(path);
    host_.open(reading.table, QFileInfo(path).absoluteFilePath());
    return true;
}

void PulseFilesMenu::Open_dialog()
{
    if (!host_.leave_current_edit()) return;
    // On the first run there is no stored folder. If no examples folder exists either, folder
    // stays empty.
    QString folder = Settings()->value(folder_key).toString();
    // The first time, the example pulses are what there is to open.
    if (folder.isEmpty()) folder = Examples_folder(QCoreApplication::applicationDirPath());
    const QString path = File_chooser()(&window_, false, folder);
    if (!path.isEmpty()) Open(path);
}

QString PulseFilesMenu::Suggested_file() const
{
    const QString file = host_.file();
    const std::optional<int> function = host_.function();
    // The name is chosen in this order: the pulse's own file name, else the example file name of
    // its predefined function, else "Puls.puls". It is placed in the last-used folder when there
    // is one. Example: function 3, no file, folder "/home/a" gives "/home/a/" +
    // Example_file_name(3).
    QString name = QStringLiteral("Puls.puls");
    if (!file.isEmpty()) {
        name = QFileInfo(file).fileName();
    } else if (function) {
        name = QString::fromStdString(Example_file_name(*function));
    }
    const QString folder = Settings()->value(folder_key).toString();
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

bool PulseFilesMenu::Save()
{
    if (!host_.leave_current_edit()) return false;
    // Said before the dialog: no name chosen would help.
    const Plausibility check = Check_plausibility(host_.table());
    if (check.fault != PlausibilityFault::none) {
        Show_error(QStringLiteral("Dieser Puls kann nicht gespeichert werden:\r\r") +
                   QString::fromStdString(check.message));
        return false;
    }
    // The dialog's answer passes through With_ending with pulse_file_ending. For example,
    // "Impuls_1.5" becomes "Impuls_1.5" plus that ending, and Choose_save_target asks about that
    // file if it exists.
    const QString path = Choose_save_target(
        &window_, [this](const QString& start) { return File_chooser()(&window_, true, start); },
        Suggested_file(), [](const QString& chosen) { return With_ending(chosen, QString::fromLatin1(pulse_file_ending.data(),
                                                                                                     static_cast<qsizetype>(pulse_file_ending.size()))); });
    if (path.isEmpty()) return false;
    // The predefined function number is written with the table.
    const WriteResult result = Write_pulse_file(Native(path), host_.table(), host_.function());
    if (!result.ok) {
        Show_error(QString::fromStdString(result.reason));
        return false;
    }
    // The list and the window learn of the file only after the write has succeeded.
    Remember(path);
    host_.saved(QFileInfo(path).absoluteFilePath());
    return true;
}

QString PulseFilesMenu::Dropped_pulse(const QMimeData& data)
{
    // Several dropped files give empty rather than one chosen at random.
    if (!data.hasUrls() || data.urls().size() != 1) return {};
    const QUrl url = data.urls().constFirst();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    // The ending check ignores case, so "A.PULS" is accepted.
    return path.endsWith(QLatin1String(".puls"), Qt::CaseInsensitive) ? path : QString();
}

void PulseFilesMenu::Show_error(const QString& text)
{
    MessageDlg(&window_, text, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
}
