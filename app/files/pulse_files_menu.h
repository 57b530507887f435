// SPDX-License-Identifier: GPL-3.0-or-later
// Pulse files from the window: open and save with file dialogs, the last files, dropped files.
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "signal/support_table.h"

class QAction;
class QMenu;
class QMimeData;
class QWidget;

// What the pulse files need from the window.
struct PulseFilesHost {
    // The "leave the current edit" check: false when the focused edit's text was rejected (its
    // box has been shown).
    std::function<bool()> leave_current_edit;
    // The table as the window holds it, and the predefined function it was loaded as (0..14),
    // if the list still shows it.
    std::function<const SupportTable&()> table;
    std::function<std::optional<int>()> function;
    // The pulse file the table was last opened from or saved to, changed by hand since or not;
    // empty when there is none (a predefined function was picked after it).
    std::function<QString()> file;
    // A pulse opened from the file at path: stored as one step of the undo history and drawn
    // as "Rechnen" draws it.
    std::function<void(const SupportTable&, const QString& path)> open;
    // The table was saved to the file at path.
    std::function<void(const QString& path)> saved;
};

// "Puls öffnen …" (Ctrl+O), "Puls speichern …" (Ctrl+S) and "Zuletzt geöffnet" (the last eight
// files). The dialogs start in the folder used last (the first time, opening starts in the
// example pulses); both it and the list are kept across starts. Saving suggests a name from
// the pulse and asks before it replaces a file. Every failure is a German box naming the file
// and the reason; the table then stays.
class PulseFilesMenu : public QObject {
    Q_OBJECT

public:
    static constexpr int recent_count = 8;

    // The shortcuts work anywhere in window.
    PulseFilesMenu(QWidget& window, PulseFilesHost host);

    QAction* open_action;  // "PulsOeffnen"
    QAction* save_action;  // "PulsSpeichern"
    QMenu* recent_menu;    // "ZuletztGeoeffnet"

    // Opens the pulse file at path (after the focused entry is judged); false with its box when
    // it is refused.
    bool Open(const QString& path);
    // "Puls speichern …": after the focused entry is judged, a table "Rechnen" would refuse is
    // refused with its message before any dialog; else the dialog, then the file. True when
    // the table was saved.
    bool Save();
    // The pulse file a drag carries: a single local file ending in ".puls", else empty.
    static QString Dropped_pulse(const QMimeData& data);

    // The last files, newest first: at most recent_count of them are read.
    QStringList Recent() const;

    // The folder of the example pulses for the program in program_folder: installed beside it
    // (../share/mirafeld/examples) or made by the build (../examples); empty when neither is.
    static QString Examples_folder(const QString& program_folder);

    // A file name to open (save: false) or save to, or an empty text when the user cancels.
    // start: the folder to open in; for saving, the suggested file (its folder and name).
    // Replaceable for tests.
    using FileChooser = std::function<QString(QWidget* parent, bool save, const QString& start)>;
    static void Set_file_chooser(FileChooser chooser);
    // Where the folder and the list are kept: an INI file instead of the user's settings.
    // For tests.
    static void Set_settings_file(const QString& path);

private:
    void Open_dialog();
    // Where the save dialog starts: the folder used last, and the pulse's file name or its
    // predefined function's.
    QString Suggested_file() const;
    void Remember(const QString& path);
    void Forget(const QString& path);
    void Fill_recent_menu();
    void Show_error(const QString& text);

    QWidget& window_;
    PulseFilesHost host_;
};
