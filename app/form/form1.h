// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the entry panel on the left, the picture to its right.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "app/picture/picture_widget.h"
#include "canvas/canvas.h"
#include "canvas/colours.h"
#include "signal/one_based.h"
#include "signal/support_table.h"
#include "signal/table_history.h"
#include "spectrum/spectrum.h"
#include "spectrum/spectrum_cache.h"

class ExitFocus;
class HistoryKeys;
class MenuButton;
class PictureOverlay;
class PulseFilesMenu;
class PulseOperations;
class PulseSampling;
class PointDrag;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;
class ValueEdit;
class WindowZoom;

// Program caption, set when the window is first shown.
extern const char* const form_caption;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Builds every control at its designed place; the table is filled when first shown.
    explicit TForm1(QWidget* parent = nullptr);
    // The controls go first, while the form they call back into is whole.
    ~TForm1() override;

    // Start-up: size and centred position, caption, predefined function 1, first picture.
    // Runs once, when the window is first shown (or first activated, should that come first).
    void Form_aktiv();
    // Fixed client size at the zoom, outer frame centred on the primary screen and wholly on
    // it (shown smaller where it does not fit).
    void Centre_on_screen();

    // The redraw cycle: clear, refresh the panel, draw the time diagrams and the spectrum.
    void Redraw_all();
    // Hides RGlinear and fills the picture with the background colour; leaves the canvas
    // with a clear brush and pen and font in draw_colour.
    void Clear_picture();

    // Writes the count and all 20 rows into the edits and derives t_calc.
    void Show_values();
    // Enables rows 1..n (row 1 always), disables the others and zeroes u and t_calc above n.
    void Show_rows(int n);
    // Empties the table, refreshes the edits and shows "0" as the count.
    void Reset_values();

    // Display controls.
    void BhintergrundClick();
    void Rglinclick();
    void BendeClick();

    // Entry panel events (form1_entry.cpp). The exit handlers return true when the entry is
    // accepted; on false the edit gets the focus back and the focus move does not happen.
    bool Check_value(ValueEdit* edit);
    bool Check_count(ValueEdit* edit);
    bool Ext_Exit(ValueEdit* Sender);
    bool Int_exit(ValueEdit* Sender);
    // Key handlers: Enter (key_enter) is swallowed and moves the focus on.
    void Ext_Key(ValueEdit* Sender, int& Key);
    void Int_key(ValueEdit* Sender, int& Key);
    void Click_focus(ValueEdit* Sender);
    void CBchange();
    void BstuetzresetClick();
    void BstuetzendeClick();
    // "Bitmap ": the screen snapshot, after the focused entry is judged.
    void BdruckClick();

    // The form's background colour, which is the picture's.
    TColor Color() const { return Background_colour(display_); }
    // The picture at the screen's device pixel ratio (the image's devicePixelRatio).
    const QImage& Picture() const { return picture_->Image(); }
    PictureWidget& Picture_widget() const { return *picture_; }
    const Spectrum& Current_spectrum() const { return picture_->Shown().spectrum; }
    const SupportTable& Table() const { return table_; }
    const DisplayState& Display() const { return display_; }
    // True while the picture shows the table (drawn by the redraw cycle, not cleared since).
    bool Picture_shows_table() const { return picture_->Shown().drawn; }
    // A change of the table made in the picture (form1_drag.cpp): stored like a typed entry
    // (the function list shows no item), drawn by the redraw cycle and recorded in the history,
    // except a drag's frames: the drag records them as one step when it ends.
    void Apply_picture_change(const SupportTable& table);

    // The history of the table (form1_history.cpp): one step back or forward, after the focused
    // entry is judged; the table and the list's item come back, and the picture is drawn as
    // "Rechnen" draws it (cleared, with no box, for a table it would refuse). False when there
    // is no step to take.
    bool Undo();
    bool Redo();
    const TableHistory& History() const { return history_; }

    // A new table from an operation on the pulse: one step of the history, drawn as "Rechnen"
    // draws it; the list shows no item.
    void Open_table(const SupportTable& table);
    // A table opened from the pulse file at path: as Open_table, but the list shows the
    // predefined function the table is bit for bit, and the caption names the file.
    void Open_file_table(const SupportTable& table, const QString& path);
    // The pulse file the table was opened from or saved to last (empty for none, or once a
    // function was picked from the list after it).
    const QString& Pulse_file() const { return pulse_file_; }
    // Whether the table was changed by hand (typed, dragged, reset and filled, ...) since it was
    // last opened, saved or picked; an emptied table holds nothing to lose.
    bool Table_changed_by_hand() const;
    // The pulse file given on the command line: opened once the start-up picture is drawn.
    void Open_at_start(const QString& path) { open_at_start_ = path; }
    PulseFilesMenu& Pulse_files() const { return *pulse_files_; }
    PulseOperations& Operations() const { return *operations_; }
    PulseSampling& Sampling() const { return *sampling_; }

    // Controls, named as on the form (objectName too).
    QFrame* PStuetz;
    RadioGroup* RGlinear;
    QLabel* Label3;
    QLabel* Label18;
    QLabel* Label19;
    QLabel* Label44;
    QLabel* Label45;
    OneBased<QLabel*, max_points> t_labels;  // "t 1 = ", "t 2 =", ...: Label4.., Label22..
    OneBased<QLabel*, max_points> u_labels;  // "u 1 =", ...: Label11.., Label26..
    OneBased<QLineEdit*, max_points> Et;
    OneBased<QLineEdit*, max_points> Eu;
    QLineEdit* Enstuetz;
    QComboBox* CBwahl;
    QPushButton* Bstuetzreset;
    QPushButton* Bhintergrund;
    QPushButton* Bstuetzende;
    QPushButton* Bdruck;
    QPushButton* Bende;
    // Not a control of the designed form: a small button in the panel's free top right corner
    // that opens the picture's menu, for those who do not know the right click.
    MenuButton* Bmenue;

protected:
    bool event(QEvent* event) override;
    // Closing the window (the title bar, the window system, Beenden): the entry being typed is
    // judged, and a table changed by hand is offered for saving first.
    void closeEvent(QCloseEvent* event) override;
    // A pulse file dragged from a file manager and dropped on the window opens.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Tab, Shift+Tab and Enter: the focused edit is judged before the focus moves.
    bool focusNextPrevChild(bool next) override;
    // Return and Escape that the focused control leaves unused go on to the picture.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ExitFocus* New_exit_focus();
    PointDrag* New_point_drag();
    // Clicks and keys in the picture that pin its read-out or act on a selected point.
    void Connect_picture_keys();
    // F6, the keyboard's way into the picture: the picture takes the focus (the focused edit
    // judged first) with the frequency pinned; pressed there again, it pins the time instead,
    // and again the frequency.
    void Picture_cursor_key();
    // The picture menu's scale entry: the scale switch's choice, with the entry being typed
    // judged first; only while the switch is shown.
    void Scale_from_menu(bool logarithmic);
    PulseFilesMenu* New_pulse_files();
    PulseOperations* New_pulse_operations();
    void Attach_entry_handlers(ValueEdit* edit, bool count);
    void Connect_entry_events();

    // The time diagrams and the spectrum on the cleared picture.
    void Draw_picture();
    // Tells screen readers what the picture shows (drawn: just drawn, else cleared).
    void Describe_picture(bool drawn);

    // Before the panel, the list or the history changes the table: a drag under way ends
    // first, as its own step.
    void Before_table_change();
    // After a change: the table and the item the list shows (function, -1 for none) become a
    // step of the history.
    void Record_change(int function);
    bool Step_history(bool back);
    // The plausibility check of "Rechnen": true when the table passes, else its message is shown
    // and the focus goes where the fault is.
    bool Check_table_or_say();
    // The table as it now is counts as kept (opened, saved or picked); file is where it is kept
    // (empty for a picked function). The caption names the file.
    void Keep_table(const QString& file);
    // The caption: the program's own, after the pulse file's name when there is one.
    void Show_caption();
    // Before the window closes: true when it may (the entry typed was accepted and the table
    // is unchanged, saved, or to be discarded).
    bool May_close();

    // Every value and count edit is made here.
    QLineEdit* New_edit(const char* name, int x, int y, int width);

    ExitFocus* exit_focus_;  // judges the value and count edits when they are left
    SupportTable table_;
    // sin and cos of the support times, kept between redraws: a drag recomputes one point's.
    std::unique_ptr<SpectrumCache> spectrum_cache_ = std::make_unique<SpectrumCache>();
    DisplayState display_;
    PictureWidget* picture_;  // the whole client area, below the panel and the scale switch
    bool started_ = false;
    bool activated_ = false;  // the first activation centres the framed window, opens a file
    PictureOverlay* overlay_ = nullptr;  // read-outs over the picture and its context menu
    PointDrag* point_drag_ = nullptr;    // drags, inserts and deletes support points in U(t)
    WindowZoom* zoom_ = nullptr;         // the window larger for a projector, full screen
    TableHistory history_;               // every change of the table, for undo and redo
    PulseFilesMenu* pulse_files_ = nullptr;  // opening and saving the pulse as a file
    PulseOperations* operations_ = nullptr;  // shift, stretch, mirror, gain with predictions
    PulseSampling* sampling_ = nullptr;      // the pulse sampled, its spectrum and DFT shown
    QString open_at_start_;
    QString pulse_file_;  // the file the table was last opened from or saved to
    SupportTable kept_;   // the table as last opened, saved or picked
    HistoryKeys* history_keys_;
};
