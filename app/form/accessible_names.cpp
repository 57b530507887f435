// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/accessible_names.h"

#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/form/form1.h"
#include "app/form/radio_group.h"
#include "canvas/picture.h"
#include "signal/number_text.h"

namespace {

void Name(QWidget* widget, const QString& name, const QString& description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

// Gives the picture item the role of a graphic (a plain widget would be a "client" area).
QAccessibleInterface* Picture_item_factory(const QString& class_name, QObject* object)
{
    if (class_name == QLatin1String("PictureItem") && object != nullptr && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

// The picture area: right of the entry panel, down to the lowest frame row.
// The picture area widened to the client area's right edge.
const QRect picture_item(picture_area.left(), 0, client_width - picture_area.left(),
                         picture_area.height());

}  // namespace

void Name_controls(TForm1& form)
{
    Name(form.PStuetz, QStringLiteral("Stützstellen für U ( t )"),
         QStringLiteral("Tabelle der Stützstellen, Auswahl der Zeitfunktion und Befehle"));
    for (int i = 1; i <= max_points; ++i) {
        Name(form.Et[i], QStringLiteral("Zeit der Stützstelle %1 in Sekunden").arg(i),
             QStringLiteral("Zeit t %1 von -1 bis +1 s, nicht früher als die Stützstelle davor. "
                            "Enter geht zum nächsten Feld.")
                 .arg(i));
        const QString u_description =
            i == 1 ? QStringLiteral("Die erste Spannung ist immer 0 V.")
                   : QStringLiteral("Spannung u %1 von -1 bis +1 V; die letzte Stützstelle braucht "
                                    "0 V. Enter geht zum nächsten Feld.")
                         .arg(i);
        Name(form.Eu[i], QStringLiteral("Spannung der Stützstelle %1 in Volt").arg(i), u_description);
    }
    Name(form.Enstuetz, QStringLiteral("Anzahl der Stützstellen (2 bis 20)"),
         QStringLiteral("So viele Zeilen der Tabelle gelten; die übrigen werden gesperrt und auf 0 "
                        "gesetzt."));
    // On Linux a list box's accessible name is the chosen item; its label names it.
    form.Label45->setBuddy(form.CBwahl);
    Name(form.CBwahl, QStringLiteral("Auswahl der Zeitfunktion"),
         QStringLiteral("Lädt eine von %1 vordefinierten Zeitfunktionen in die Tabelle und zeichnet "
                        "sie mit ihrem Spektrum.")
             .arg(predefined_count));
    Name(form.Bstuetzreset, QStringLiteral("Alle Stützwerte zurücksetzen"),
         QStringLiteral("Löscht nach einer Rückfrage alle Eingaben der Tabelle."));
    Name(form.Bhintergrund, QStringLiteral("Bild invertieren"),
         QStringLiteral("Vertauscht Schwarz und Weiß im Bild."));
    Name(form.Bstuetzende, QStringLiteral("Rechnen"),
         QStringLiteral("Prüft die Stützstellen und zeichnet die Zeitfunktion mit ihrem Spektrum."));
    Name(form.Bdruck, QStringLiteral("Bitmap"),
         QStringLiteral("Speichert den ganzen Bildschirm als Datei MIRAFELD01.BMP, MIRAFELD02.BMP, "
                        "... im aktuellen Verzeichnis."));
    Name(form.Bende, QStringLiteral("Beenden"), QStringLiteral("Beendet das Programm nach einer Rückfrage."));
    Name(form.RGlinear, QStringLiteral("Maßstab des Betragsspektrums"),
         QStringLiteral("Betrag des Spektrums linear von 0 bis 1 oder logarithmisch von -60 dB bis "
                        "0 dB"));
    Name(form.RGlinear->Button(0), QStringLiteral("linear (0 bis 1)"),
         QStringLiteral("Betrag des Spektrums im Verhältnis zum größten Betrag, von 0 bis 1"));
    Name(form.RGlinear->Button(1), QStringLiteral("logarithmisch (-60 dB bis 0 dB)"),
         QStringLiteral("Betrag des Spektrums in dB unter dem größten Betrag, von -60 dB bis 0 dB"));
}

PictureItem::PictureItem(QWidget* form) : QWidget(form)
{
    static const bool factory_installed = [] {
        QAccessible::installFactory(Picture_item_factory);
        return true;
    }();
    (void)factory_installed;
    setObjectName(QStringLiteral("Bild"));
    setGeometry(picture_item);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    lower();
    setAccessibleName(QStringLiteral("Bild: Zeitfunktion und Spektrum"));
    setAccessibleDescription(Picture_description({}));
}

QString Picture_description(const PictureFacts& facts)
{
    if (!facts.drawn) {
        return QStringLiteral("Leer: die Stützstellen wurden geändert. „Rechnen“ zeichnet die "
                              "Zeitfunktion und ihr Spektrum.");
    }
    const QString function = facts.function.isEmpty() ? QStringLiteral("eigene Eingabe") : facts.function;
    const QString scale = facts.linear_scale ? QStringLiteral("linear (0 bis 1)")
                                             : QStringLiteral("logarithmisch (-60 dB bis 0 dB)");
    return QStringLiteral("Zeitfunktion: %1, %2 Stützstellen. Betrag %3, | U max | = %4 Vs. "
                          "Links oben der gerade und darunter der ungerade Anteil, unten U ( t ) "
                          "von -1 s bis 1 s; rechts Realteil, Imaginärteil, Betrag und Phase "
                          "des Spektrums von -1 Hz bis 5 Hz. %5.")
        .arg(function)
        .arg(facts.nstuetz)
        .arg(scale, QString::fromStdString(Format_sci(facts.U_abs_max_Vs)),
             facts.white_background ? QStringLiteral("Schwarz auf Weiß") : QStringLiteral("Weiß auf Schwarz"));
}

void Describe_picture(TForm1& form, bool drawn)
{
    auto* item = form.findChild<PictureItem*>(QStringLiteral("Bild"), Qt::FindDirectChildrenOnly);
    if (item == nullptr) return;
    PictureFacts facts;
    facts.drawn = drawn;
    facts.function = form.CBwahl->currentIndex() >= 0 ? form.CBwahl->currentText().trimmed() : QString();
    facts.nstuetz = form.Table().nstuetz;
    facts.linear_scale = form.Display().linear_scale;
    facts.white_background = form.Display().white_background;
    // In the logarithmic scale the spectrum keeps the peak's level in dB.
    const long double peak = form.Current_spectrum().U_abs_max;
    facts.U_abs_max_Vs = facts.linear_scale ? peak : std::pow(10.0L, peak / 20);
    item->setAccessibleDescription(Picture_description(facts));
}
