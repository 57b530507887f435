// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/accessible_names.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include "app/form/radio_group.h"
#include "signal/number_text.h"
#include "signal/support_table.h"

namespace {

// Null is skipped, so a control missing from the window gets no name rather than causing a crash.
// Every name below goes through here.
void Name(QWidget* widget, const QString& name, const QString& description)
{
    if (widget == nullptr) return;
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

}  // namespace

// Each control is looked up by object name anywhere below window; controls not found are passed
// over silently.
void Name_controls(QWidget& window)
{
    const auto control = [&window](const QString& name) {
        return window.findChild<QWidget*>(name);
    };
    auto* list = window.findChild<QComboBox*>(QStringLiteral("CBwahl"));
    auto* scale = window.findChild<RadioGroup*>(QStringLiteral("RGlinear"));
    Name(control(QStringLiteral("PStuetz")), QStringLiteral("Stützstellen für U ( t )"),
         QStringLiteral("Tabelle der Stützstellen, Auswahl der Zeitfunktion und Befehle"));
    // There is one pair of fields per table row, Et i and Eu i, up to max_points. For i = 3 the
    // names are "Et3" and "Eu3", and the labels say "Stützstelle 3".
    for (int i = 1; i <= max_points; ++i) {
        Name(control(QStringLiteral("Et%1").arg(i)), QStringLiteral("Zeit der Stützstelle %1 in Sekunden").arg(i),
             QStringLiteral("Zeit t %1 von -1 bis +1 s, nicht früher als die Stützstelle davor. "
                            "Enter geht zum nächsten Feld.")
                 .arg(i));
        // Row 1 gets its own voltage description, since its voltage is fixed at 0 V.
        const QString u_description =
            i == 1 ? QStringLiteral("Die erste Spannung ist immer 0 V.")
                   : QStringLiteral("Spannung u %1 von -1 bis +1 V; die letzte Stützstelle braucht "
                                    "0 V. Enter geht zum nächsten Feld.")
                         .arg(i);
        Name(control(QStringLiteral("Eu%1").arg(i)), QStringLiteral("Spannung der Stützstelle %1 in Volt").arg(i), u_description);
    }
    Name(control(QStringLiteral("Enstuetz")), QStringLiteral("Anzahl der Stützstellen (2 bis 20)"),
         QStringLiteral("So viele Zeilen der Tabelle gelten; die übrigen werden gesperrt und auf 0 "
                        "gesetzt."));
    // On Linux a list box's accessible name is the chosen item; its label names it.
    if (auto* label = window.findChild<QLabel*>(QStringLiteral("Label45"))) label->setBuddy(list);
    // The item count in the description comes from predefined_count, so it follows the table of
    // predefined functions.
    Name(list, QStringLiteral("Auswahl der Zeitfunktion"),
         QStringLiteral("Lädt eine von %1 vordefinierten Zeitfunktionen in die Tabelle und zeichnet "
                        "sie mit ihrem Spektrum.")
             .arg(predefined_count));
    Name(control(QStringLiteral("Bstuetzreset")), QStringLiteral("Alle Stützwerte zurücksetzen"),
         QStringLiteral("Löscht nach einer Rückfrage alle Eingaben der Tabelle."));
    Name(control(QStringLiteral("Bhintergrund")), QStringLiteral("Bild invertieren"),
         QStringLiteral("Vertauscht Schwarz und Weiß im Bild."));
    Name(control(QStringLiteral("Bstuetzende")), QStringLiteral("Rechnen"),
         QStringLiteral("Prüft die Stützstellen und zeichnet die Zeitfunktion mit ihrem Spektrum."));
    Name(control(QStringLiteral("Bdruck")), QStringLiteral("Bitmap"),
         QStringLiteral("Speichert den ganzen Bildschirm als Datei MIRAFELD01.BMP, MIRAFELD02.BMP, "
                        "... im aktuellen Verzeichnis."));
    Name(control(QStringLiteral("Bende")), QStringLiteral("Beenden"), QStringLiteral("Beendet das Programm nach einer Rückfrage."));
    // Without the radio group there is nothing left to name. Its button 0 is the linear scale and
    // button 1 the logarithmic one.
    if (scale == nullptr) return;
    Name(scale, QStringLiteral("Maßstab des Betragsspektrums"),
         QStringLiteral("Betrag des Spektrums linear von 0 bis 1 oder logarithmisch von -60 dB bis "
                        "0 dB"));
    Name(scale->Button(0), QStringLiteral("linear (0 bis 1)"),
         QStringLiteral("Betrag des Spektrums im Verhältnis zum größten Betrag, von 0 bis 1"));
    Name(scale->Button(1), QStringLiteral("logarithmisch (-60 dB bis 0 dB)"),
         QStringLiteral("Betrag des Spektrums in dB unter dem größten Betrag, von -60 dB bis 0 dB"));
}

// When facts.drawn is false, the picture is empty and a fixed hint is returned. Otherwise one
// sentence names the function ("eigene Eingabe" when it has no name), the number of points, the
// scale, the peak spectrum value and the colours.
QString Picture_description(const PictureFacts& facts)
{
    if (!facts.drawn) {
        return QStringLiteral("Leer: die Stützstellen wurden geändert. „Rechnen“ zeichnet die "
                              "Zeitfunktion und ihr Spektrum.");
    }
    const QString function = facts.function.isEmpty() ? QStringLiteral("eigene Eingabe") : facts.function;
    const QString scale = facts.linear_scale ? QStringLiteral("linear (0 bis 1)")
                                             : QStringLiteral("logarithmisch (-60 dB bis 0 dB)");
    // Each chained arg fills the lowest unfilled number: first %1, then %2, then the
    // three-argument call fills %3, %4 and %5 in one pass.
    return QStringLiteral("Zeitfunktion: %1, %2 Stützstellen. Betrag %3, | U max | = %4 Vs. "
                          "Links oben der gerade und darunter der ungerade Anteil, unten U ( t ) "
                          "von -1 s bis 1 s; rechts Realteil, Imaginärteil, Betrag und Phase "
                          "des Spektrums von -1 Hz bis 5 Hz. %5.")
        .arg(function)
        .arg(facts.nstuetz)
        .arg(scale, QString::fromStdString(Format_sci(facts.U_abs_max_Vs)),
             facts.white_background ? QStringLiteral("Schwarz auf Weiß") : QStringLiteral("Weiß auf Schwarz"));
}
