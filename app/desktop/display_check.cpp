// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/display_check.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include <QtGlobal>

namespace {

// A null pointer and an empty string both count as unset.
bool Is_set(const char* value) { return value != nullptr && *value != '\0'; }

void Print_message(std::string_view reason, std::ostream& err)
{
    err << "mirafeld: " << reason << "\n"
        << "Das Fenster braucht eine grafische Sitzung (X11 oder Wayland).\n"
        << "Ohne Fenster schreibt mirafeld-export das Spektrum als CSV und das Bild als PNG oder "
           "BMP, zum Beispiel:\n"
        << "  mirafeld-export --function 1 --csv spektrum.csv --image bild.png\n"
        << "(mirafeld-export --help erklärt alle Optionen.)\n";
}

// Holds the handler that was in place before On_qt_message, so messages can be passed on to it and
// it can be put back. It is null while the catch is off.
QtMessageHandler previous_handler = nullptr;

void On_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Without this a fatal message makes Qt abort. _Exit ends at once with status 1, skipping
    // atexit handlers and static destructors, so stderr is flushed first.
    if (type == QtFatalMsg) {
        // Through a string to stdio: the program does not set up the C++ standard streams.
        std::ostringstream message;
        Print_message("Die Anzeige ist nicht erreichbar, das Fenster kann nicht geöffnet werden.",
                      message);
        std::fputs(message.str().c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Qt's warnings on the way (which display it tried) still show.
    if (previous_handler != nullptr) previous_handler(type, context, text);
}

}  // namespace

bool Display_named(int argc, const char* const* argv, const Environment& env)
{
    // The environment is checked first; any one of these variables with a value is enough.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (Is_set(env(name))) return true;
    }
    // Qt takes its options with one dash or two, the value as the next argument.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view a = argv[i];
        // The option counts only with a non-empty value after it. Because i + 1 < argc stops one
        // short, "mirafeld -display" with nothing after it counts as no display.
        if ((a == "-platform" || a == "--platform" || a == "-display" || a == "--display") &&
            Is_set(argv[i + 1])) {
            return true;
        }
    }
    return false;
}

std::optional<int> Refuse_without_display(int argc, const char* const* argv, std::ostream& err)
{
    // The real environment is read through getenv here; Display_named itself takes any
    // Environment, so it can also be given a made-up one.
    if (Display_named(argc, argv, [](const char* name) { return std::getenv(name); })) {
        return std::nullopt;
    }
    Print_message("Keine Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt), "
                  "das Fenster kann nicht geöffnet werden.",
                  err);
    return 1;
}

void Catch_display_failure(bool on)
{
    if (on) {
        // Keeping the handler that was replaced lets fatal messages be caught while every other
        // message still goes to it.
        previous_handler = qInstallMessageHandler(On_qt_message);
    } else {
        // Puts the saved handler back; a null one restores Qt's default handling.
        qInstallMessageHandler(previous_handler);
        previous_handler = nullptr;
    }
}
