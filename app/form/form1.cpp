// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/form1.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <utility>
#include <cmath>

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "app/dialogs/message_box.h"
#include "app/files/pulse_files_menu.h"
#include "app/form/accessible_names.h"
#include "app/form/exit_focus.h"
#include "app/form/focus_after_box.h"
#include "app/form/history_keys.h"
#include "app/form/menu_button.h"
#include "app/form/radio_group.h"
#include "app/form/value_edit.h"
#include "app/form/window_zoom.h"
#include "app/picture/picture_overlay.h"
#include "app/picture/point_drag.h"
#include "app/picture/pulse_operations.h"
#include "app/picture/pulse_sampling.h"
#include "canvas/picture.h"
#include "signal/number_text.h"
#include "spectrum/spectrum_cache.h"
#include "spectrum/spectrum_diagrams.h"
#include "timeplot/time_diagrams.h"

const char* const form_caption =
    "    PROGRAMM    MIRAFELD    Fourier-Transformation stückweise linearer Impulse    "
    "Version 09.01    Stand 06.09.15";

namespace {

// Component numbers of the row labels "t i =" and "u i =" (Label4, Label22, ...), by row.
constexpr std::array<int, max_points> t_label_numbers = {4,  5,  6,  7,  8,  9,  10, 22, 23, 24,
                                                         25, 1,  2,  20, 21, 30, 31, 32, 33, 34};
constexpr std::array<int, max_points> u_label_numbers = {11, 12, 13, 14, 15, 16, 17, 26, 27, 28,
                                                         29, 35, 46, 37, 38, 39, 40, 41, 42, 43};

QFont Arial(int pixel_size)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixel_size);
    return font;
}

QLabel* New_label(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                  const QFont* font = nullptr)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    if (font != nullptr) label->setFont(*font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QPushButton* New_button(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, width, height);
    return button;
}

QString To_qstring(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    exit_focus_ = New_exit_focus();
    setFont(Arial(11));
    setFixedSize(client_width, client_height);
    // The picture covers the whole client area, below every control made after it.
    picture_ = new PictureWidget(this);
    // The start-up picture (function 1, linear, as Form_aktiv draws it) is drawn on another
    // thread while the panel is made.
    SupportTable start_table;
    Load_signal(start_table, 0);
    DisplayState start_display = display_;
    start_display.linear_scale = true;
    picture_->Draw_first_in_background(start_table, start_display);
    connect(picture_, &PictureWidget::Needs_drawing, this, &TForm1::Draw_picture);

    RGlinear = new RadioGroup({QStringLiteral("linear ( 0 ... 1 )"),
                               QStringLiteral("log. ( -60 dB ... 0 dB )")},
                              2, this);
    RGlinear->setObjectName(QStringLiteral("RGlinear"));
    RGlinear->setGeometry(743, 587, 250, 30);
    RGlinear->Set_item_index(0);
    RGlinear->Set_colours(Color(), display_.draw_colour);
    connect(RGlinear, &RadioGroup::clicked, this, &TForm1::Rglinclick);

    PStuetz = new QFrame(this);
    PStuetz->setObjectName(QStringLiteral("PStuetz"));
    PStuetz->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PStuetz->setLineWidth(1);
    PStuetz->setAutoFillBackground(true);
    PStuetz->setFont(Arial(12));
    PStuetz->setGeometry(0, 0, 209, 714);

    const QFont heading = Arial(13);
    Label3 = New_label(PStuetz, QStringLiteral("Label3"), QStringLiteral("Stützstellen für U ( t )"),
                       16, 6, &heading);
    Label18 = New_label(PStuetz, QStringLiteral("Label18"), QStringLiteral("t / s"), 50, 25, &heading);
    Label19 = New_label(PStuetz, QStringLiteral("Label19"), QStringLiteral("U ( t ) / V"), 140, 25,
                        &heading);

    for (int i = 1; i <= max_points; ++i) {
        const int edit_y = 24 * i + 24;
        const int label_y = i <= 7 ? 24 * i + 26 : edit_y;
        const QString t_caption = i == 1 ? QStringLiteral("t 1 = ") : QStringLiteral("t %1 =").arg(i);
        t_labels[i] = New_label(PStuetz, QStringLiteral("Label%1").arg(t_label_numbers[i - 1]),
                                t_caption, i <= 9 ? 11 : 6, label_y);
        Et[i] = New_edit(QStringLiteral("Et%1").arg(i).toLatin1().constData(), 36, edit_y, 60);
        u_labels[i] = New_label(PStuetz, QStringLiteral("Label%1").arg(u_label_numbers[i - 1]),
                                QStringLiteral("u %1 =").arg(i), i <= 9 ? 110 : 105, label_y);
        Eu[i] = New_edit(QStringLiteral("Eu%1").arg(i).toLatin1().constData(), 140, edit_y, 60);
    }
    Eu[1]->setEnabled(false);

    Bstuetzreset = New_button(PStuetz, "Bstuetzreset", QStringLiteral("Alle Stützwerte zurücksetzen"),
                              5, 534, 200, 25);
    Label44 = New_label(PStuetz, QStringLiteral("Label44"), QStringLiteral("Anzahl der Stützstellen :"),
                        8, 572);
    Enstuetz = New_edit("Enstuetz", 144, 568, 50);
    Label45 = New_label(PStuetz, QStringLiteral("Label45"),
                        QStringLiteral("Auswahl der Zeitfunktion  U ( t )"), 16, 600, &heading);

    CBwahl = new QComboBox(PStuetz);
    CBwahl->setObjectName(QStringLiteral("CBwahl"));
    CBwahl->setGeometry(8, 624, 200, 23);
    CBwahl->setEditable(false);
    CBwahl->setMaxVisibleItems(20);
    // A wheel turn over the list must not take the focus from an edit.
    CBwahl->setFocusPolicy(Qt::StrongFocus);
    for (int k = 0; k < predefined_count; ++k) {
        const std::string_view item = Predefined_item_text(k);
        CBwahl->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    }
    CBwahl->setCurrentIndex(-1);

    Bhintergrund = New_button(PStuetz, "Bhintergrund", QStringLiteral("Bild invertieren"), 8, 650, 95, 25);
    Bstuetzende = New_button(PStuetz, "Bstuetzende", QStringLiteral("Rechnen"), 110, 650, 95, 25);
    Bdruck = New_button(PStuetz, "Bdruck", QStringLiteral("Bitmap "), 8, 680, 95, 25);
    Bende = New_button(PStuetz, "Bende", QStringLiteral("Beenden"), 110, 680, 95, 25);
    connect(Bhintergrund, &QPushButton::clicked, this, &TForm1::BhintergrundClick);
    connect(Bende, &QPushButton::clicked, this, &TForm1::BendeClick);

    // Tab order: the scale switch, then the panel: the list, the rows (t before u), the
    // buttons, and the count last.
    QList<QWidget*> order = {RGlinear->Button(0), RGlinear->Button(1), CBwahl};
    for (int i = 1; i <= max_points; ++i) order << Et[i] << Eu[i];
    order << Bstuetzende << Bstuetzreset << Bhintergrund << Bende << Bdruck << Enstuetz;
    for (qsizetype k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);
    Connect_entry_events();
    Name_controls(*this);

    overlay_ = new PictureOverlay(*picture_, [this] {
        Paint_background(picture_->Drawing(), display_, client_width, client_height);
        Draw_picture();
    });
    point_drag_ = New_point_drag();
    Connect_picture_keys();
    pulse_files_ = New_pulse_files();
    operations_ = New_pulse_operations();
    // Right of the panel's heading, above the column headings: room the designed panel leaves.
    Bmenue = new MenuButton(PStuetz);
    Bmenue->setObjectName(QStringLiteral("Bmenue"));
    Bmenue->setGeometry(184, 3, 22, 19);
    Bmenue->setAccessibleName(QStringLiteral("Menü"));
    Bmenue->setAccessibleDescription(QStringLiteral(
        "Menü des Bildes: Puls öffnen und speichern, Fenstergröße, Eigenschaften, Bild speichern"));
    Bmenue->setToolTip(QStringLiteral(
        "Menü: Puls öffnen und speichern, Fenstergröße, Eigenschaften, Bild speichern …\n"
        "Auch mit Rechtsklick ins Bild, Umschalt+F10 oder der Menütaste; F1: Tastenkürzel"));
    connect(Bmenue, &MenuButton::Clicked, this,
            [this] { overlay_->Show_menu(Bmenue->mapToGlobal(QPoint(0, Bmenue->height()))); });
    // The scale switch places its own buttons.
    zoom_ = new WindowZoom(*this, *picture_, {RGlinear});
    overlay_->Add_to_head({}, zoom_->menu);
    sampling_ = new PulseSampling(*picture_, [this] { return exit_focus_->Leave_current_edit(); });
    overlay_->Add_to_head({}, sampling_->menu);
    overlay_->Add_to_head({}, operations_->menu);
    overlay_->Add_to_head({pulse_files_->open_action, pulse_files_->save_action},
                               pulse_files_->recent_menu);
    setAcceptDrops(true);
    new FocusAfterBox(this);
    // F1 anywhere in the window.
    addAction(overlay_->key_help_action);
    history_keys_ = new HistoryKeys(
        this, [this] { return Undo(); }, [this] { return Redo(); });
}

QLineEdit* TForm1::New_edit(const char* name, int x, int y, int width)
{
    auto* edit = new ValueEdit(*exit_focus_, PStuetz);
    Attach_entry_handlers(edit, std::string_view(name) == "Enstuetz");
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, y, width, 23);
    edit->setText(QString::fromLatin1(name));
    return edit;
}

TForm1::~TForm1()
{
    // The controls and helpers reach the table, the history and the spectrum cache through
    // this form. Left to QWidget they would go after those members, and the window's
    // deactivation on its way out would still end a drag under way into the freed history.
    // Deleted here, in the order QWidget would delete them, they go while all is whole.
    while (!children().isEmpty()) delete children().constFirst();
}

bool TForm1::event(QEvent* event)
{
    // The program starts when the window is first shown, before it is on the screen, so that
    // its first picture is already the drawn one (or on a first activation, should that come
    // sooner). Only once: coming back from another program or from a message box must leave
    // the user's table alone.
    const bool first_show = event->type() == QEvent::Show && !started_;
    const bool first_activation = event->type() == QEvent::WindowActivate && !activated_;
    if (!first_show && !first_activation) return QWidget::event(event);
    const bool handled = QWidget::event(event);
    if (!started_) {
        started_ = true;
        Form_aktiv();
    }
    if (first_activation) {
        activated_ = true;
        // Only now does the window system know the frame around the client area.
        Centre_on_screen();
        zoom_->Tell_if_shrunk();
        // mirafeld FILE.puls: opened over the start-up picture, in the active window.
        if (!open_at_start_.isEmpty()) pulse_files_->Open(std::exchange(open_at_start_, QString()));
    }
    return handled;
}

void TForm1::Centre_on_screen()
{
    zoom_->Place_on_screen();
}

void TForm1::Form_aktiv()
{
    // Numbers are formatted and read with the point, whatever the regional settings.
    std::setlocale(LC_NUMERIC, "C");

    Centre_on_screen();
    Clear_picture();
    Reset_values();
    Load_signal(table_, 0);
    CBwahl->setCurrentIndex(0);
    Show_rows(table_.nstuetz);
    Show_values();
    PStuetz->setVisible(true);
    zoom_->Place(*PStuetz, QRect(0, 0, 210, 714));
    RGlinear->Set_item_index(0);
    display_.linear_scale = true;
    history_.Start({table_, 0});
    Keep_table({});
    Redraw_all();
}

void TForm1::Redraw_all()
{
    // Hiding the scale switch while it holds the keyboard focus hands the focus on to
    // CBwahl, where an arrow key would load another function: it goes back afterwards.
    const QPointer<QWidget> focused = focusWidget();
    Bhintergrund->setVisible(true);
    Bdruck->setVisible(true);
    Bende->setVisible(true);
    Clear_picture();
    Show_rows(table_.nstuetz);
    RGlinear->setVisible(true);
    // Show_values derives t_calc, which both diagrams read.
    Show_values();
    Draw_picture();
    Describe_picture(true);
    if (focused != nullptr && RGlinear->isAncestorOf(focused) && focusWidget() != focused) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

void TForm1::Draw_picture()
{
    Spectrum& spectrum = picture_->Spectrum_to_fill();
    // The start-up picture was drawn while the window was being made: with nothing to draw
    // under the spectrum it is the finished picture.
    if (overlay_->Draws_under_spectrum()) picture_->Drop_first_picture();
    const bool drawn = picture_->Take_first_picture(table_, display_, spectrum);
    Canvas& canvas = picture_->Drawing();
    if (!drawn) {
        // The workers compute the spectrum while this thread draws the time diagrams (which
        // read only the table), then this thread joins them for the rest.
        SpectrumInBackground computing(table_, display_.linear_scale, spectrum, *spectrum_cache_);
        Draw_time_signal(canvas, table_, display_);
        computing.Finish();
    }
    // The frames of a drag are one change of the table, not one each.
    const bool dragging = point_drag_ != nullptr && point_drag_->Dragging();
    overlay_->Before_spectrum(canvas, table_, spectrum, display_,
                              dragging ? &point_drag_->Table_at_grab() : nullptr);
    if (!drawn) Draw_spectrum_diagrams(canvas, spectrum, display_);
    picture_->Set_drawn(table_, display_);
}

void TForm1::Clear_picture()
{
    RGlinear->setVisible(false);
    picture_->Clear(display_);
    Describe_picture(false);
}

void TForm1::Describe_picture(bool drawn)
{
    PictureFacts facts;
    facts.drawn = drawn;
    facts.function = CBwahl->currentIndex() >= 0 ? CBwahl->currentText().trimmed() : QString();
    facts.nstuetz = table_.nstuetz;
    facts.linear_scale = display_.linear_scale;
    facts.white_background = display_.white_background;
    // In the logarithmic scale the spectrum keeps the peak's level in dB.
    const long double peak = Current_spectrum().U_abs_max;
    facts.U_abs_max_Vs = facts.linear_scale ? peak : std::pow(10.0L, peak / 20);
    picture_->Describe(Picture_description(facts));
}

void TForm1::Show_values()
{
    Enstuetz->setText(QStringLiteral("  ") + To_qstring(Format_int(table_.nstuetz)));
    for (int i = 1; i <= max_points; ++i) Et[i]->setText(To_qstring(Format_value(table_.t[i])));
    Derive_t_calc(table_);
    for (int i = 1; i <= max_points; ++i) Eu[i]->setText(To_qstring(Format_value(table_.u[i])));
}

void TForm1::Show_rows(int n)
{
    // The rows that stay disabled are not enabled on the way: a redraw then repaints only the
    // rows whose state changes. The focus moves as before, the disabling going from the last row.
    for (int i = 1; i <= std::clamp(n, 1, max_points); ++i) {
        Eu[i]->setEnabled(true);
        Et[i]->setEnabled(true);
    }
    for (int i = std::max(n + 1, 1); i <= max_points; ++i) {
        table_.u[i] = 0.0L;
        table_.t_calc[i] = 0.0L;
    }
    for (int k = max_points; k >= 2; --k) {
        if (n < k) {
            Eu[k]->setEnabled(false);
            Et[k]->setEnabled(false);
        }
    }
}

void TForm1::Reset_values()
{
    table_.t.fill(0.0L);
    table_.t_calc.fill(0.0L);
    table_.u.fill(0.0L);
    table_.nstuetz = 0;
    Show_values();
    Enstuetz->setText(QStringLiteral("0"));
}

void TForm1::BhintergrundClick()
{
    display_.white_background = !display_.white_background;
    display_.draw_colour = display_.white_background ? clBlack : clWhite;
    RGlinear->Set_colours(Color(), display_.draw_colour);
    // The old picture goes in the clearing step of the cycle; nothing is painted in between.
    Redraw_all();
}

void TForm1::Rglinclick()
{
    const int index = RGlinear->ItemIndex();
    if (index == 0) display_.linear_scale = true;
    if (index == 1) display_.linear_scale = false;
    Redraw_all();
}

void TForm1::BendeClick()
{
    // A table changed by hand: closing asks whether to save it first, which asks about quitting
    // too (one question, not two).
    if (Table_changed_by_hand()) {
        close();
        return;
    }
    if (MessageDlg(this, QStringLiteral("Programm beenden ?"), TMsgDlgType::mtConfirmation,
                   TMsgDlgButtons::mbYesNo) == TModalResult::mrYes)
        close();
}
