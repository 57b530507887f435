// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/window_zoom.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QStyleOption>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include "app/dialogs/message_box.h"
#include "app/form/window_position.h"
#include "app/picture/picture_widget.h"
#include "canvas/picture.h"

namespace {

QSize Zoomed_client(double zoom)
{
    return {static_cast<int>(std::lround(client_width * zoom)),
            static_cast<int>(std::lround(client_height * zoom))};
}

QFont Zoomed(const QFont& font, double zoom, int dpi)
{
    // A point size may be fractional: 11 px at 1.5 are 16.5 px, not 17.
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
    QFont zoomed = font;
    zoomed.setPointSizeF(px * zoom * 72.0 / dpi);
    return zoomed;
}

QAction* New_action(QWidget& window, const char* name, const QString& text,
                    const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    return action;
}

QString Percent(double zoom)
{
    return QString::number(std::lround(zoom * 100));
}

}  // namespace

// The application's style with every size zoomed: marks, arrows, frames and margins of the
// window's controls and of every menu, box and dialog the program opens.
class ZoomedStyle : public QProxyStyle {
public:
    double zoom = 1.0;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return static_cast<int>(std::lround(QProxyStyle::pixelMetric(metric, option, widget) * Zoom()));
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const bool arrow = element == PE_IndicatorArrowDown || element == PE_IndicatorArrowUp ||
                           element == PE_IndicatorArrowLeft || element == PE_IndicatorArrowRight;
        if (!arrow || Zoom() == 1.0) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The style draws arrows at a fixed size inside their box: drawn at 1 in a box shrunk by
        // the zoom, magnified about the box's centre.
        QStyleOption shrunk(*option);
        shrunk.rect = QRectF(QPointF(), QSizeF(option->rect.size()) / zoom).toAlignedRect();
        shrunk.rect.moveCenter(QPoint());
        painter->save();
        painter->translate(QRectF(option->rect).center());
        painter->scale(zoom, zoom);
        const Unzoomed unzoomed(*this);
        QProxyStyle::drawPrimitive(element, &shrunk, painter, widget);
        painter->restore();
    }

    // A menu's entry is the entry at 1 magnified: its marks, margins and text in the same
    // proportions, so that the text has the room it has at 1 and is never shortened.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || item == nullptr || Zoom() == 1.0) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem at_one = Unzoomed_item(*item);
        at_one.rect = QRectF(QPointF(), QSizeF(item->rect.size()) / zoom).toAlignedRect();
        painter->save();
        painter->translate(item->rect.topLeft());
        painter->scale(zoom, zoom);
        // The style writes the key with the painter's font, the menu's.
        painter->setFont(at_one.font);
        const Unzoomed unzoomed(*this);
        QProxyStyle::drawControl(element, &at_one, painter, widget);
        painter->restore();
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || item == nullptr || Zoom() == 1.0)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const QStyleOptionMenuItem at_one = Unzoomed_item(*item);
        const Unzoomed unzoomed(*this);
        // The text as the entry at 1 writes it: a font's fractional size may be laid out a little
        // narrower than in proportion.
        const QSize text = at_one.fontMetrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic,
                                                   item->text.section(QLatin1Char('\t'), 0, 0));
        const QSize contents = (QSizeF(size) / zoom).toSize().expandedTo(QSize(text.width(), 0));
        const QSize one = QProxyStyle::sizeFromContents(type, &at_one, contents, widget);
        return (QSizeF(one) * zoom).toSize().expandedTo(size);
    }

    // The list's drop-down arrow: its place as at 1 magnified, the arrow drawn as the others.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (control != CC_ComboBox || combo == nullptr || Zoom() == 1.0)
            return QProxyStyle::subControlRect(control, option, part, widget);
        QStyleOptionComboBox at_one(*combo);
        at_one.rect = QRectF(QPointF(), QSizeF(combo->rect.size()) / zoom).toAlignedRect();
        const Unzoomed unzoomed(*this);
        const QRectF one = QProxyStyle::subControlRect(control, &at_one, part, widget);
        return QRectF(QPointF(combo->rect.topLeft()) + one.topLeft() * zoom, one.size() * zoom).toRect();
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (control != CC_ComboBox || combo == nullptr || Zoom() == 1.0 || !(combo->subControls & SC_ComboBoxArrow)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionComboBox without_arrow(*combo);
        without_arrow.subControls &= ~SC_ComboBoxArrow;
        QProxyStyle::drawComplexControl(control, &without_arrow, painter, widget);
        QStyleOption arrow(*option);
        arrow.rect = subControlRect(control, option, SC_ComboBoxArrow, widget);
        drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    }

private:
    // While the style draws or measures at 1 for a magnified result, its sizes are those at 1.
    class Unzoomed {
    public:
        explicit Unzoomed(const ZoomedStyle& style) : style_(style) { ++style_.unzoomed_; }
        ~Unzoomed() { --style_.unzoomed_; }
        Unzoomed(const Unzoomed&) = delete;
        Unzoomed& operator=(const Unzoomed&) = delete;

    private:
        const ZoomedStyle& style_;
    };

    double Zoom() const { return unzoomed_ > 0 ? 1.0 : zoom; }

    QStyleOptionMenuItem Unzoomed_item(const QStyleOptionMenuItem& item) const
    {
        QStyleOptionMenuItem at_one(item);
        if (item.font.pixelSize() > 0)
            at_one.font.setPixelSize(static_cast<int>(std::lround(item.font.pixelSize() / zoom)));
        else
            at_one.font.setPointSizeF(item.font.pointSizeF() / zoom);
        at_one.fontMetrics = QFontMetrics(at_one.font);
        at_one.maxIconWidth = static_cast<int>(std::lround(item.maxIconWidth / zoom));
        at_one.reservedShortcutWidth = static_cast<int>(std::lround(item.reservedShortcutWidth / zoom));
        return at_one;
    }

    mutable int unzoomed_ = 0;
};

double Largest_zoom_that_fits(QSize client, QSize frame_extra, QSize room, double device_ratio)
{
    const auto fits = [&](double zoom) {
        return std::lround(client.width() * zoom) + frame_extra.width() <= room.width() &&
               std::lround(client.height() * zoom) + frame_extra.height() <= room.height();
    };
    const double ratio = std::min(static_cast<double>(room.width() - frame_extra.width()) / client.width(),
                                  static_cast<double>(room.height() - frame_extra.height()) / client.height());
    // In whole percent of a screen pixel per window pixel, the picture drawn at that: at a
    // platform scale of 1.5 a window that just does not fit shows one picture pixel on each
    // screen pixel, as if unscaled; on an unscaled 1920 x 1080 screen the window is 1.47 times
    // its size. The controls' edges are rounded to whole pixels at any zoom.
    const double largest = std::min(std::floor(ratio * device_ratio * 100 + 1e-9), largest_screen_scale * 100);
    for (double percent = largest; percent > 25; --percent) {
        if (fits(percent / 100 / device_ratio)) return percent / 100 / device_ratio;
    }
    return 0.25 / device_ratio;
}

double Zoom_step_up(double zoom, double limit)
{
    const double next = std::max(1.0, std::floor(zoom / zoom_step + 1e-9) * zoom_step + zoom_step);
    if (next <= std::min(limit, largest_zoom_step)) return next;
    // Where the next step does not fit (1.5 on a 1920 x 1080 screen), on to what does.
    return std::max(zoom, limit);
}

double Zoom_step_down(double zoom)
{
    if (zoom <= 1.0) return zoom;
    return std::max(1.0, std::ceil(zoom / zoom_step - 1e-9) * zoom_step - zoom_step);
}

WindowZoom::WindowZoom(QWidget& window, PictureWidget& picture, QList<const QWidget*> self_placing)
    : QObject(&window), window_(window), picture_(picture), self_placing_(std::move(self_placing))
{
    setObjectName(QStringLiteral("WindowZoom"));
    style_ = new ZoomedStyle;
    style_->setParent(this);
    larger_action = New_action(window, "Groesser", QStringLiteral("&Größer"),
                               {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    smaller_action = New_action(window, "Kleiner", QStringLiteral("&Kleiner"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    normal_action = New_action(window, "NormaleGroesse", QStringLiteral("&Normale Größe"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
    fit_action = New_action(window, "AnBildschirmAnpassen", QStringLiteral("An &Bildschirm anpassen"),
                            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0)});
    full_screen_action = New_action(window, "Vollbild", QStringLiteral("&Vollbild"), {QKeySequence(Qt::Key_F11)});
    full_screen_action->setCheckable(true);
    connect(larger_action, &QAction::triggered, this, &WindowZoom::Larger);
    connect(smaller_action, &QAction::triggered, this, &WindowZoom::Smaller);
    connect(normal_action, &QAction::triggered, this, &WindowZoom::Normal);
    connect(fit_action, &QAction::triggered, this, &WindowZoom::Fit_to_screen);
    connect(full_screen_action, &QAction::triggered, this, &WindowZoom::Set_full_screen);

    menu = new QMenu(QStringLiteral("&Fenstergröße"), &window);
    menu->setObjectName(QStringLiteral("FenstergroesseMenu"));
    menu->addActions({larger_action, smaller_action, normal_action, fit_action});
    menu->addSeparator();
    menu->addAction(full_screen_action);
    qApp->installEventFilter(this);
}

WindowZoom::~WindowZoom()
{
    // The application outlives the window: its font and styles as they were.
    Zoom_application(1.0);
}

void WindowZoom::Set_zoom(double zoom)
{
    zoom = std::min(zoom, Largest_fitting());
    if (zoom == zoom_) return;
    Apply(zoom);
    Place_on_screen();
}

void WindowZoom::Larger() { Set_zoom(Zoom_step_up(zoom_, Largest_fitting())); }
void WindowZoom::Smaller() { Set_zoom(Zoom_step_down(zoom_)); }
void WindowZoom::Normal() { Set_zoom(1.0); }
void WindowZoom::Fit_to_screen() { Set_zoom(Largest_fitting()); }

void WindowZoom::Set_full_screen(bool on)
{
    full_screen_action->setChecked(on);
    if (on == full_screen_) return;
    full_screen_ = on;
    if (on) {
        zoom_before_full_screen_ = zoom_;
        window_.setMinimumSize(0, 0);
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_.showFullScreen();
        // Without a window manager to answer the request, the window covers the screen itself.
        if (const QScreen* screen = window_.screen()) window_.setGeometry(screen->geometry());
        Apply(Largest_fitting());
    } else {
        window_.showNormal();
        Apply(std::min(zoom_before_full_screen_, Largest_fitting()));
        Place_on_screen();
    }
}

double WindowZoom::Largest_fitting() const
{
    const QScreen* screen = full_screen_ ? window_.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return zoom_;
    if (full_screen_) {
        return Largest_zoom_that_fits(QSize(client_width, client_height), QSize(), screen->geometry().size(),
                                      screen->devicePixelRatio());
    }
    const QSize frame_extra = window_.frameGeometry().size() - window_.size();
    return Largest_zoom_that_fits(QSize(client_width, client_height), frame_extra,
                                  screen->availableGeometry().size(), screen->devicePixelRatio());
}

QPoint WindowZoom::Centring_offset(double zoom) const
{
    if (!full_screen_) return {};
    const QSize room = window_.isFullScreen() ? window_.size() : window_.screen()->geometry().size();
    const QSize zoomed = Zoomed_client(zoom);
    return {std::max(0, (room.width() - zoomed.width()) / 2), std::max(0, (room.height() - zoomed.height()) / 2)};
}

void WindowZoom::Record_controls()
{
    recorded_ = true;
    const auto record_font = [this](QWidget* widget) {
        if (widget->testAttribute(Qt::WA_SetFont)) fonted_.push_back({widget, widget->font()});
    };
    record_font(&window_);
    // Depth first, each control's children after it.
    std::vector<QWidget*> parents = {&window_};
    while (!parents.empty()) {
        QWidget* parent = parents.back();
        parents.pop_back();
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child == &picture_ || child->isWindow()) continue;
            record_font(child);
            if (!self_placing_.contains(parent))
                placed_.push_back({child, child->geometry(), qobject_cast<QLabel*>(child) != nullptr});
            parents.push_back(child);
        }
    }
}

void WindowZoom::Apply(double zoom)
{
    if (!recorded_) Record_controls();
    zoom_ = zoom;
    const QPoint offset = Centring_offset(zoom);
    const int dpi = window_.logicalDpiY();
    for (const Fonted& fonted : fonted_) {
        if (fonted.widget != nullptr) fonted.widget->setFont(zoom == 1.0 ? fonted.font : Zoomed(fonted.font, zoom, dpi));
    }
    // Fonts first: a label's size follows its text in the new font.
    for (const Placed& placed : placed_) {
        if (placed.widget == nullptr) continue;
        const bool on_window = placed.widget->parentWidget() == &window_;
        if (zoom == 1.0 && offset.isNull()) {
            placed.widget->setGeometry(placed.geometry);
            continue;
        }
        const QRect zoomed = Scaled_rect(placed.geometry, zoom).translated(on_window ? offset : QPoint());
        if (placed.sized_by_text) {
            placed.widget->move(zoomed.topLeft());
            placed.widget->adjustSize();
        } else {
            placed.widget->setGeometry(zoomed);
        }
    }
    Zoom_application(zoom);
    if (!full_screen_) window_.setFixedSize(Zoomed_client(zoom));
    picture_.setGeometry(QRect(QPoint(), full_screen_ ? window_.size() : Zoomed_client(zoom)));
    picture_.Set_zoom(zoom, offset);
    normal_action->setEnabled(zoom != 1.0);
}

void WindowZoom::Zoom_application(double zoom)
{
    if (zoom == 1.0 && !application_zoomed_) return;
    if (!application_zoomed_) unzoomed_application_font_ = QApplication::font();
    application_zoomed_ = zoom != 1.0;
    style_->zoom = zoom;
    // The menus, boxes and dialogs take the application's font, the window's controls their own.
    QApplication::setFont(zoom == 1.0 ? unzoomed_application_font_
                                      : Zoomed(unzoomed_application_font_, zoom, window_.logicalDpiY()));
    for (QWidget* widget : QApplication::allWidgets()) Zoom_style(*widget);
}

void WindowZoom::Zoom_style(QWidget& widget)
{
    if (&widget == &window_ || &widget == &picture_) return;
    QStyle* wanted = application_zoomed_ ? style_ : nullptr;
    if (widget.style() == (wanted != nullptr ? wanted : QApplication::style())) {
        // The same style with new sizes: the control measures itself again.
        if (wanted != nullptr) {
            widget.updateGeometry();
            widget.update();
        }
        return;
    }
    widget.setStyle(wanted);
}

void WindowZoom::Keep_on_screen(QWidget& box) const
{
    const QScreen* screen = box.screen();
    if (screen == nullptr) return;
    // Before the box is mapped the window system has not added its frame: the main window's.
    const QSize frame_extra = window_.frameGeometry().size() - window_.size();
    const QRect room = screen->availableGeometry();
    const QSize largest = room.size() - frame_extra;
    // Qt's file dialog takes its size from its lists, not from its font: larger by the zoom.
    if (application_zoomed_ && qobject_cast<QFileDialog*>(&box) != nullptr)
        box.resize((QSizeF(box.size()) * style_->zoom).toSize().boundedTo(largest));
    if (box.width() > largest.width() || box.height() > largest.height()) {
        box.setMaximumSize(largest);
        box.resize(box.size().boundedTo(largest));
    }
}

void WindowZoom::Place(QWidget& control, const QRect& geometry)
{
    for (Placed& placed : placed_) {
        if (placed.widget == &control) placed.geometry = geometry;
    }
    if (!recorded_ || zoom_ == 1.0) {
        control.setGeometry(geometry);
        return;
    }
    Apply(zoom_);
}

void WindowZoom::Place_on_screen()
{
    if (full_screen_) return;
    const double fits = Largest_fitting();
    if (zoom_ > fits) {
        Apply(fits);
        shrunk_ = shrunk_ || fits < 1.0;
    }
    window_.setFixedSize(Zoomed_client(zoom_));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect frame = window_.frameGeometry();
    const QRect display = screen->geometry();
    const WindowPosition position = Centred_position(display.width(), display.height(), frame.width(), frame.height());
    // Relative to the primary screen, which need not start at the desktop's origin; never
    // beyond the area a task bar or panel leaves.
    const QRect room = screen->availableGeometry();
    const int left = std::clamp(display.x() + position.left, room.left(), std::max(room.left(), room.right() + 1 - frame.width()));
    const int top = std::clamp(display.y() + position.top, room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()));
    if (frame.topLeft() != QPoint(left, top)) window_.move(left, top);
}

void WindowZoom::Tell_if_shrunk()
{
    if (!shrunk_ || told_) return;
    told_ = true;
    const QScreen* screen = window_.screen();
    const double scale = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    MessageDlg(&window_,
               QStringLiteral("Das Fenster passt bei dieser\rBildschirmskalierung ( %1 % )\rnicht ganz auf den Bildschirm.\r\r"
                              "Es wird deshalb verkleinert\rauf %2 % gezeigt.")
                   .arg(Percent(scale), Percent(zoom_)),
               TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
}

bool WindowZoom::eventFilter(QObject* watched, QEvent* event)
{
    // Every widget the program makes later, a menu's or a box's, in the zoom's sizes.
    if (event->type() == QEvent::Polish && application_zoomed_ && watched->isWidgetType())
        Zoom_style(*static_cast<QWidget*>(watched));
    // A dialog larger than the screen is shown as large as the screen allows, its layout
    // shrinking its parts; before it is mapped, so that it appears in that size.
    if (event->type() == QEvent::Show && watched != &window_ && watched->isWidgetType()) {
        auto* box = static_cast<QWidget*>(watched);
        if (box->isWindow() && qobject_cast<QDialog*>(box) != nullptr && qobject_cast<QMessageBox*>(box) == nullptr)
            Keep_on_screen(*box);
    }
    if (watched == &window_ && full_screen_) {
        // Full screen arrives as a resize: the picture centred in the new size.
        if (event->type() == QEvent::Resize) Apply(zoom_);
        // Left by the window system's own key.
        if (event->type() == QEvent::WindowStateChange && !window_.isFullScreen() &&
            (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowFullScreen))
            Set_full_screen(false);
    }
    return QObject::eventFilter(watched, event);
}
