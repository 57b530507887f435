// SPDX-License-Identifier: GPL-3.0-or-later
// The file a save writes, asked about before it is replaced: the file dialogs ask about the name
// as typed, but the window may add an ending to it.
#pragma once

#include <functional>

#include <QString>

class QWidget;

// name with ending (".puls") appended unless it already ends so (any case).
QString With_ending(const QString& name, const QString& ending);

// A file dialog for saving: the name chosen (a dialog that asked before replacing that very
// name), or an empty text when the user cancels. start is the name the dialog starts with.
using SaveDialog = std::function<QString(const QString& start)>;
// The file a save writes for the name chosen in the dialog.
using SaveTarget = std::function<QString(const QString& chosen)>;

// Shows dialog (first with start) and returns the file to write, or an empty text when the user
// cancels. Where target makes another file of the chosen name, the dialog has not asked about
// it: if it exists, a box asks whether to replace it, and on "Nein" the dialog comes back with
// the name as chosen.
QString Choose_save_target(QWidget* parent, const SaveDialog& dialog, const QString& start,
                           const SaveTarget& target);
