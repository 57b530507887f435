// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the window, as the box "Tastenkürzel" of the picture's menu lists them.
#pragma once

#include <QList>
#include <QString>

class QKeySequence;
class QWidget;

struct KeyHelpRow {
    QString keys;     // as the German keyboard names them ("Strg+Z"); empty for a heading
    QString meaning;  // what they do, or the heading
};

// The keys and what they do, grouped under headings.
QList<KeyHelpRow> Key_help_rows();

// A key sequence with the German names of the keys ("Ctrl+Shift+Z" -> "Strg+Umschalt+Z").
QString German_key_text(const QKeySequence& keys);

// Shows the list in a modal box over parent.
void Show_key_help(QWidget* parent);
