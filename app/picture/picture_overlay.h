// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse over the picture: read-outs painted over it, the previous spectrum under the new
// one, and the picture's context menu (right click, or Shift+F10 or the Menu key anywhere in
// the window). A read-out can be pinned and stepped with keys. It attaches to the picture
// widget's signals and reads what the picture shows from it.
#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QObject>
#include <QPoint>

#include "app/dialogs/picture_choice_dialog.h"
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
    // Whether Before_spectrum may draw: the previous spectrum is switched on.
    bool Draws_under_spectrum() const { return previous_.enabled; }

    const OverlayView& View() const { return view_; }
    const RebuiltPulseView& Rebuilt() const { return rebuilt_; }

    // A file name to save to, or an empty text when the user cancels. Replaceable for tests.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& title, const QString& name,
                              const QString& filter, const QString& suffix)>;
    static void Set_file_chooser(FileChooser chooser);
    // What to save or copy (see Ask_picture_choice), or none when the user cancels.
    // Replaceable for tests.
    using PictureChooser = std::function<std::optional<PictureChoice>(
        QWidget* parent, const QString& title, const PictureChoice& last, double screen_scale)>;
    static void Set_picture_chooser(PictureChooser chooser);

    // The menu's entries (objectName as given).
    QAction* explain_action;   // "Erklaerung": Wie entstehen Real- und Imaginärteil?
    QAction* previous_action;  // "VorherigesSpektrum"
    QAction* rebuild_action;   // "AusSpektrumAufbauen"
    // "LogSkala": checked while the magnitude is shown in dB; the window switches the scale
    // when it is triggered and sets its state when the menu opens (Menu_opening).
    QAction* scale_action;
    QAction* save_csv_action;  // "SpektrumSpeichern"
    QAction* save_png_action;  // "BildSpeichern"
    QAction* copy_action;      // "BildKopieren"
    QAction* key_help_action;  // "Tastenkuerzel"

    // Opens the context menu at the global position (blocks until it closes). Saving or copying
    // the picture from it asks what to save or copy, and takes what is painted over the picture
    // as it was when the menu opened; triggered otherwise, they take the choice made last.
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
    // Pins the read-out without the mouse: on the spectrum (spectrum true) at the frequency
    // pinned there last, else the middle of the grid (about 2 Hz); on the time diagrams at the time
    // pinned there last, else the middle column. The keys then step it as above. False, with
    // nothing pinned, while the picture shows no table.
    bool Pin_by_key(bool spectrum);
    bool Pinned_on_spectrum() const { return pinned_ && pin_.k > 0; }

    // Puts entries at the head of the menu: actions, then submenu, then a separator.
    void Add_to_head(const QList<QAction*>& actions, QMenu* submenu);

signals:
    // The menu is about to open: entries that mirror the window's state take it now.
    void Menu_opening();

protected:
    // Over the picture where no read-out shows, a tool tip says where the menu is.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pinned reading is the keyboard's starting place next time.
    void Remember_pin();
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
    // The choice to save or copy with: asked for from the menu, else the last one; none when
    // the user cancels.
    std::optional<PictureChoice> Choose(const QString& title);
    // The picture saved and copied for choice.
    QImage Picture_for(const PictureChoice& choice);
    // The visible controls lying over the picture (the scale switch), in the window's order.
    QList<QWidget*> Controls_over_picture() const;

    // What is painted over the picture's image.
    struct Painted {
        OverlayView view;
        RebuiltPulseView rebuilt;
    };

    PictureWidget& picture_;
    std::function<void()> redraw_picture_;
    OverlayView view_;
    PreviousSpectrum previous_;
    bool rendering_ = false;  // painting a saved picture: the overlay paints its own part itself
    RebuiltPulseView rebuilt_;
    QMenu* menu_;
    // While the menu is open: what was painted over the picture when it opened (the menu and a
    // box after it take the mouse, which hides the read-out).
    std::optional<Painted> at_menu_;
    PictureChoice choice_;  // the last choice, for saving and copying alike
    QPoint last_mouse_{-1, -1};
    bool pinned_ = false;
    OverlayView::Reading pin_;  // the reading pinned, shown again on every new picture
    int key_k_;                 // where Pin_by_key pins on the spectrum
    int key_time_x_;            // and on the time diagrams
    // Where the mouse was when the picture was cleared: the window system repeats that
    // position after the redraw, which must not bring the overlay back unasked.
    QPoint cleared_at_{-1, -1};
};
