// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/key_help.h"

#include <algorithm>

#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The box's text, scrolled where it is taller than the screen leaves room for: as large as the
// text where that fits, otherwise as high as the screen allows with a scroll bar.
class FittedScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // Returns the fitted size as the preferred size too, so the layout gives the area exactly that
    // and not QScrollArea's own hint.
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override
    {
        // Before a text widget is set, or while the box has no screen, the base class's hint is
        // used.
        if (widget() == nullptr || screen() == nullptr) return QScrollArea::minimumSizeHint();
        const QSize text = widget()->sizeHint();
        const QRect room = screen()->availableGeometry();
        // The rest of the box: its margins, the button row and a title bar.
        const int rest = 6 * fontMetrics().height() + 40;
        // The text's full height where it fits, otherwise the screen's room less rest; e.g. text
        // 900 px, room 800 px, line height 20 gives rest 160 and height 640.
        const int height = std::min(text.height(), room.height() - rest);
        // The scroll bar's width is added only when the height was cut, that is when a vertical
        // bar will show.
        const int bar = height < text.height() ? verticalScrollBar()->sizeHint().width() : 0;
        // The width is capped like the height, and the height is at least one line so the area
        // never shrinks to nothing on a small screen.
        return {std::min(text.width() + bar, room.width() - rest), std::max(height, fontMetrics().height())};
    }
};

// Moves the box's text into a FittedScroll in its place.
void Scroll_text(QMessageBox& box)
{
    // Finds the label QMessageBox made for its text by that object name; if there is no such label
    // or the layout is not a grid, the box stays as it is, without scrolling.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (label == nullptr || grid == nullptr) return;
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    // The label's cell and span are read before it is removed, so the scroll area can take exactly
    // its place.
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* scroll = new FittedScroll(&box);
    scroll->setObjectName(QStringLiteral("TastenkuerzelListe"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Only vertical scrolling: the width comes from the text's own size hint, capped by the
    // screen.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the label follow the viewport's size instead of keeping its own.
    scroll->setWidgetResizable(true);
    scroll->setWidget(label);
    grid->addWidget(scroll, row, column, rows, columns);
}

}  // namespace

// Converts each chord of the sequence on its own and joins the chords with ", ".
QString German_key_text(const QKeySequence& keys)
{
    // The portable text names every key in English, joined by "+".
    static const QList<QPair<QString, QString>> names = {
        {QStringLiteral("Ctrl"), QStringLiteral("Strg")},
        {QStringLiteral("Shift"), QStringLiteral("Umschalt")},
        {QStringLiteral("Return"), QStringLiteral("Eingabetaste")},
        {QStringLiteral("Esc"), QStringLiteral("Esc")},
        {QStringLiteral("Del"), QStringLiteral("Entf")},
        {QStringLiteral("Ins"), QStringLiteral("Einfg")},
        {QStringLiteral("Home"), QStringLiteral("Pos1")},
        {QStringLiteral("End"), QStringLiteral("Ende")},
        {QStringLiteral("Menu"), QStringLiteral("Menütaste")},
        {QStringLiteral("Left"), QStringLiteral("Pfeil links")},
        {QStringLiteral("Right"), QStringLiteral("Pfeil rechts")},
        {QStringLiteral("Up"), QStringLiteral("Pfeil hoch")},
        {QStringLiteral("Down"), QStringLiteral("Pfeil runter")},
        {QStringLiteral("PgUp"), QStringLiteral("Bild auf")},
        {QStringLiteral("PgDown"), QStringLiteral("Bild ab")},
    };
    QStringList chords;
    for (int i = 0; i < keys.count(); ++i) {
        // Portable text keeps the key names independent of the system's language, so the table's
        // English names can be matched.
        QStringList parts = QKeySequence(keys[i]).toString(QKeySequence::PortableText).split(QLatin1Char('+'));
        for (QString& part : parts) {
            // Whole parts are compared, so a letter such as "Z" passes unchanged and any name
            // missing from the table stays English.
            for (const auto& [english, german] : names) {
                if (part == english) part = german;
            }
        }
        chords << parts.join(QLatin1Char('+'));
    }
    return chords.join(QStringLiteral(", "));
}

QList<KeyHelpRow> Key_help_rows()
{
    // Puts one key combination through German_key_text, so every key below is named the way the
    // table above names it.
    const auto key = [](QKeyCombination k) { return German_key_text(QKeySequence(k)); };
    // The part before the first "+" of Shift+Left, which the table turns into "Umschalt"; it names
    // Shift inside the texts below.
    const QString shift = key(Qt::SHIFT | Qt::Key_Left).section(QLatin1Char('+'), 0, 0);
    // A row whose keys are empty is a heading; Show_key_help writes it in bold across both
    // columns.
    return {
        {{}, QStringLiteral("Menü")},
        {QStringLiteral("Rechtsklick ins Bild, Knopf \u2261"),
         QStringLiteral("Menü mit Puls öffnen und speichern, Fenstergröße, Eigenschaften, Bild speichern")},
        {{}, QStringLiteral("Eingabefelder")},
        {QStringLiteral("Tab, %1+Tab").arg(shift),
         QStringLiteral("zum nächsten, zum vorigen Feld; die Eingabe wird dabei geprüft")},
        {key(Qt::Key_Return), QStringLiteral("Eingabe prüfen und weiter zum nächsten Feld")},
        {{}, QStringLiteral("Überall im Fenster")},
        {key(Qt::CTRL | Qt::Key_Z), QStringLiteral("letzte Änderung der Stützwerte zurücknehmen")},
        {key(Qt::CTRL | Qt::Key_Y) + QStringLiteral(", ") + key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
         QStringLiteral("zurückgenommene Änderung wiederherstellen")},
        {key(Qt::CTRL | Qt::Key_O), QStringLiteral("Puls öffnen")},
        {key(Qt::CTRL | Qt::Key_S), QStringLiteral("Puls speichern")},
        {key(Qt::CTRL | Qt::Key_T), QStringLiteral("Abtasten: Abtastintervall T und DFT-Länge N wählen")},
        {key(Qt::SHIFT | Qt::Key_F10) + QStringLiteral(", ") + key(Qt::Key_Menu),
         QStringLiteral("Menü des Bildes öffnen; darin wählt der unterstrichene Buchstabe")},
        {key(Qt::Key_F1), QStringLiteral("diese Liste")},
        {{}, QStringLiteral("Fenstergröße")},
        {key(Qt::CTRL | Qt::Key_Plus) + QStringLiteral(", ") + key(Qt::CTRL | Qt::Key_Equal),
         QStringLiteral("Fenster mit Schrift und Bild größer, in Stufen von 0,5 bis zum Dreifachen "
                        "oder so groß, wie es der Bildschirm erlaubt")},
        {key(Qt::CTRL | Qt::Key_Minus), QStringLiteral("Fenster kleiner")},
        {key(Qt::CTRL | Qt::Key_0), QStringLiteral("normale Größe")},
        {key(Qt::CTRL | Qt::SHIFT | Qt::Key_0), QStringLiteral("so groß, wie es der Bildschirm erlaubt")},
        {key(Qt::Key_F11), QStringLiteral("Vollbild ein und aus")},
        {{}, QStringLiteral("Im Bild: Frequenz oder Zeit festhalten")},
        {QStringLiteral("Klick, %1").arg(key(Qt::Key_Return)),
         QStringLiteral("Frequenz (Spektrum) oder Zeit (Zeitfunktionen) unter der Maus festhalten")},
        {key(Qt::Key_F6),
         QStringLiteral("ohne Maus ins Bild: Frequenz festhalten, noch einmal: Zeit, und wieder zurück")},
        {key(Qt::Key_Left) + QStringLiteral(", ") + key(Qt::Key_Right),
         QStringLiteral("einen Rasterpunkt oder eine Spalte weiter, mit %1 zehn").arg(shift)},
        {key(Qt::Key_Home) + QStringLiteral(", ") + key(Qt::Key_End),
         QStringLiteral("zum Anfang, zum Ende")},
        {key(Qt::Key_Escape), QStringLiteral("nicht mehr festhalten")},
        {{}, QStringLiteral("Im Bild: Stützstelle in U(t)")},
        {QStringLiteral("Klick"), QStringLiteral("Stützstelle markieren")},
        {key(Qt::Key_PageDown) + QStringLiteral(", ") + key(Qt::Key_PageUp),
         QStringLiteral("nächste, vorige Stützstelle markieren")},
        {key(Qt::Key_Left) + QStringLiteral(", ") + key(Qt::Key_Right) + QStringLiteral(", ") +
             key(Qt::Key_Up) + QStringLiteral(", ") + key(Qt::Key_Down),
         QStringLiteral("Stützstelle um 0,01 verschieben, mit %1 um 0,001").arg(shift)},
        {key(Qt::Key_Delete), QStringLiteral("Stützstelle löschen")},
        {key(Qt::Key_Insert), QStringLiteral("Stützstelle nach der markierten einfügen")},
        {key(Qt::Key_Escape), QStringLiteral("Markierung aufheben")},
    };
}

void Show_key_help(QWidget* parent)
{
    // Each row becomes a row of a two-column HTML table, cellspacing 0 and padding 2.
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const KeyHelpRow& row : Key_help_rows()) {
        if (row.keys.isEmpty()) {
            // The heading gets a line break before it, which sets each group apart from the one
            // above.
            html += QStringLiteral("<tr><td colspan=\"2\"><br><b>%1</b></td></tr>").arg(row.meaning.toHtmlEscaped());
        } else {
            // Both texts are escaped, so characters such as "&" or "<" in a key name or meaning
            // show as text rather than markup.
            html += QStringLiteral("<tr><td style=\"padding-right:12px\">%1</td><td>%2</td></tr>")
                        .arg(row.keys.toHtmlEscaped(), row.meaning.toHtmlEscaped());
        }
    }
    html += QStringLiteral("</table>");
    // Made without buttons, so that the single OK button added below is the only one.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tastenkürzel"), html, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("TastenkuerzelBox"));
    // Rich text is set explicitly, so the table is rendered rather than left to Qt's guess about
    // the format.
    box.setTextFormat(Qt::RichText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    // Runs after the text is set, since it moves the label that holds it; the scroll area is a
    // child of the box and goes with it.
    Scroll_text(box);
    // Modal; the box lives on the stack and is destroyed when exec returns.
    box.exec();
}
