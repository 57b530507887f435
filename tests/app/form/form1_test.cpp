// SPDX-License-Identifier: GPL-3.0-or-later
// The main form driven with Qt Test: start-up, layout, redraw cycle and display controls.
#include "app/form/form1.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/radio_group.h"
#include "app/form/window_position.h"
#include "signal/number_text.h"
#include "tests/app/expected_picture.h"
#include "tests/app/open_form.h"

namespace {

// Qt's fromStdString reads the bytes as UTF-8, so texts from Format_value can be compared with
// what the edits show without further conversion.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Pixels that differ between two images of the same size (-1 when the sizes differ).
long Differing_pixels(const QImage& a, const QImage& b, const QRect& area)
{
    // A size mismatch yields -1, so any check that expects 0 fails instead of reading pixels
    // outside the smaller image.
    if (a.size() != b.size()) return -1;
    // The area is walked with inclusive bounds because QRect::bottom() and right() name the last
    // row and column; a 10×10 rect runs y = 0…9.
    long n = 0;
    // The 0xFFFFFF mask drops the alpha byte, so an ARGB pixel and an RGB32 pixel of the same
    // colour count as equal.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++n;
    return n;
}

// The area is taken from a only; that is enough because the overload it calls rejects a size
// mismatch before reading b.
long Differing_pixels(const QImage& a, const QImage& b)
{
    return Differing_pixels(a, b, a.rect());
}

// Clicks a radio button near its left edge, where its indicator is.
void Click_radio(QRadioButton* button)
{
    // For a button 30 px high the click lands at (4, 15), on the indicator rather than the label
    // text.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

// Each test gets a freshly opened form, and every message the form would show is routed to a test
// answerer instead of a real box.
class Form1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads answer each time it is called, so a test sets answer before the action
        // that asks. Every request is appended to asked in order.
        Set_message_answerer([this](const MessageRequest& request) {
            asked.push_back(request);
            return answer;
        });
        // ASSERT_NO_FATAL_FAILURE lets a fatal assertion inside Open_form stop SetUp here, so the
        // test body does not run against a missing form.
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
    }

    void TearDown() override
    {
        // The form is destroyed first, and only then is the default restored with an empty
        // answerer, under which, as ComingBackToTheWindowDoesNotStartAgain shows, real boxes
        // appear again.
        form.reset();
        Set_message_answerer({});
    }

    template <typename T>
    T* Find(const QString& name) const
    {
        // findChild searches all descendants by object name and returns nullptr when nothing
        // matches; callers assert on that.
        return form->findChild<T*>(name);
    }

    // Makes another window active, then the form again, as when the user comes back.
    void Switch_away_and_back()
    {
        // The other window is a local, so it is destroyed when the helper returns, after the form
        // has the activation again.
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 30000));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
    }

    std::vector<MessageRequest> asked;
    // The default No leaves the form open, as QuitAsksAndOnlyYesCloses shows for the quit
    // question.
    TModalResult answer = TModalResult::mrNo;
    std::unique_ptr<TForm1> form;
};

TEST_F(Form1Test, StartShowsFunctionOneInThePanel)
{
    SupportTable one;
    // The reference table is filled independently for index 0, the list item that starts with "1
    // :", and each edit is compared with its formatted value.
    Load_signal(one, 0);
    // This is an ASSERT because the enabled checks below rely on exactly 4 rows: rows 1 to 4 are
    // enabled, the rest disabled.
    ASSERT_EQ(form->Table().nstuetz, 4);
    // The count is shown padded to three characters; ResetEmptiesTheTableAndKeepsTheRows shows "0"
    // turning into "  0" once Show_values runs.
    EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("  4"));
    for (int i = 1; i <= max_points; ++i) {
        SCOPED_TRACE(i);
        // All rows are compared, including the disabled ones, so the rows above the count still
        // show table values.
        EXPECT_EQ(form->Et[i]->text(), Q(Format_value(one.t[i])));
        EXPECT_EQ(form->Eu[i]->text(), Q(Format_value(one.u[i])));
        EXPECT_EQ(form->Et[i]->isEnabled(), i <= 4);
        EXPECT_EQ(form->Eu[i]->isEnabled(), i <= 4);
    }
    // Times use a sign and five decimals and voltages a sign and three, so -1 gives "-1.00000" and
    // 0 gives "+0.000".
    EXPECT_EQ(form->Et[1]->text(), QStringLiteral("-1.00000"));
    EXPECT_EQ(form->Eu[1]->text(), QStringLiteral("+0.000"));
    EXPECT_EQ(form->CBwahl->currentIndex(), 0);
    EXPECT_EQ(form->CBwahl->currentText(), QStringLiteral("1 : Ger. Rechteck : dt = 2 s "));
    EXPECT_EQ(form->RGlinear->ItemIndex(), 0);
    EXPECT_TRUE(form->RGlinear->isVisible());
    EXPECT_TRUE(form->Display().linear_scale);
    EXPECT_TRUE(form->Display().white_background);
    // The panel is 210 px wide, and the picture test below starts its column scan at x = 210.
    EXPECT_EQ(form->PStuetz->geometry(), QRect(0, 0, 210, 714));
    EXPECT_EQ(form->size(), QSize(1019, 734));
    // Only the start and the end of the title are pinned, not the text between them.
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("    PROGRAMM    MIRAFELD")));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("Version 09.01    Stand 06.09.15")));
    EXPECT_TRUE(asked.empty());
}

TEST_F(Form1Test, StartDrawsThePictureOfFunctionOneAndShowsIt)
{
    // The drawn picture must match the reference image for list index 0 in the default display
    // state pixel for pixel.
    EXPECT_EQ(Differing_pixels(form->Picture(), Expected_picture(0, DisplayState{})), 0);

    // What the window paints is the kept picture (right of the panel, around the switch).
    const QImage shown = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grab is converted to RGB32 so its pixels compare like the picture's. The scale switch is
    // skipped because it is a child widget drawn over the picture. The picture is indexed in form
    // coordinates.
    long differing = 0;
    for (int y = 0; y < form->height(); ++y)
        for (int x = 210; x < form->width(); ++x)
            if (!form->RGlinear->geometry().contains(x, y) &&
                (shown.pixel(x, y) & 0xFFFFFF) != (form->Picture().pixel(x, y) & 0xFFFFFF))
                ++differing;
    EXPECT_EQ(differing, 0);
}

// The form starts when it is first shown, not at the activation the window system answers with
// later: the window's first paint is already the finished picture.
TEST(Form1Start, PictureIsDrawnWhenShownBeforeAnyActivation)
{
    // Without this, destroying this stack form, the last window, could quit the application that
    // later tests still need.
    QApplication::setQuitOnLastWindowClosed(false);
    TForm1 form;
    form.show();  // no event handled since: the activation has not arrived
    // No events have been handled since show(), so the form is not yet active; this confirms that
    // the start ran inside show itself.
    ASSERT_FALSE(form.isActiveWindow());
    EXPECT_EQ(form.Table().nstuetz, 4);
    EXPECT_EQ(Differing_pixels(form.Picture(), Expected_picture(0, DisplayState{})), 0);
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("    PROGRAMM    MIRAFELD")));
}

TEST_F(Form1Test, StartCentresTheOuterFrameOnTheScreen)
{
    // Centred by the outer size read back (the offscreen platform fakes a 2 px frame).
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // frameGeometry includes the window frame, which is the outer size that Centred_position
    // centres.
    const QRect frame = form->frameGeometry();
    const WindowPosition at = Centred_position(screen.width(), screen.height(), frame.width(), frame.height());
    EXPECT_EQ(frame.top(), at.top);
    // The offscreen platform nudges a window whose client area would start left of the
    // screen by its frame width; on a real display the frame lies exactly there.
    const int nudge = QGuiApplication::platformName() == QLatin1String("offscreen") && at.left < 0
                          ? (frame.width() - form->width()) / 2
                          : 0;
    EXPECT_EQ(frame.left(), at.left + nudge);
}

struct ControlCase {
    std::string name;
    QRect geometry;  // in the parent; width 0: sized to its text
    const char* text;
    // This is the expected QFont pixel size; the Arial family is checked for every control.
    int font_px;
};

TEST_F(Form1Test, ControlsSitWhereDesignedWithTheirTextsAndFonts)
{
    std::vector<ControlCase> cases = {
        {"Label3", {16, 6, 0, 0}, "Stützstellen für U ( t )", 13},
        {"Label18", {50, 25, 0, 0}, "t / s", 13},
        {"Label19", {140, 25, 0, 0}, "U ( t ) / V", 13},
        {"Bstuetzreset", {5, 534, 200, 25}, "Alle Stützwerte zurücksetzen", 12},
        {"Label44", {8, 572, 0, 0}, "Anzahl der Stützstellen :", 12},
        {"Enstuetz", {144, 568, 50, 23}, nullptr, 12},
        {"Label45", {16, 600, 0, 0}, "Auswahl der Zeitfunktion  U ( t )", 13},
        {"CBwahl", {8, 624, 200, 23}, nullptr, 12},
        {"Bhintergrund", {8, 650, 95, 25}, "Bild invertieren", 12},
        {"Bstuetzende", {110, 650, 95, 25}, "Rechnen", 12},
        {"Bdruck", {8, 680, 95, 25}, "Bitmap ", 12},
        {"Bende", {110, 680, 95, 25}, "Beenden", 12},
        {"RGlinear", {743, 587, 250, 30}, nullptr, 11},
        {"Label4", {11, 50, 0, 0}, "t 1 = ", 12},
        {"Label11", {110, 50, 0, 0}, "u 1 =", 12},
        {"Label10", {11, 194, 0, 0}, "t 7 =", 12},
        {"Label22", {11, 216, 0, 0}, "t 8 =", 12},
        {"Label27", {110, 240, 0, 0}, "u 9 =", 12},
        {"Label24", {6, 264, 0, 0}, "t 10 =", 12},
        {"Label1", {6, 312, 0, 0}, "t 12 =", 12},
        {"Label46", {105, 336, 0, 0}, "u 13 =", 12},
        {"Label21", {6, 384, 0, 0}, "t 15 =", 12},
        {"Label34", {6, 504, 0, 0}, "t 20 =", 12},
        {"Label43", {105, 504, 0, 0}, "u 20 =", 12},
    };
    for (int i = 1; i <= max_points; ++i) {
        // Rows are 24 px apart starting at y = 48, so row 1 sits at 48 and row 20 at 504, level
        // with the "t 20 =" label.
        cases.push_back({"Et" + std::to_string(i), {36, 24 * i + 24, 60, 23}, nullptr, 12});
        cases.push_back({"Eu" + std::to_string(i), {140, 24 * i + 24, 60, 23}, nullptr, 12});
    }
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = Find<QWidget>(QString::fromStdString(c.name));
        ASSERT_NE(w, nullptr);
        // The position is checked for every control, but the size only when the case has a width;
        // labels size themselves and must be at least as wide as their text's advance.
        EXPECT_EQ(w->pos(), c.geometry.topLeft());
        if (c.geometry.width() > 0) {
            EXPECT_EQ(w->size(), c.geometry.size());
        }
        EXPECT_EQ(w->font().pixelSize(), c.font_px);
        EXPECT_EQ(w->font().family(), QStringLiteral("Arial"));
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
        }
    }
    // The form uses 11 px and the panel 12 px, matching the font sizes listed for the switch and
    // for the panel's controls.
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(form->PStuetz->font().pixelSize(), 12);
    EXPECT_EQ(form->PStuetz->frameShape(), QFrame::Panel);
    EXPECT_EQ(form->PStuetz->frameShadow(), QFrame::Raised);
    EXPECT_EQ(form->RGlinear->Button(0)->text(), QStringLiteral("linear ( 0 ... 1 )"));
    EXPECT_EQ(form->RGlinear->Button(1)->text(), QStringLiteral("log. ( -60 dB ... 0 dB )"));
    // Nothing clipped: each item fits its button.
    for (int k = 0; k < 2; ++k) {
        // Each radio button is at least as wide as its size hint, so its text is not cut off.
        EXPECT_GE(form->RGlinear->Button(k)->width(), form->RGlinear->Button(k)->sizeHint().width()) << k;
    }

    // The items come from Predefined_item_text, and item 10 is also pinned by a literal as an
    // independent check. The texts are compared exactly, including the trailing space of item 0.
    ASSERT_EQ(form->CBwahl->count(), predefined_count);
    for (int k = 0; k < predefined_count; ++k) {
        const std::string_view item = Predefined_item_text(k);
        EXPECT_EQ(form->CBwahl->itemText(k), QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    }
    EXPECT_EQ(form->CBwahl->itemText(10), QStringLiteral("11 : 1-cos² Impuls : dt = 2 s"));
    EXPECT_FALSE(form->CBwahl->isEditable());
    // StrongFocus takes the focus by tab and click but not by the wheel, which
    // WheelOverUnfocusedComboDoesNothing relies on.
    EXPECT_EQ(form->CBwahl->focusPolicy(), Qt::StrongFocus);
}

TEST_F(Form1Test, TabOrderRunsFromTheListThroughTheRowsToTheCount)
{
    QStringList expected = {QStringLiteral("CBwahl")};
    for (int i = 1; i <= max_points; ++i)
        expected << QStringLiteral("Et%1").arg(i) << QStringLiteral("Eu%1").arg(i);
    expected << QStringLiteral("Bstuetzende") << QStringLiteral("Bstuetzreset")
             << QStringLiteral("Bhintergrund") << QStringLiteral("Bende") << QStringLiteral("Bdruck")
             << QStringLiteral("Enstuetz");

    QStringList chain;
    // The focus chain is circular, so the walk from CBwahl stops on returning to it. Only
    // tab-focusable children of the panel are kept, which drops labels, the switch and anything
    // outside the panel.
    QWidget* w = form->CBwahl;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->parentWidget() == form->PStuetz) chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != form->CBwahl);
    EXPECT_EQ(chain, expected);

    // The scale switch comes right before the panel.
    QWidget* after_switch = form->RGlinear->Button(1)->nextInFocusChain();
    while (!(after_switch->focusPolicy() & Qt::TabFocus)) after_switch = after_switch->nextInFocusChain();
    EXPECT_EQ(after_switch, form->CBwahl);
}

TEST_F(Form1Test, InvertingTwiceReturnsToTheWhitePicture)
{
    // copy() gives a separate image, so start keeps the first picture whatever later redraws do to
    // Picture().
    const QImage start = form->Picture().copy();
    const QPalette panel_palette = form->PStuetz->palette();

    // After one click the picture is drawn white on black and the switch's palette follows it,
    // while the panel and the button keep their palettes.
    QTest::mouseClick(form->Bhintergrund, Qt::LeftButton);
    EXPECT_FALSE(form->Display().white_background);
    EXPECT_EQ(form->Display().draw_colour, clWhite);
    EXPECT_EQ(form->Color(), clBlack);
    EXPECT_EQ(Differing_pixels(form->Picture(), Expected_picture(0, DisplayState{false, clWhite, true})), 0);
    EXPECT_EQ(form->RGlinear->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(form->RGlinear->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(form->RGlinear->isVisible());
    EXPECT_EQ(form->PStuetz->palette(), panel_palette);
    EXPECT_EQ(form->Bhintergrund->palette(), panel_palette);

    // A second click must restore the original picture exactly and leave the table and the scale
    // untouched.
    QTest::mouseClick(form->Bhintergrund, Qt::LeftButton);
    EXPECT_TRUE(form->Display().white_background);
    EXPECT_EQ(form->Display().draw_colour, clBlack);
    EXPECT_EQ(Differing_pixels(form->Picture(), start), 0);
    EXPECT_EQ(form->RGlinear->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(form->RGlinear->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(form->Table().nstuetz, 4);
    EXPECT_TRUE(form->Display().linear_scale);
}

TEST_F(Form1Test, ScaleSwitchRedrawsInDecibelsAndBack)
{
    const QImage linear = form->Picture().copy();

    Click_radio(form->RGlinear->Button(1));
    EXPECT_EQ(form->RGlinear->ItemIndex(), 1);
    EXPECT_FALSE(form->Display().linear_scale);
    const QImage db = Expected_picture(0, DisplayState{true, clBlack, false});
    // This check makes sure the dB picture really differs from the linear one, so the equality
    // below cannot pass by accident.
    EXPECT_GT(Differing_pixels(db, linear), 0);
    EXPECT_EQ(Differing_pixels(form->Picture(), db), 0);
    EXPECT_TRUE(form->RGlinear->isVisible());

    Click_radio(form->RGlinear->Button(0));
    EXPECT_TRUE(form->Display().linear_scale);
    EXPECT_EQ(Differing_pixels(form->Picture(), linear), 0);
}

// The redraw hides the scale switch for a moment; the keyboard focus must not stay on
// CBwahl afterwards, where an arrow key would load another function.
TEST_F(Form1Test, DisplayControlsKeepTheKeyboardFocus)
{
    struct Case {
        const char* name;
        std::function<void(TForm1&)> act;
        std::function<QWidget*(TForm1&)> focus;  // where the focus must be afterwards
    };
    const Case cases[] = {
        {"click on log.", [](TForm1& f) { Click_radio(f.RGlinear->Button(1)); },
         [](TForm1& f) -> QWidget* { return f.RGlinear->Button(1); }},
        {"click on linear", [](TForm1& f) { Click_radio(f.RGlinear->Button(0)); },
         [](TForm1& f) -> QWidget* { return f.RGlinear->Button(0); }},
        {"arrow key on the switch",
         [](TForm1& f) {
             f.RGlinear->Button(0)->setFocus(Qt::TabFocusReason);
             // Right on a radio button checks the next button and moves the focus there, so the
             // expected focus is Button(1).
             QTest::keyClick(f.RGlinear->Button(0), Qt::Key_Right);
         },
         [](TForm1& f) -> QWidget* { return f.RGlinear->Button(1); }},
        {"click on Bild invertieren", [](TForm1& f) { QTest::mouseClick(f.Bhintergrund, Qt::LeftButton); },
         [](TForm1& f) -> QWidget* { return f.Bhintergrund; }},
        {"space on Bild invertieren",
         [](TForm1& f) {
             f.Bhintergrund->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.Bhintergrund, Qt::Key_Space);
         },
         [](TForm1& f) -> QWidget* { return f.Bhintergrund; }},
    };
    // No SetUp runs between cases, so the state carries over: log, then linear, then log again,
    // then inverted twice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(*form);
        EXPECT_TRUE(form->RGlinear->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), c.focus(*form));
        // Down on whatever holds the focus now loads nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Down would pick the next function if CBwahl held the focus; index 0 and the 4 rows show
        // that nothing was loaded.
        EXPECT_EQ(form->CBwahl->currentIndex(), 0);
        EXPECT_EQ(form->Table().nstuetz, 4);
    }
    EXPECT_TRUE(asked.empty());
}

TEST_F(Form1Test, ClearingHidesTheSwitchUntilTheNextRedraw)
{
    // Clearing leaves the blank picture from New_picture_image and hides the switch until
    // Redraw_all shows it again.
    form->Clear_picture();
    EXPECT_FALSE(form->RGlinear->isVisible());
    EXPECT_EQ(Differing_pixels(form->Picture(), New_picture_image(DisplayState{})), 0);

    form->Redraw_all();
    EXPECT_TRUE(form->RGlinear->isVisible());
    EXPECT_EQ(Differing_pixels(form->Picture(), Expected_picture(0, DisplayState{})), 0);
}

TEST_F(Form1Test, ShowRowsEnablesUpToTheCountAndClearsAbove)
{
    form->Show_rows(2);
    for (int i = 1; i <= max_points; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(form->Et[i]->isEnabled(), i <= 2);
        EXPECT_EQ(form->Eu[i]->isEnabled(), i <= 2);
    }
    // Above the count the voltages and computing times are cleared, the times kept and shown.
    EXPECT_EQ(form->Table().u[3], 0.0L);
    EXPECT_EQ(form->Table().t_calc[3], 0.0L);
    EXPECT_EQ(form->Table().t[3], 1.0L);
    EXPECT_EQ(form->Et[3]->text(), QStringLiteral("+1.00000"));

    struct Case {
        int n;
        int enabled_rows;
    };
    // n = 0 still leaves row 1 enabled, and n = 4 returns to the rows the form starts with.
    for (const Case c : {Case{20, 20}, Case{0, 1}, Case{4, 4}}) {
        SCOPED_TRACE(c.n);
        form->Show_rows(c.n);
        for (int i = 1; i <= max_points; ++i) {
            EXPECT_EQ(form->Et[i]->isEnabled(), i <= c.enabled_rows) << i;
            EXPECT_EQ(form->Eu[i]->isEnabled(), i <= c.enabled_rows) << i;
        }
    }
}

// A redraw repaints none of the rows it leaves disabled: they are not enabled on the way.
TEST_F(Form1Test, RedrawLeavesTheRowsItKeepsDisabledUnpainted)
{
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The filter only counts events and returns false, so painting goes on as usual.
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    };
    PaintCount row, picture;
    form->Et[15]->installEventFilter(&row);
    form->Picture_widget().installEventFilter(&picture);
    // Whatever was still to be painted is painted first.
    form->Picture_widget().update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.paints > 0; }, 30000));
    row.paints = 0;
    picture.paints = 0;
    // Row 15 is disabled because the loaded function has only 4 points.
    ASSERT_FALSE(form->Et[15]->isEnabled());
    form->Redraw_all();
    // Waiting for the picture's paint makes sure the redraw has been painted before the row count
    // is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.paints > 0; }, 30000));
    EXPECT_EQ(row.paints, 0);
}

TEST_F(Form1Test, ResetEmptiesTheTableAndKeepsTheRows)
{
    form->Reset_values();
    EXPECT_EQ(form->Table().nstuetz, 0);
    for (int i = 1; i <= max_points; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(form->Table().t[i], 0.0L);
        EXPECT_EQ(form->Table().u[i], 0.0L);
        EXPECT_EQ(form->Table().t_calc[i], 0.0L);
        EXPECT_EQ(form->Et[i]->text(), QStringLiteral("+0.000"));
        EXPECT_EQ(form->Eu[i]->text(), QStringLiteral("+0.000"));
        // Resetting zeroes the table but keeps the four enabled rows.
        EXPECT_EQ(form->Et[i]->isEnabled(), i <= 4);
    }
    EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("0"));
    form->Show_values();
    EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("  0"));
}

TEST_F(Form1Test, QuitAsksAndOnlyYesCloses)
{
    answer = TModalResult::mrNo;
    // With answer set to No, exactly one confirmation is asked, and the form stays visible with
    // its picture unchanged.
    QTest::mouseClick(form->Bende, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Bestätigen"));
    EXPECT_EQ(asked[0].text, QStringLiteral("Programm beenden ?"));
    EXPECT_EQ(asked[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(asked[0].buttons, TMsgDlgButtons::mbYesNo);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Differing_pixels(form->Picture(), Expected_picture(0, DisplayState{})), 0);

    answer = TModalResult::mrYes;
    // With answer set to Yes, the second request closes the form.
    QTest::mouseClick(form->Bende, Qt::LeftButton);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Form1Test, ClosingThroughTheTitleBarAsksNothing)
{
    // close() returns true when the close is accepted; only the Bende button asks first.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(asked.empty());
}

TEST_F(Form1Test, ComingBackToTheWindowDoesNotStartAgain)
{
    // State that a new start would undo.
    form->CBwahl->setCurrentIndex(-1);
    Click_radio(form->RGlinear->Button(1));
    form->Reset_values();
    ASSERT_FALSE(form->Display().linear_scale);

    Switch_away_and_back();
    EXPECT_EQ(form->CBwahl->currentIndex(), -1);
    EXPECT_EQ(form->RGlinear->ItemIndex(), 1);
    EXPECT_FALSE(form->Display().linear_scale);
    EXPECT_EQ(form->Table().nstuetz, 0);

    // A real message box takes the activation and gives it back.
    Set_message_answerer({});
    bool box_seen = false;
    QTimer closer;
    // The 20 ms timer keeps firing inside the box's nested event loop; it skips while no visible
    // modal box exists and then clicks the button labelled "&Nein".
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        box_seen = true;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("&Nein")) b->click();
    });
    closer.start(20);
    // BendeClick blocks in the box until the timer answers No.
    form->BendeClick();
    closer.stop();
    EXPECT_TRUE(box_seen);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CBwahl->currentIndex(), -1);
    EXPECT_EQ(form->RGlinear->ItemIndex(), 1);
    EXPECT_EQ(form->Table().nstuetz, 0);
    // "0" rather than "  0" shows that Show_values did not run again after the box.
    EXPECT_EQ(form->Enstuetz->text(), QStringLiteral("0"));
}

struct CentringCase {
    int screen_width;
    int screen_height;
    int left;
    int top;
};

// Spare room is halved toward zero: width 1920 gives (1920−1024)/2 = 448, 1023 gives −0.5 → 0 and
// 1022 gives −1. Heights 767 and 768 both give top 0, and 1080 and 1081 both give 156.
TEST(CentredPosition, HalvesTheSpareRoomTowardZero)
{
    const CentringCase cases[] = {
        {1920, 1080, 448, 156}, {1280, 1024, 128, 128}, {1024, 768, 0, 0},
        {800, 600, -112, -84},  {1024, 767, 0, 0},      {1920, 1081, 448, 156},
        {1023, 768, 0, 0},      {1022, 768, -1, 0},
    };
    for (const CentringCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen_width) + "x" + std::to_string(c.screen_height));
        const WindowPosition at = Centred_position(c.screen_width, c.screen_height, 1024, 740);
        EXPECT_EQ(at.left, c.left);
        EXPECT_EQ(at.top, c.top);
    }
    // The size actually read back counts, not the designed one.
    EXPECT_EQ(Centred_position(1280, 1024, 1019, 734).left, 130);
    EXPECT_EQ(Centred_position(1280, 1024, 1019, 734).top, 131);
}

}  // namespace
