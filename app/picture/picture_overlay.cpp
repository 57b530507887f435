// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/picture_overlay.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "app/dialogs/message_box.h"
#include "app/files/picture_files.h"
#include "app/files/save_target.h"
#include "app/picture/key_help.h"
#include "app/picture/picture_widget.h"
#include "canvas/picture.h"
#include "files/picture_file.h"
#include "signal/plausibility.h"
#include "spectrum/spectrum_geometry.h"

namespace {

// Runs a modal save dialog that offers name, filters by filter and appends suffix when the typed
// name has none; returns an empty string when the dialog is cancelled or no file is selected,
// otherwise the first selected file.
QString Default_file_chooser(QWidget* parent, const QString& title, const QString& name,
                             const QString& filter, const QString& suffix)
{
    QFileDialog dialog(parent, title, name, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// One chooser held in a function-local static and shared by every PictureOverlay; the save
// commands call through it, and Set_file_chooser replaces it.
PictureOverlay::FileChooser& File_chooser()
{
    static PictureOverlay::FileChooser chooser = Default_file_chooser;
    return chooser;
}

// Holds the picture chooser the same way, starting as Ask_picture_choice; Choose asks through it
// and Set_picture_chooser replaces it.
PictureOverlay::PictureChooser& Picture_chooser()
{
    static PictureOverlay::PictureChooser chooser = Ask_picture_choice;
    return chooser;
}

// Paints over the picture what the window paints over it, the read-outs on top.
void Paint_over(QPainter& painter, const OverlayView& view, const RebuiltPulseView& rebuilt)
{
    // The order sets the stacking: the rebuilt pulse first, so the view's cursors, markers and
    // read-out box are drawn over it.
    rebuilt.Paint(painter);
    view.Paint(painter);
}

// The action belongs to parent and is deleted with it; the object name comes from a Latin-1
// literal, and checkable decides whether it toggles or only triggers.
QAction* New_action(QObject* parent, const char* name, const QString& text, bool checkable)
{
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    return action;
}

}  // namespace

void PictureOverlay::Set_file_chooser(FileChooser chooser)
{
    // An empty chooser puts the default dialog back, so the stored chooser is never empty when a
    // save command calls it.
    File_chooser() = chooser ? std::move(chooser) : FileChooser(Default_file_chooser);
}

void PictureOverlay::Set_picture_chooser(PictureChooser chooser)
{
    // As with the file chooser, an empty chooser brings back Ask_picture_choice.
    Picture_chooser() = chooser ? std::move(chooser) : PictureChooser(Ask_picture_choice);
}

// Rows the keyboard's read-out box is placed by: the middle of the real part's and of the even
// part's diagram, where a mouse would point at them.
constexpr int key_spectrum_y = (spectrum_geometry::real_part_rows.first + spectrum_geometry::real_part_rows.last) / 2;
constexpr int key_time_y = time_geometry::even_diagram.frame_top + time_geometry::even_diagram.frame_height / 2;

// The keyboard cursor starts at grid point n_omega / 2 and at the middle column of the even
// diagram's plot; Pin_by_key uses these until a pin moves them.
PictureOverlay::PictureOverlay(PictureWidget& picture, std::function<void()> redraw_picture)
    : QObject(&picture), picture_(picture), redraw_picture_(std::move(redraw_picture)),
      key_k_(n_omega / 2),
      key_time_x_(time_geometry::even_diagram.plot_left() + time_geometry::even_diagram.plot_width() / 2)
{
    setObjectName(QStringLiteral("PictureOverlay"));
    // Every action is parented to the overlay, which is itself a child of the picture widget, so
    // all of them are deleted with the picture.
    explain_action = New_action(this, "Erklaerung",
                                QStringLiteral("&Wie entstehen Real- und Imaginärteil?"), true);
    previous_action =
        New_action(this, "VorherigesSpektrum", QStringLiteral("&Vorheriges Spektrum zeigen"), true);
    rebuild_action =
        New_action(this, "AusSpektrumAufbauen", QStringLiteral("Aus dem Spektrum &aufbauen"), true);
    scale_action = New_action(this, "LogSkala", QStringLiteral("Betrag &logarithmisch ( -60 dB ... 0 dB )"), true);
    save_csv_action =
        New_action(this, "SpektrumSpeichern", QStringLiteral("Spektrum als &CSV speichern …"), false);
    save_png_action =
        New_action(this, "BildSpeichern", QStringLiteral("&Bild als PNG speichern …"), false);
    copy_action = New_action(this, "BildKopieren", QStringLiteral("Bild &kopieren"), false);
    key_help_action = New_action(this, "Tastenkuerzel", QStringLiteral("&Tastenkürzel …"), false);
    key_help_action->setShortcut(QKeySequence(Qt::Key_F1));
    key_help_action->setShortcutContext(Qt::WindowShortcut);

    connect(explain_action, &QAction::toggled, this,
            [this](bool on) { Update(view_.Set_explaining(on)); });
    // The previous spectrum goes into the canvas through Before_spectrum while the picture is
    // drawn, so toggling it has to redraw the whole picture; nothing is redrawn while no picture
    // is drawn.
    connect(previous_action, &QAction::toggled, this, [this](bool on) {
        previous_.enabled = on;
        if (picture_.Shown().drawn) redraw_picture_();
    });
    // The rebuilt pulse paints itself, so toggling it only repaints the region it returns.
    connect(rebuild_action, &QAction::toggled, this,
            [this](bool on) { Update(rebuilt_.Set_enabled(on)); });
    connect(save_csv_action, &QAction::triggered, this, &PictureOverlay::Save_csv);
    connect(save_png_action, &QAction::triggered, this, &PictureOverlay::Save_png);
    connect(copy_action, &QAction::triggered, this, &PictureOverlay::Copy_picture);
    connect(key_help_action, &QAction::triggered, this, [this] { Show_key_help(picture_.window()); });

    // The menu is owned by the picture widget; Add_to_head can put more entries in front of these.
    menu_ = new QMenu(&picture);
    menu_->setObjectName(QStringLiteral("PictureMenu"));
    menu_->addAction(explain_action);
    menu_->addAction(previous_action);
    menu_->addAction(rebuild_action);
    menu_->addAction(scale_action);
    menu_->addSeparator();
    menu_->addAction(save_csv_action);
    menu_->addAction(save_png_action);
    menu_->addAction(copy_action);
    menu_->addSeparator();
    menu_->addAction(key_help_action);
    // Leaves the three save actions disabled until a drawn picture passes the plausibility check.
    Enable_saving();

    connect(&picture, &PictureWidget::Cleared, this, &PictureOverlay::Picture_cleared);
    connect(&picture, &PictureWidget::Drawn, this, &PictureOverlay::Picture_drawn);
    connect(&picture, &PictureWidget::Moved, this, &PictureOverlay::Mouse_moved);
    connect(&picture, &PictureWidget::Left, this, &PictureOverlay::Mouse_left);
    connect(&picture, &PictureWidget::Interrupted, this, [this](bool blocked) {
        // A box over the window takes the mouse; losing the focus alone hides nothing.
        if (blocked) Mouse_left();
    });
    // The rebuilt pulse lies under the read-outs, with the other curves attached to the picture.
    connect(&picture, &PictureWidget::Painting_curves, this, [this](QPainter& painter) {
        // While Picture_for emits this signal into an image, rendering_ is set, so the live
        // rebuilt pulse is skipped; Picture_for paints the one recorded when the menu opened.
        if (!rendering_) rebuilt_.Paint(painter);
    });
    connect(&picture, &PictureWidget::Painting, this, [this](QPainter& painter) {
        if (!rendering_) view_.Paint(painter);
    });
    connect(&picture, &PictureWidget::Menu_requested, this, &PictureOverlay::Show_menu);
    // Lets eventFilter handle the picture's tooltip events.
    picture.installEventFilter(this);
    connect(&picture, &PictureWidget::Menu_key, this, [this] {
        // With the menu key, the menu opens at the last mouse point when that point lies in the
        // overlay area, otherwise at the area's centre; the point goes from client to widget to
        // screen coordinates.
        const QPoint at = overlay_area.contains(last_mouse_) ? last_mouse_ : overlay_area.center();
        Show_menu(picture_.mapToGlobal(picture_.From_client(QRect(at, QSize(1, 1))).topLeft()));
    });
}

void PictureOverlay::Picture_cleared()
{
    // A move event arriving at exactly this point is ignored by Mouse_moved, so a mouse that has
    // not moved does not bring the overlay straight back after the picture is cleared.
    cleared_at_ = last_mouse_;
    Update(view_.Clear() + rebuilt_.Clear());
    Enable_saving();
}

void PictureOverlay::Before_spectrum(Canvas& canvas, const SupportTable& table,
                                     const Spectrum& spectrum, const DisplayState& display,
                                     const SupportTable* gesture_start)
{
    // The table is noted before drawing, so the previous spectrum drawn is the one that belongs
    // with this table and gesture_start.
    previous_.Note_table(table, gesture_start);
    previous_.Draw(canvas, spectrum, display);
}

void PictureOverlay::Picture_drawn()
{
    // Set_shown hides the overlay, so a pinned reading is shown again on the new picture, and the
    // rebuilt pulse follows the grid point it ends on.
    view_.Set_shown(picture_.Shown());
    Update(rebuilt_.Set_shown(picture_.Shown()));
    if (pinned_) {
        Update(view_.Show(pin_));
        Update(rebuilt_.Set_k(view_.Pointed_k()));
    }
    QList<QRect> obstacles;
    // Collected again on every redraw and turned into client coordinates, so the read-out box
    // avoids controls at their current places.
    for (const QWidget* control : Controls_over_picture()) obstacles << picture_.To_client(control->geometry());
    view_.Set_obstacles(obstacles);
    Enable_saving();
}

QList<QWidget*> PictureOverlay::Controls_over_picture() const
{
    QList<QWidget*> controls;
    // Considers the picture's siblings: it keeps visible widgets other than the picture itself and
    // other than separate windows, and only those whose client rectangle meets the overlay area.
    for (QWidget* child : picture_.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A box opened over the window is a window of its own, not a control on the picture.
        if (child != &picture_ && !child->isWindow() && child->isVisible() &&
            picture_.To_client(child->geometry()).intersects(overlay_area))
            controls << child;
    }
    return controls;
}

bool PictureOverlay::Savable() const
{
    const ShownPicture& shown = picture_.Shown();
    // Saving needs a drawn picture whose table has no plausibility fault.
    return shown.drawn && Check_plausibility(shown.table).fault == PlausibilityFault::none;
}

void PictureOverlay::Enable_saving()
{
    const bool savable = Savable();
    save_csv_action->setEnabled(savable);
    save_png_action->setEnabled(savable);
    copy_action->setEnabled(savable);
}

void PictureOverlay::Update(const QRegion& region)
{
    // Empty regions are skipped, so callers can pass any view result straight through.
    if (!region.isEmpty()) picture_.Update_area(region);
}

void PictureOverlay::Mouse_moved(const QMouseEvent* event)
{
    last_mouse_ = event->position().toPoint();
    // Mouse moves change nothing while a reading is pinned, while a modal box is open, or while
    // the mouse still stands where it was when the picture was cleared.
    if (pinned_ || QApplication::activeModalWidget() != nullptr || last_mouse_ == cleared_at_) return;
    // After the first move elsewhere, later moves back to that point count again.
    cleared_at_ = QPoint(-1, -1);
    Update(view_.Point_at(last_mouse_));
    // The band reaches the frequency pointed at; elsewhere the whole grid.
    Update(rebuilt_.Set_k(view_.Pointed_k()));
}

void PictureOverlay::Mouse_left()
{
    // (-1, -1) lies outside the overlay area, so Unpin and the menu key treat the mouse as off the
    // picture.
    last_mouse_ = QPoint(-1, -1);
    if (pinned_) return;
    Update(view_.Hide());
    Update(rebuilt_.Set_k(0));
}

void PictureOverlay::Click(QPoint pos, const std::function<bool()>& take_focus)
{
    // The check may show a box or draw the picture anew: the reading is taken afterwards.
    if (!take_focus()) return;
    last_mouse_ = pos;
    // Unpinned first, so a click outside the diagrams leaves nothing pinned; for example such a
    // click gives a reading with k 0 and time_x -1, so pinned_ stays false.
    pinned_ = false;
    Update(view_.Point_at(pos));
    pin_ = view_.Current();
    pinned_ = pin_.k > 0 || pin_.time_x >= 0;
    Remember_pin();
    Update(rebuilt_.Set_k(view_.Pointed_k()));
}

// Shows the keyboard position as if the mouse stood at the cursor's x and at the middle row of the
// real-part or even-part diagram; returns whether a cursor is shown, which fails while no picture
// is shown.
bool PictureOverlay::Pin_by_key(bool spectrum)
{
    OverlayView::Reading reading;
    if (spectrum) {
        reading.k = key_k_;
        reading.anchor = QPoint(spectrum_geometry::x_of_k(key_k_), key_spectrum_y);
    } else {
        reading.time_x = key_time_x_;
        reading.anchor = QPoint(key_time_x_, key_time_y);
    }
    Update(view_.Show(reading));
    const OverlayView::Reading shown = view_.Current();
    pinned_ = shown.k > 0 || shown.time_x >= 0;
    // On failure the previous pin_ is left as it was.
    if (pinned_) pin_ = shown;
    Update(rebuilt_.Set_k(view_.Pointed_k()));
    return pinned_;
}

void PictureOverlay::Remember_pin()
{
    // The keyboard position follows the last pinned reading, so pinning by key again starts where
    // the last pin stood.
    if (!pinned_) return;
    if (pin_.k > 0) key_k_ = pin_.k;
    if (pin_.time_x >= 0) key_time_x_ = pin_.time_x;
}

bool PictureOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Only tooltip events on the picture are handled here; returning false lets every other event
    // through.
    if (watched != &picture_ || event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<const QHelpEvent*>(event);
    // Over a read-out the tip would hide what the user is reading.
    if (!view_.Readout_box().isNull()) {
        QToolTip::hideText();
        // Returning true swallows the tooltip event, so no default tip appears.
        return true;
    }
    QToolTip::showText(help->globalPos(),
                       QStringLiteral("Rechtsklick ins Bild (oder Umschalt+F10, Knopf \u2261 über den "
                                      "Eingabefeldern): Menü mit Puls öffnen und speichern, Fenstergröße, "
                                      "Eigenschaften, Bild speichern\nF6: Frequenz oder Zeit mit der "
                                      "Tastatur festhalten   F1: Tastenkürzel"),
                       &picture_);
    return true;
}

void PictureOverlay::Unpin()
{
    if (!pinned_) return;
    // Cleared before Point_at, so the reading follows the mouse again at once.
    pinned_ = false;
    // The read-out goes back to the mouse, or away when it is off the picture.
    Update(view_.Point_at(last_mouse_));
    Update(rebuilt_.Set_k(view_.Pointed_k()));
}

bool PictureOverlay::Key(const QKeyEvent& event, const std::function<bool()>& take_focus)
{
    const int key = event.key();
    // Unpinned, the only keys taken are Return and Enter, which pin the reading the mouse shows
    // now; with no cursor shown they are passed on.
    if (!pinned_) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        pin_ = view_.Current();
        if (pin_.k == 0 && pin_.time_x < 0) return false;
        // The key counts as consumed even when focus cannot be taken, but nothing is pinned then.
        if (!take_focus()) return true;
        // Taking the focus drew nothing anew (no edit held it): the reading still stands.
        pinned_ = true;
        Remember_pin();
        return true;
    }
    // Shift makes arrow steps 10 grid points or columns instead of 1.
    const int step = event.modifiers() & Qt::ShiftModifier ? 10 : 1;
    QRegion changed;
    switch (key) {
    case Qt::Key_Left: changed = view_.Step(-step); break;
    case Qt::Key_Right: changed = view_.Step(step); break;
    case Qt::Key_Home: changed = view_.Step(-1, true); break;
    case Qt::Key_End: changed = view_.Step(1, true); break;
    case Qt::Key_Escape: Unpin(); return true;
    case Qt::Key_Return:
    // Return and Enter are swallowed while pinned so they do not pin again or reach other
    // handlers.
    case Qt::Key_Enter: return true;
    default: return false;
    }
    // Stepped while the picture is cleared, the reading stays as it was.
    if (view_.Current().k > 0 || view_.Current().time_x >= 0) pin_ = view_.Current();
    Remember_pin();
    Update(changed);
    Update(rebuilt_.Set_k(view_.Pointed_k()));
    return true;
}

void PictureOverlay::Add_to_head(const QList<QAction*>& actions, QMenu* submenu)
{
    // Each insert goes before the old first entry, giving the order actions, submenu, separator,
    // old entries; on an empty menu value(0) is null and Qt appends instead.
    QAction* first = menu_->actions().value(0);
    menu_->insertActions(first, actions);
    if (submenu != nullptr) menu_->insertMenu(first, submenu);
    menu_->insertSeparator(first);
}

void PictureOverlay::Show_menu(QPoint global)
{
    Enable_saving();
    emit Menu_opening();
    // at_menu_ records what the view and rebuilt pulse paint while the menu's own event loop runs,
    // so images made from menu commands show the read-outs from before the menu opened.
    at_menu_ = Painted{view_, rebuilt_};
    menu_->exec(global);
    at_menu_.reset();
}

std::optional<PictureChoice> PictureOverlay::Choose(const QString& title)
{
    // Without an open menu (a shortcut) no chooser is asked: the last choice is reused.
    if (!at_menu_) return choice_;
    const std::optional<PictureChoice> choice =
        Picture_chooser()(picture_.window(), title, choice_, picture_.Screen_scale());
    // A cancelled chooser returns nothing and keeps the remembered choice.
    if (choice) choice_ = *choice;
    return choice;
}

QImage PictureOverlay::Picture_for(const PictureChoice& choice)
{
    const ShownPicture& shown = picture_.Shown();
    const double scale = Picture_choice_scale(choice, picture_.Screen_scale());
    // Unless the picture is wanted as shown, it is made fresh from the table with only the shown
    // display's scale and background taken over, without the previous spectrum or overlays.
    if (!choice.as_shown) {
        return Picture_image(shown.table,
                             Picture_display(shown.display.linear_scale, !shown.display.white_background),
                             scale);
    }
    QImage image = Picture_image(shown.table, shown.display, scale,
                                 [this, &shown](Canvas& canvas, const Spectrum& spectrum) {
                                     previous_.Draw(canvas, spectrum, shown.display);
                                 });
    // What the window paints over the image, through a painter scaled to the image's
    // resolution: lines and texts are drawn at it, not enlarged.
    image.setDevicePixelRatio(1.0);
    const QRect area = Picture_area_at(scale);
    QPainter painter(&image);
    // Client point p lands at p·scale − area's top-left; with scale 2 and an area left edge of
    // 200, client x 150 lands at image x 100.
    painter.translate(-area.left(), -area.top());
    painter.scale(scale, scale);
    // Outside a menu the overlay paints its current state.
    const Painted& painted = at_menu_ ? *at_menu_ : Painted{view_, rebuilt_};
    // The curves others attach to the picture (a theorem's prediction) as they are, then the
    // rebuilt pulse and the read-outs as they were when the menu opened.
    rendering_ = true;
    emit picture_.Painting_curves(painter);
    rendering_ = false;
    Paint_over(painter, painted.view, painted.rebuilt);
    for (QWidget* control : Controls_over_picture()) {
        // Controls that fill their background also draw it, so they cover the picture in the image
        // as they do on screen.
        const QWidget::RenderFlags flags = control->autoFillBackground()
                                               ? QWidget::DrawWindowBackground | QWidget::DrawChildren
                                               : QWidget::DrawChildren;
        if (picture_.Zoom() == 1.0) {
            control->render(&painter, control->pos(), QRegion(), flags);
            continue;
        }
        // A zoomed control is drawn back at the picture's own size.
        painter.save();
        // A zoomed control's pos is in widget coordinates: it is moved to its client point and
        // shrunk by 1/zoom, so it ends up at the picture's own size.
        painter.translate(picture_.To_client(QPointF(control->pos())));
        painter.scale(1 / picture_.Zoom(), 1 / picture_.Zoom());
        control->render(&painter, QPoint(), QRegion(), flags);
        painter.restore();
    }
    painter.end();
    return image;
}

void PictureOverlay::Save_csv()
{
    if (!Savable()) return;
    // Taken as a value before any dialog opens, so the file holds the spectrum shown when saving
    // was asked for.
    const Spectrum spectrum = picture_.Shown().spectrum;
    const QString path = Choose_save_target(
        picture_.window(),
        [this](const QString& start) {
            return File_chooser()(picture_.window(), QStringLiteral("Spektrum als CSV speichern"), start,
                                  QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"),
                                  QStringLiteral("csv"));
        },
        QStringLiteral("spektrum.csv"), [](const QString& chosen) { return With_ending(chosen, QStringLiteral(".csv")); });
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    QString reason;
    if (!Save_spectrum_csv(path, spectrum, reason)) Show_save_error(reason);
}

void PictureOverlay::Save_png()
{
    if (!Savable()) return;
    // The picture choice comes before the file dialog, and cancelling it saves nothing.
    const std::optional<PictureChoice> choice = Choose(QStringLiteral("Bild als PNG speichern"));
    if (!choice) return;
    const QString path = Choose_save_target(
        picture_.window(),
        [this](const QString& start) {
            return File_chooser()(picture_.window(), QStringLiteral("Bild als PNG speichern"), start,
                                  QStringLiteral("PNG-Bilder (*.png)"), QStringLiteral("png"));
        },
        QStringLiteral("bild.png"), Picture_target);
    if (path.isEmpty()) return;
    QString reason;
    // The image is only made through this callback, when Save_picture_image asks for it.
    if (!Save_picture_image(path, [this, &choice] { return Picture_for(*choice); }, reason))
        Show_save_error(reason);
}

void PictureOverlay::Copy_picture()
{
    if (!Savable()) return;
    const std::optional<PictureChoice> choice = Choose(QStringLiteral("Bild kopieren"));
    if (!choice) return;
    // The image goes onto the system clipboard without any file dialog.
    QGuiApplication::clipboard()->setImage(Picture_for(*choice));
}

void PictureOverlay::Show_save_error(const QString& reason)
{
    // The reason names the file.
    MessageDlg(picture_.window(), reason, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
}
