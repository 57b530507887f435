// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse over the picture: read-outs painted over it, the previous spectrum under the new
// one, and the picture's context menu (right click, or Shift+F10 or the Menu key anywhere in
// the window). A read-out can be pinned and stepped with keys. It attaches to the picture
// widget's signals and reads what the picture shows from it.
#pragma once

#include <functional>

#include <QObject>
#include <QPoint>

#include "app/picture/overlay_view.h"
#include "app/picture/previous_spectrum.h"
#include "app/picture/rebuilt_pulse_view.h"
#include "canvas/canvas.h"

class PictureWidget;
class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPainter;

class PictureOverlay : public QObject {
    Q_OBJECT

public:
    // Attaches to picture; redraw_picture draws the picture anew without touching the panel.
    PictureOverlay(PictureWidget& picture, std::function<void()> redraw_picture);

    // Call between the time diagrams and the spectrum diagrams, with the table being drawn and
    // its spectrum computed: notes the table and draws the previous spectrum when that is
    // switched on. gesture_start: the table is a frame of a drag that began at that table (one
    // change however many frames it has).
    void Before_spectrum(Canvas& canvas, const SupportTable& table, const Spectrum& spectrum,
                         const DisplayState& display, const SupportTable* gesture_start = nullptr);

    const OverlayView& View() const { return view_; }
    const RebuiltPulseView& Rebuilt() const { return rebuilt_; }

    // A file name to save to, or an empty text when the user cancels. Replaceable for tests.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& title, const QString& name,
                              const QString& filter, const QString& suffix)>;
    static void Set_file_chooser(FileChooser chooser);

    // The menu's entries (objectName as given).
    QAction* explain_action;   // "Erklaerung": Wie entstehen Real- und Imaginärteil?
    QAction* previous_action;  // "VorherigesSpektrum"
    QAction* rebuild_action;   // "AusSpektrumAufbauen"
    QAction* save_csv_action;  // "SpektrumSpeichern"
    QAction* save_png_action;  // "BildSpeichern"
    QAction* copy_action;      // "BildKopieren"
    QAction* key_help_action;  // "Tastenkuerzel"

    // Opens the context menu at the global position (blocks until it closes).
    void Show_menu(QPoint global);
    // Pinning: the cursor, the read-out and the products stay where they are while the mouse
    // moves on, also over a picture drawn anew (after a change of the table or the scale), and
    // the rebuilt pulse keeps their frequency.
    bool Pinned() const { return pinned_; }
    // A left click at pos (client coordinates) that nothing else takes: pins the read-out
    // there, or unpins where the picture shows none. take_focus must first give the picture
    // the keyboard focus (the focused edit's check runs on the way, and a picture it clears
    // comes back); when it refuses (false), nothing is pinned.
    void Click(QPoint pos, const std::function<bool()>& take_focus);
    // Return pins what the read-out shows (through take_focus as above); while pinned, Left and
    // Right step by one grid point or sample column (with Shift by ten), Home and End go to
    // the ends, Escape unpins. True when the key was used.
    bool Key(const QKeyEvent& event, const std::function<bool()>& take_focus);
    void Unpin();

    // Puts entries for the pulse's files at the head of the menu: actions, then submenu, then a
    // separator.
    void Add_file_entries(const QList<QAction*>& actions, QMenu* submenu);

private:
    // The picture was cleared: the overlay hides until the mouse moves over the new one.
    void Picture_cleared();
    // The picture now shows what it holds.
    void Picture_drawn();
    void Mouse_moved(const QMouseEvent* event);
    void Mouse_left();
    void Update(const QRegion& region);
    // The picture shows a table the plausibility check accepts (the export tool refuses any
    // other): only such a picture and its spectrum may be saved or copied.
    bool Savable() const;
    void Enable_saving();
    void Save_csv();
    void Save_png();
    void Copy_picture();
    void Show_save_error(const QString& reason);

    PictureWidget& picture_;
    std::function<void()> redraw_picture_;
    OverlayView view_;
    PreviousSpectrum previous_;
    RebuiltPulseView rebuilt_;
    QMenu* menu_;
    QPoint last_mouse_{-1, -1};
    bool pinned_ = false;
    OverlayView::Reading pin_;  // the reading pinned, shown again on every new picture
    // Where the mouse was when the picture was cleared: the window system repeats that
    // position after the redraw, which must not bring the overlay back unasked.
    QPoint cleared_at_{-1, -1};
};
