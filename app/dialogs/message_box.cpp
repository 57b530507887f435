// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/message_box.h"

#include <algorithm>
#include <utility>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace {

MessageAnswerer& Answerer()
{
    static MessageAnswerer answerer;
    return answerer;
}

const QString cut_mark = QStringLiteral(" \u2026");

// Longest start of line that fits max_px together with the cut mark (at least nothing).
QString Cut_line(const QString& line, const QFontMetrics& metrics, int max_px)
{
    qsizetype lo = 0;
    qsizetype hi = line.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(line.left(mid) + cut_mark) <= max_px)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Never split a surrogate pair.
    if (lo > 0 && line.at(lo - 1).isHighSurrogate()) --lo;
    return line.left(lo) + cut_mark;
}

const QString echo_mark = QStringLiteral("\u2026");

// line with its echo (found at position at) kept to its first head and last tail characters,
// the mark between them; surrogate pairs stay whole.
QString With_short_echo(const QString& line, qsizetype at, const QString& echo, qsizetype keep)
{
    qsizetype head = (keep + 1) / 2;
    qsizetype tail = keep / 2;
    if (head > 0 && echo.at(head - 1).isHighSurrogate()) --head;
    if (tail > 0 && echo.at(echo.size() - tail).isLowSurrogate()) --tail;
    return line.left(at) + echo.left(head) + echo_mark + echo.right(tail) +
           line.mid(at + echo.size());
}

// line with its echo shortened in the middle as little as lets it fit max_px; line unchanged
// when it fits, holds no echo, or would not fit even with nothing of the echo kept.
QString Shorten_echo(const QString& line, const QString& echo, const QFontMetrics& metrics,
                     int max_px)
{
    if (echo.isEmpty() || metrics.horizontalAdvance(line) <= max_px) return line;
    const qsizetype at = line.indexOf(echo);
    if (at < 0) return line;
    if (metrics.horizontalAdvance(With_short_echo(line, at, echo, 0)) > max_px) return line;
    qsizetype lo = 0;  // characters of the echo kept
    // Every character is at least a pixel wide, which bounds the search.
    qsizetype hi = std::min<qsizetype>(echo.size() - 1, max_px);
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(With_short_echo(line, at, echo, mid)) <= max_px)
            lo = mid;
        else
            hi = mid - 1;
    }
    return With_short_echo(line, at, echo, lo);
}

QMessageBox::Icon Icon_of(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QString Message_caption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtError: return QStringLiteral("Fehler");
    case TMsgDlgType::mtWarning: return QStringLiteral("Warnung");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Bestätigen");
    }
    return {};
}

// The folder part of the first quoted path in line ("/a/b/" of "\"/a/b/c.puls\""), or "": a
// long folder is shortened in the middle so that the file's name after it stays whole.
QString Quoted_folder(const QString& line)
{
    const qsizetype open = line.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0) return {};
    const qsizetype slash = line.lastIndexOf(QLatin1Char('/'), close);
    if (slash <= open) return {};
    return line.mid(open + 1, slash - open);
}

QString Shorten_message_text(const QString& text, const QFontMetrics& metrics, int max_line_px,
                             int max_lines, const QString& echo)
{
    QStringList lines = QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
    const bool too_many = lines.size() > max_lines;
    if (too_many) lines.resize(max_lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        lines[i] = Shorten_echo(lines[i], echo, metrics, max_line_px);
        lines[i] = Shorten_echo(lines[i], Quoted_folder(lines[i]), metrics, max_line_px);
        const bool last_kept = too_many && i == lines.size() - 1;
        if (metrics.horizontalAdvance(lines[i] + (last_kept ? cut_mark : QString())) > max_line_px)
            lines[i] = Cut_line(lines[i], metrics, max_line_px);
        else if (last_kept)
            lines[i] += cut_mark;
    }
    return lines.join(QLatin1Char('\n'));
}

void Set_message_answerer(MessageAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

TModalResult MessageDlg(QWidget* parent, const QString& text, TMsgDlgType type,
                        TMsgDlgButtons buttons, const QString& echo)
{
    if (Answerer()) return Answerer()(MessageRequest{Message_caption(type), text, type, buttons});

    QMessageBox box(parent);
    box.setWindowTitle(Message_caption(type));
    box.setIcon(Icon_of(type));
    box.setTextFormat(Qt::PlainText);

    // The box grows with its text and wraps long lines onto more lines, so a pasted text of
    // thousands of characters would make it taller than the screen: show the start of it.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int screen_width = screen != nullptr ? screen->availableGeometry().width() : 1024;
    const int max_line_px = std::clamp(screen_width - 200, 200, 900);
    constexpr int max_lines = 10;
    box.setText(Shorten_message_text(text, QFontMetrics(box.font()), max_line_px, max_lines, echo));

    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    if (buttons == TMsgDlgButtons::mbSaveDiscardCancel) {
        QPushButton* save = box.addButton(QStringLiteral("&Speichern"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QStringLiteral("&Verwerfen"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == save) return TModalResult::mrSave;
        if (box.clickedButton() == discard) return TModalResult::mrDiscard;
        return TModalResult::mrCancel;
    }
    if (buttons == TMsgDlgButtons::mbOK) {
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    } else {
        yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    }
    box.exec();
    if (box.clickedButton() == yes && yes != nullptr) return TModalResult::mrYes;
    if (buttons == TMsgDlgButtons::mbYesNo) return TModalResult::mrNo;
    return TModalResult::mrOk;
}
