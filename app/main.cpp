// SPDX-License-Identifier: GPL-3.0-or-later
// MIRAFELD: the Fourier transform of a piecewise-linear voltage pulse, shown and computed.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/desktop/command_line.h"
#include "app/desktop/desktop_identity.h"
#include "app/desktop/display_check.h"
#include "app/desktop/font_configuration.h"
#include "app/desktop/window_gone.h"
#include "app/form/form1.h"
#include "files/atomic_write.h"

int main(int argc, char** argv)
{
    // What is printed goes through a string to stdio: the C++ standard streams are set up only
    // when there is something to print (they cost half a megabyte of the start's memory).
    const auto print = [](const std::ostringstream& text, std::FILE* to) {
        std::fputs(text.str().c_str(), to);
    };
    // --help and --version answer without a window (and without a display).
    if (std::any_of(argv + 1, argv + argc, [](const char* a) { return a[0] == '-'; })) {
        std::ostringstream out;
        const auto status = Answer_command_line(argc, argv, out);
        print(out, stdout);
        if (status) return *status;
    }
    // Without a display: a German message and status 1, not Qt's abort.
    if (!Display_named(argc, argv, [](const char* name) { return std::getenv(name); })) {
        std::ostringstream err;
        const auto status = Refuse_without_display(argc, argv, err);
        print(err, stderr);
        if (status) return *status;
    }
    // Before the first thread starts: a save ended by SIGTERM, SIGINT or SIGHUP leaves no
    // hidden file behind.
    Remove_staged_files_on_signals(BrokenPipe::left_alone);
    EarlyFontConfiguration fonts;
    Catch_display_failure(true);
    QApplication app(argc, argv);
    Catch_display_failure(false);
    Set_desktop_names();
    // QApplication has set the user's locale; numbers keep the point as decimal separator.
    std::setlocale(LC_NUMERIC, "C");
    // Qt's own dialogs (the file dialog, the edits' context menus) speak German like the rest
    // of the window, whatever the locale.
    QTranslator qt_german;
    if (qt_german.load(QStringLiteral("qtbase_de"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qt_german);
    }

    fonts.Wait();
    TForm1 Form1;
    // mirafeld FILE.puls: the pulse file opens after the start-up picture.
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1) {
        Form1.Open_at_start(arguments.at(1));
        std::vector<std::string> files;
        for (qsizetype i = 1; i < arguments.size(); ++i) files.push_back(arguments.at(i).toStdString());
        std::fputs(Extra_files_note(files).c_str(), stderr);
    }
    Set_window_icon_after_first_paint(Form1.Picture_widget());
    Form1.show();
    // The main form starts as the active window (its first activation opens the file given),
    // also where no window manager hands out the focus.
    Form1.activateWindow();
    // Closed by the window system without a close request (destroyed by another client): end.
    WindowDestroyWatch destroy_watch(Form1);
    QApplication::instance()->installNativeEventFilter(&destroy_watch);
    return QApplication::exec();
}
