// SPDX-License-Identifier: GPL-3.0-or-later
// The window's zoom for a projector: controls, fonts and picture drawn larger in steps, the
// window kept wholly on its screen, and full screen.
#pragma once

#include <vector>

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class PictureWidget;
class QAction;
class QMenu;
class QWidget;
class ZoomedStyle;

// The steps the keys go through: 1, 1.5, ... 3.
inline constexpr double zoom_step = 0.5;
inline constexpr double largest_zoom_step = 3.0;
// Screen pixels per window pixel at the largest zoom there is (the export's largest scale).
inline constexpr double largest_screen_scale = 8.0;

// The largest zoom at which a window whose client area is client at zoom 1, with a frame
// adding frame_extra, fits into room: the largest that makes a window pixel a whole percentage
// of screen pixels (device_ratio screen pixels per window pixel at zoom 1), from a quarter up
// to largest_screen_scale screen pixels. The picture is then drawn at that whole percentage,
// as mirafeld-export --scale draws it.
double Largest_zoom_that_fits(QSize client, QSize frame_extra, QSize room, double device_ratio);

// The zoom one step up from zoom: the next step where it fits below limit (the largest zoom
// that fits), else limit itself where that is larger than zoom, else zoom.
double Zoom_step_up(double zoom, double limit);
// The zoom one step down from zoom, or zoom itself at or below 1.
double Zoom_step_down(double zoom);

// Zooms a window whose children the window places at fixed positions: every control moved,
// sized and its font scaled, labels sized to their texts, the picture drawn at the zoom's
// resolution. Ctrl++ (also Ctrl+=), Ctrl+- and Ctrl+0, F11 for full screen, and the same in
// menu, and the largest zoom that fits the screen. At zoom 1 every control is back exactly where
// and as it was.
class WindowZoom : public QObject {
    Q_OBJECT

public:
    // self_placing: controls that place their own children (those are left to them).
    WindowZoom(QWidget& window, PictureWidget& picture, QList<const QWidget*> self_placing);
    ~WindowZoom() override;

    QMenu* menu;  // "Fenstergröße"
    QAction* larger_action;
    QAction* smaller_action;
    QAction* normal_action;
    QAction* fit_action;  // "An Bildschirm anpassen"
    QAction* full_screen_action;

    double Zoom() const { return zoom_; }
    bool Full_screen() const { return full_screen_; }
    // Zooms to zoom, or to the largest that fits where it does not.
    void Set_zoom(double zoom);
    void Larger();
    void Smaller();
    void Normal();
    // The largest zoom that fits the screen's available area.
    void Fit_to_screen();
    void Set_full_screen(bool on);

    // Places control at geometry (at zoom 1), where the zoom puts it; from then on that is its
    // place at zoom 1.
    void Place(QWidget& control, const QRect& geometry);

    // Centres the window's outer frame on the primary screen, wholly inside the screen's
    // available area, shown smaller where it does not fit there.
    void Place_on_screen();
    // Says once, in a box, that the window had to be shown smaller than normal to fit.
    void Tell_if_shrunk();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> widget;
        QRect geometry;      // at zoom 1
        bool sized_by_text;  // a label: its size follows its text
    };
    struct Fonted {
        QPointer<QWidget> widget;
        QFont font;  // at zoom 1
    };

    void Record_controls();
    void Apply(double zoom);
    // The zoom's room: the screen's available area, or the whole screen in full screen.
    double Largest_fitting() const;
    QPoint Centring_offset(double zoom) const;
    // The application's font and every widget's style outside the window's own controls' fonts
    // at the zoom: the menus, boxes and dialogs, and the marks and arrows of the controls.
    void Zoom_application(double zoom);
    void Zoom_style(QWidget& widget);
    // A dialog no larger than the screen's available area (a file dialog first larger by the
    // zoom).
    void Keep_on_screen(QWidget& box) const;

    QWidget& window_;
    PictureWidget& picture_;
    QList<const QWidget*> self_placing_;
    std::vector<Placed> placed_;
    std::vector<Fonted> fonted_;
    bool recorded_ = false;
    double zoom_ = 1.0;
    double zoom_before_full_screen_ = 1.0;
    bool full_screen_ = false;
    bool shrunk_ = false;  // shown below zoom 1 to fit
    bool told_ = false;
    ZoomedStyle* style_;  // the application's style at the zoom
    bool application_zoomed_ = false;
    QFont unzoomed_application_font_;
};
