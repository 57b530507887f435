// SPDX-License-Identifier: GPL-3.0-or-later
// Modal message boxes with German captions and buttons, and a hook for tests to answer them.
#pragma once

#include <functional>

#include <QString>

class QFontMetrics;
class QWidget;

// Kind of box; it gives the caption: "Fehler", "Warnung", "Bestätigen".
enum class TMsgDlgType { mtError,
                         mtWarning,
                         mtConfirmation };

// Button sets: "OK" alone, "&Ja" and "&Nein", or "&Speichern", "&Verwerfen" and "Abbrechen"
// (for a change that would be lost).
enum class TMsgDlgButtons { mbOK,
                            mbYesNo,
                            mbSaveDiscardCancel };

// The button that closed the box. Escape or the title-bar close answers mrNo for a
// Yes/No box, mrCancel for a Save/Discard/Cancel box and mrOk for an OK box.
enum class TModalResult { mrOk,
                          mrYes,
                          mrNo,
                          mrSave,
                          mrDiscard,
                          mrCancel };

// What the program asked to show, as handed to a test's answering function.
struct MessageRequest {
    QString caption;
    QString text;  // as given, "\r" marking the line breaks
    TMsgDlgType type;
    TMsgDlgButtons buttons;
};

using MessageAnswerer = std::function<TModalResult(const MessageRequest&)>;

// Shows text in a modal box over parent (may be null) and returns the button pressed.
// "\r" in text starts a new line. Lines too wide for the screen are shortened (see
// Shorten_message_text; echo is the user's input quoted in text, if any). With an answering
// function installed, no box opens: the function gets the request, with text as given, and
// its result is returned.
TModalResult MessageDlg(QWidget* parent, const QString& text, TMsgDlgType type,
                        TMsgDlgButtons buttons, const QString& echo = {});

// Installs the answering function for all later boxes; an empty function restores real boxes.
void Set_message_answerer(MessageAnswerer answerer);

// Caption of a box of the given kind.
QString Message_caption(TMsgDlgType type);

// The text a box shows for text: "\r" becomes "\n"; in a line wider than max_line_px in
// metrics that holds echo (the user's input the message quotes; empty for none), the echo is
// shortened first, to its longest start and end that let the line fit with the mark "…"
// between them, so the sentence around it stays whole; a line still too wide is cut to its
// longest start that fits together with the mark " …"; of more than max_lines lines the
// first max_lines are kept and the last of them gets the mark.
QString Shorten_message_text(const QString& text, const QFontMetrics& metrics, int max_line_px,
                             int max_lines, const QString& echo = {});
