// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/picture_overlay.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWidget>

#include "app/dialogs/message_box.h"
#include "app/files/picture_files.h"
#include "signal/plausibility.h"

namespace {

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

PictureOverlay::FileChooser& File_chooser()
{
    static PictureOverlay::FileChooser chooser = Default_file_chooser;
    return chooser;
}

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
    File_chooser() = chooser ? std::move(chooser) : FileChooser(Default_file_chooser);
}

PictureOverlay::PictureOverlay(QWidget& form, const QImage& picture,
                               std::function<void()> redraw_picture)
    : QObject(&form), form_(form), picture_(picture), redraw_picture_(std::move(redraw_picture))
{
    setObjectName(QStringLiteral("PictureOverlay"));
    explain_action = New_action(this, "Erklaerung",
                                QStringLiteral("Wie entstehen Real- und Imaginärteil?"), true);
    previous_action =
        New_action(this, "VorherigesSpektrum", QStringLiteral("Vorheriges Spektrum zeigen"), true);
    save_csv_action =
        New_action(this, "SpektrumSpeichern", QStringLiteral("Spektrum als CSV speichern …"), false);
    save_png_action =
        New_action(this, "BildSpeichern", QStringLiteral("Bild als PNG speichern …"), false);
    copy_action = New_action(this, "BildKopieren", QStringLiteral("Bild kopieren"), false);

    connect(explain_action, &QAction::toggled, this,
            [this](bool on) { Update(view_.Set_explaining(on)); });
    connect(previous_action, &QAction::toggled, this, [this](bool on) {
        previous_.enabled = on;
        if (shown_) redraw_picture_();
    });
    connect(save_csv_action, &QAction::triggered, this, &PictureOverlay::Save_csv);
    connect(save_png_action, &QAction::triggered, this, &PictureOverlay::Save_png);
    connect(copy_action, &QAction::triggered, this, &PictureOverlay::Copy_picture);

    menu_ = new QMenu(&form);
    menu_->setObjectName(QStringLiteral("PictureMenu"));
    menu_->addAction(explain_action);
    menu_->addAction(previous_action);
    menu_->addSeparator();
    menu_->addAction(save_csv_action);
    menu_->addAction(save_png_action);
    menu_->addAction(copy_action);
    Enable_saving();

    // The keyboard way to the menu; the panel's edits keep their own menus on the menu key.
    auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &form);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        const QPoint at = overlay_area.contains(last_mouse_) ? last_mouse_ : overlay_area.center();
        Show_menu(form_.mapToGlobal(at));
    });

    form.setMouseTracking(true);
    form.installEventFilter(this);
    // The mouse entering a control that lies over the form (the panel, the scale switch)
    // leaves the picture, but the form sees no Leave event for it.
    for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->installEventFilter(this);
    }
}

void PictureOverlay::Picture_cleared()
{
    shown_ = false;
    cleared_at_ = last_mouse_;
    Update(view_.Clear());
    Enable_saving();
}

void PictureOverlay::Before_spectrum(Canvas& canvas, const SupportTable& table,
                                     const DisplayState& display,
                                     const SupportTable* gesture_start)
{
    previous_.Note_table(table, gesture_start);
    previous_.Draw(canvas, table, display);
}

void PictureOverlay::Picture_shown(const SupportTable& table, const Spectrum& spectrum,
                                   const DisplayState& display)
{
    shown_ = true;
    table_ = table;
    spectrum_ = spectrum;
    display_ = display;
    view_.Set_shown(table, spectrum, display);
    QList<QRect> obstacles;
    for (const QWidget* child : form_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child that takes no mouse (the picture's accessible item) hides nothing.
        if (child->isVisible() && !child->testAttribute(Qt::WA_TransparentForMouseEvents) &&
            child->geometry().intersects(overlay_area)) {
            obstacles << child->geometry();
        }
    }
    view_.Set_obstacles(obstacles);
    Enable_saving();
}

bool PictureOverlay::Savable() const
{
    return shown_ && Check_plausibility(table_).fault == PlausibilityFault::none;
}

void PictureOverlay::Enable_saving()
{
    const bool savable = Savable();
    save_csv_action->setEnabled(savable);
    save_png_action->setEnabled(savable);
    copy_action->setEnabled(savable);
}

void PictureOverlay::Paint(QPainter& painter) const
{
    view_.Paint(painter);
}

void PictureOverlay::Update(const QRegion& region)
{
    if (!region.isEmpty()) form_.update(region);
}

bool PictureOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &form_) {
        if (event->type() == QEvent::Enter) Update(view_.Hide());
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        last_mouse_ = move->position().toPoint();
        if (QApplication::activeModalWidget() != nullptr || last_mouse_ == cleared_at_) break;
        cleared_at_ = QPoint(-1, -1);
        Update(view_.Point_at(last_mouse_));
        break;
    }
    case QEvent::Leave:
    case QEvent::WindowBlocked:
        last_mouse_ = QPoint(-1, -1);
        Update(view_.Hide());
        break;
    case QEvent::ContextMenu: {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        if (request->reason() == QContextMenuEvent::Mouse && overlay_area.contains(request->pos())) {
            Show_menu(request->globalPos());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void PictureOverlay::Show_menu(QPoint global)
{
    Enable_saving();
    menu_->exec(global);
}

void PictureOverlay::Save_csv()
{
    if (!Savable()) return;
    const Spectrum spectrum = spectrum_;
    const QString path = File_chooser()(&form_, QStringLiteral("Spektrum als CSV speichern"),
                                        QStringLiteral("spektrum.csv"),
                                        QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"),
                                        QStringLiteral("csv"));
    if (path.isEmpty()) return;
    QString reason;
    if (!Save_spectrum_csv(path, spectrum, reason)) Show_save_error(reason);
}

void PictureOverlay::Save_png()
{
    if (!Savable()) return;
    const SupportTable table = table_;
    const DisplayState display = display_;
    const QString path = File_chooser()(&form_, QStringLiteral("Bild als PNG speichern"),
                                        QStringLiteral("bild.png"),
                                        QStringLiteral("PNG-Bilder (*.png)"), QStringLiteral("png"));
    if (path.isEmpty()) return;
    QString reason;
    if (!Save_picture_png(path, table, display, reason)) Show_save_error(reason);
}

void PictureOverlay::Copy_picture()
{
    if (!Savable()) return;
    // On a scaled screen the picture holds device pixels: the area is scaled with it.
    const qreal ratio = picture_.devicePixelRatio();
    const QRect area(QPoint(qRound(overlay_area.left() * ratio), qRound(overlay_area.top() * ratio)),
                     QPoint(qRound((overlay_area.right() + 1) * ratio) - 1,
                            qRound((overlay_area.bottom() + 1) * ratio) - 1));
    QGuiApplication::clipboard()->setImage(picture_.copy(area));
}

void PictureOverlay::Show_save_error(const QString& reason)
{
    // The reason names the file.
    MessageDlg(&form_, reason, TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
}
