// SPDX-License-Identifier: GPL-3.0-or-later
// Exploring the picture with the mouse, driven with Qt Test on the real form: read-outs,
// restoring the screen, the toggles and saving from the window.
#include "app/picture_overlay.h"

#include <cmath>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/form1.h"
#include "app/message_box.h"
#include "app/radio_group.h"
#include "spectrum/spectrum_geometry.h"
#include "tests/app/expected_picture.h"
#include "tests/app/open_form.h"
#include "timeplot/time_geometry.h"

namespace {

// Converts the grab to RGB32, the format Picture() is compared in, so pixel values can be compared
// directly.
QImage Screen_of(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of the picture area (right of the panel, the scale switch left out) where a and b differ.
std::vector<QPoint> Differences(const QImage& a, const QImage& b, const QRect& skip)
{
    // Scans every pixel of overlay_area, both bounds included, and leaves out those inside skip.
    // An empty QRect such as {} contains no point, so the whole area is compared. Only the low 24
    // bits are compared, so the alpha byte never counts as a difference.
    std::vector<QPoint> points;
    for (int y = overlay_area.top(); y <= overlay_area.bottom(); ++y)
        for (int x = overlay_area.left(); x <= overlay_area.right(); ++x)
            if (!skip.contains(x, y) && (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                points.emplace_back(x, y);
    return points;
}

// The numbers of a read-out line ("Re U(f) = -0.0736106 V·s" -> -0.0736106).
std::vector<double> Numbers_in(const QString& line)
{
    // Built once and reused. It matches an optional sign, digits, an optional fraction and an
    // optional lower-case exponent.
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+(\\.\\d+)?(e[-+]?\\d+)?"));
    std::vector<double> values;
    const QString value_part = line.mid(line.indexOf(QLatin1Char('=')));
    for (const auto& m : number.globalMatch(value_part)) values.push_back(m.captured().toDouble());
    return values;
}

// Each test gets a freshly opened form. Every message box is answered with mrOk and recorded in
// asked, so a test can check that no message appeared without a dialog ever blocking.
class PictureOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the form opens, so a message raised while opening is recorded too.
        Set_message_answerer([this](const MessageRequest& request) {
            asked.push_back(request);
            return TModalResult::mrOk;
        });
        // Stops SetUp if Open_form failed an assertion; the test body then does not run with a
        // half-built form.
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
        overlay = form->findChild<PictureOverlay*>(QStringLiteral("PictureOverlay"));
        ASSERT_NE(overlay, nullptr);
    }

    void TearDown() override
    {
        // The form, and with it the overlay, goes first. Clearing the answerer and the file
        // chooser afterwards keeps later tests from calling lambdas that capture this fixture or a
        // test's locals.
        form.reset();
        Set_message_answerer({});
        PictureOverlay::Set_file_chooser({});
    }

    void Move_to(QPoint p)
    {
        // Coordinates are relative to the form. Processing events lets the overlay repaint before
        // the screen is grabbed.
        QTest::mouseMove(form.get(), p);
        QCoreApplication::processEvents();
    }

    // Leaves the picture the way the window system reports it.
    void Leave()
    {
        // A synthetic Leave is sent straight to the form, the way the window system reports the
        // pointer leaving it.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(form.get(), &leave);
        QCoreApplication::processEvents();
    }

    void Choose_function(int index)
    {
        form->CBwahl->setCurrentIndex(index);
        // Calls the combo box's handler after setting the index, then processes events so the new
        // picture is on screen before the test looks.
        form->CBchange();
        QCoreApplication::processEvents();
    }

    // Recomputes the spectrum from the form's support table at the current scale. This is the
    // reference the read-outs are checked against.
    Spectrum Shown_spectrum() const
    {
        Spectrum s;
        Compute_spectrum(form->Table(), form->Display().linear_scale, s);
        return s;
    }

    // Passed as the skip rectangle because the scale switch lies inside the picture area.
    QRect Switch() const { return form->RGlinear->geometry(); }

    std::vector<MessageRequest> asked;
    std::unique_ptr<TForm1> form;
    PictureOverlay* overlay = nullptr;
};

// Mouse positions over each of the four spectrum diagrams, near their edges too.
const QPoint spectrum_points[] = {{601, 3},   {700, 100}, {985, 209}, {1014, 215},
                                  {640, 419}, {850, 500}, {605, 609}, {1015, 611},
                                  {750, 700}, {999, 712}};

TEST_F(PictureOverlayTest, SpectrumCursorAndReadoutShowTheArraysAtTheNearestGridPoint)
{
    // The log scale is reached by clicking the second radio button. The first pass checks the
    // linear state the form opens in.
    for (const bool linear : {true, false}) {
        if (!linear) QTest::mouseClick(form->RGlinear->Button(1), Qt::LeftButton, {}, QPoint(4, 8));
        ASSERT_EQ(form->Display().linear_scale, linear);
        const Spectrum s = Shown_spectrum();
        for (const QPoint p : spectrum_points) {
            SCOPED_TRACE(testing::Message() << p.x() << "," << p.y() << " linear " << linear);
            Move_to(p);
            // The pointed index must be the grid point nearest the mouse column, as k_of_x gives
            // it.
            const int k = overlay->View().Pointed_k();
            ASSERT_EQ(k, spectrum_geometry::k_of_x(p.x()));
            const int x = spectrum_geometry::x_of_k(k);

            // The cursor is drawn on the column of k in all four diagrams.
            const QImage screen = Screen_of(*form);
            using namespace spectrum_geometry;
            // Counts the pixels of column x strictly between the frame rows that differ from the
            // picture. More than half must differ; a diagram spanning rows 0..200 needs more than
            // 100 changed pixels.
            for (const RowSpan rows : {real_part_rows, imaginary_part_rows, magnitude_rows, phase_rows}) {
                int changed = 0;
                for (int y = rows.first + 1; y < rows.last; ++y) {
                    changed += (screen.pixel(x, y) ^ form->Picture().pixel(x, y)) & 0xFFFFFF ? 1 : 0;
                }
                EXPECT_GT(changed, (rows.last - rows.first) / 2) << rows.first;
            }

            const QStringList lines = overlay->View().Readout_lines();
            ASSERT_EQ(lines.size(), 5);
            // The read-out gives the frequency f = ω/2π, not the angular frequency of the grid.
            const long double f = Omega_of_k(k) / (2 * 3.14159265358979323846L);
            // The magnitude is recomputed from the real and imaginary parts. U_abs is checked
            // separately below because it is in dB on the log scale.
            const double magnitude =
                std::hypot(static_cast<double>(s.U_re[k]), static_cast<double>(s.U_im[k]));
            EXPECT_NEAR(Numbers_in(lines[0]).at(0), static_cast<double>(f), 5e-5);
            for (const int part : {1, 2}) {
                const double value = static_cast<double>(part == 1 ? s.U_re[k] : s.U_im[k]);
                // The tolerance is relative. A part that is exactly zero must therefore read back
                // as exactly zero.
                EXPECT_NEAR(Numbers_in(lines[part]).at(0), value, 1e-5 * std::fabs(value));
            }
            EXPECT_NEAR(Numbers_in(lines[3]).at(0), magnitude, 1e-5 * magnitude);
            // The second value of the magnitude line is the stored U_abs. It is compared more
            // loosely on the log scale, where it is in dB.
            EXPECT_NEAR(Numbers_in(lines[3]).at(1), static_cast<double>(s.U_abs[k]), linear ? 5e-5 : 5e-3);
            EXPECT_EQ(lines[3].contains(QStringLiteral("dB")), !linear);
            EXPECT_NEAR(Numbers_in(lines[4]).at(0), static_cast<double>(s.U_phi[k]), 5e-3);
        }
    }
}

TEST_F(PictureOverlayTest, TimeCursorAndReadoutShowTheSignalAndItsParts)
{
    // Selects the function at combo index 5, whose time signal this test reads.
    Choose_function(5);
    const SupportTable& table = form->Table();
    const time_geometry::TimeDiagram& d = time_geometry::signal_diagram;
    for (const QPoint p : {QPoint(210, 0), QPoint(300, 100), QPoint(387, 300), QPoint(560, 500),
                           QPoint(590, 713)}) {
        SCOPED_TRACE(p.x());
        Move_to(p);
        // Positions left or right of the plot are clamped, so the cursor stays on the nearest edge
        // column.
        const int x = std::clamp(p.x(), d.plot_left(), d.plot_left() + d.plot_width());
        ASSERT_EQ(overlay->View().Time_column(), x);
        const long double t = d.t_of_x(x);
        const QStringList lines = overlay->View().Readout_lines();
        ASSERT_EQ(lines.size(), 4);
        EXPECT_NEAR(Numbers_in(lines[0]).at(0), static_cast<double>(t), 5e-5);
        const long double u = U_of_t(table, t);
        // The mirror value U(−t) gives the even part (u+mirror)/2 and the odd part (u−mirror)/2.
        // For u = 0.6 and mirror = 0.2 these are 0.4 and 0.2.
        const long double mirror = U_of_t(table, -t);
        EXPECT_NEAR(Numbers_in(lines[1]).at(0), static_cast<double>(u), 5e-6);
        EXPECT_NEAR(Numbers_in(lines[2]).at(0), static_cast<double>((u + mirror) / 2), 5e-6);
        EXPECT_NEAR(Numbers_in(lines[3]).at(0), static_cast<double>((u - mirror) / 2), 5e-6);
    }
}

TEST_F(PictureOverlayTest, LeavingThePictureRestoresTheScreenPixelForPixel)
{
    const QImage before = Screen_of(*form);
    // Before any mouse move, the screen must equal the stored picture outside the switch.
    EXPECT_TRUE(Differences(before, form->Picture(), Switch()).empty());
    // Covers both ways the overlay can lose the mouse: a Leave event on the form, or an Enter
    // event on the panel that lies over it.
    for (const bool by_leave_event : {true, false}) {
        for (const QPoint p : {QPoint(800, 300), QPoint(400, 600)}) {
            Move_to(p);
            EXPECT_FALSE(Differences(Screen_of(*form), before, Switch()).empty());
            if (by_leave_event) {
                Leave();
            } else {
                Move_to(QPoint(100, 300));  // onto the panel, which lies over the form
                QEvent enter(QEvent::Enter);
                QApplication::sendEvent(form->PStuetz, &enter);
                QCoreApplication::processEvents();
            }
            EXPECT_TRUE(overlay->View().Readout_box().isNull());
            EXPECT_TRUE(Differences(Screen_of(*form), before, Switch()).empty());
        }
    }
    // A new picture clears the overlay too.
    Move_to(QPoint(800, 300));
    // Choosing another function while pointing must also drop the read-out. The screen must then
    // equal the new picture.
    Choose_function(2);
    EXPECT_TRUE(overlay->View().Readout_box().isNull());
    EXPECT_TRUE(Differences(Screen_of(*form), form->Picture(), Switch()).empty());
}

TEST_F(PictureOverlayTest, ReadoutBoxStaysInsideThePictureNearEveryEdge)
{
    // Columns and rows right at, next to and just inside the picture's edges and the diagram
    // borders.
    const int xs[] = {210, 211, 230, 400, 575, 590, 600, 602, 700, 990, 1010, 1015};
    const int ys[] = {0, 1, 10, 200, 420, 560, 600, 690, 705, 712, 713};
    for (const bool white : {true, false}) {
        // The second pass runs after BhintergrundClick has switched the background.
        if (!white) form->BhintergrundClick();
        for (const int x : xs) {
            for (const int y : ys) {
                Move_to(QPoint(x, y));
                const QRect box = overlay->View().Readout_box();
                // Positions where no read-out is shown give a null box and are skipped.
                if (box.isNull()) continue;
                EXPECT_TRUE(overlay_area.contains(box)) << x << "," << y;
                EXPECT_FALSE(box.intersects(Switch())) << x << "," << y;
            }
        }
    }
}

TEST_F(PictureOverlayTest, TogglesOffLeaveThePictureAsItIs)
{
    Choose_function(4);
    // An empty skip rectangle compares the whole overlay area.
    EXPECT_TRUE(Differences(form->Picture(), Expected_picture(4, DisplayState{}), {}).empty());

    // The previous spectrum: grey under the new curves, the rest as before.
    overlay->previous_action->setChecked(true);
    Choose_function(6);
    const QImage expected = Expected_picture(6, DisplayState{});
    // With previous_action on, the only differences from the plain picture of function 6 are the
    // previous spectrum's ghost pixels. Each must lie right of frame_left and be exactly the ghost
    // colour.
    const std::vector<QPoint> ghost = Differences(form->Picture(), expected, {});
    EXPECT_GT(ghost.size(), 500u);
    for (const QPoint p : ghost) {
        ASSERT_GE(p.x(), spectrum_geometry::frame_left);
        ASSERT_EQ(form->Picture().pixel(p) & 0xFFFFFF,
                  To_rgb(PreviousSpectrum::Ghost_colour(DisplayState{})) & 0xFFFFFF);
    }
    overlay->previous_action->setChecked(false);
    // Unchecking must restore the plain picture at once, with no mouse move.
    EXPECT_TRUE(Differences(form->Picture(), expected, {}).empty());

    // Explaining shades the part diagrams while a frequency is pointed at, and nothing after.
    overlay->explain_action->setChecked(true);
    Move_to(QPoint(720, 100));
    const int k = overlay->View().Pointed_k();
    const Spectrum s = Shown_spectrum();
    // The shaded areas must equal the real and imaginary parts at the pointed k.
    EXPECT_NEAR(static_cast<double>(overlay->View().Shown_re_area() - s.U_re[k]), 0.0, 1e-8);
    EXPECT_NEAR(static_cast<double>(overlay->View().Shown_im_area() - s.U_im[k]), 0.0, 1e-8);
    // Pixels outside the rectangle spanning x 210–599 and y 420–719 must differ from the plain
    // picture while explaining.
    EXPECT_FALSE(Differences(Screen_of(*form), expected, QRect(210, 420, 390, 300)).empty());
    Leave();
    overlay->explain_action->setChecked(false);
    EXPECT_TRUE(Differences(Screen_of(*form), expected, Switch()).empty());
}

TEST_F(PictureOverlayTest, ShiftF10OpensTheMenuWithoutMovingTheFocus)
{
    form->Et[2]->setFocus();
    QCoreApplication::processEvents();
    QWidget* popup = nullptr;
    // The menu runs its own event loop. This timer records the active popup after 100 ms and
    // closes it so keyClick returns; qWait(200) gives the timer time to fire.
    QTimer::singleShot(100, [&popup] {
        popup = QApplication::activePopupWidget();
        if (popup != nullptr) popup->close();
    });
    QTest::keyClick(form->Et[2], Qt::Key_F10, Qt::ShiftModifier);
    QTest::qWait(200);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("PictureMenu"));
    // Focus must come back to the edit field once the menu closes.
    EXPECT_EQ(QApplication::focusWidget(), form->Et[2]);
    EXPECT_TRUE(asked.empty());
}

// The files written from the window, byte for byte against the export tool's.
TEST_F(PictureOverlayTest, SavedFilesAreWhatTheExportToolWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString chosen;
    // The chooser returns whatever chosen holds when an action is triggered. An empty string
    // stands for a cancelled dialog.
    PictureOverlay::Set_file_chooser(
        [&chosen](QWidget*, const QString&, const QString&, const QString&, const QString&) { return chosen; });
    auto Bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Runs the export tool named by the build, waits up to 30 s and requires exit code 0. Its
    // stderr is shown when it fails.
    auto Export = [&](const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral(MIRAFELD_EXPORT_PROGRAM), arguments);
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    };

    struct Case {
        int function;
        bool log;
        bool invert;
    };
    // One case keeps the opening state; the other uses the log scale and the switched background
    // together.
    for (const Case c : {Case{1, false, false}, Case{9, true, true}}) {
        SCOPED_TRACE(c.function);
        // The combo index is zero-based while --function takes the one-based number, so function 9
        // is index 8.
        Choose_function(c.function - 1);
        if (c.log) QTest::mouseClick(form->RGlinear->Button(1), Qt::LeftButton, {}, QPoint(4, 8));
        if (c.invert) form->BhintergrundClick();
        // The tool's arguments mirror the state just set in the window.
        QStringList arguments = {QStringLiteral("--function"), QString::number(c.function)};
        if (c.log) arguments << QStringLiteral("--log");
        if (c.invert) arguments << QStringLiteral("--invert");
        const QString name = QString::number(c.function);
        Export(arguments + QStringList{QStringLiteral("--csv"), dir.filePath(name + "-tool.csv"),
                                       QStringLiteral("--image"), dir.filePath(name + "-tool.png")});

        // chosen is set before each trigger, so the chooser hands the CSV path to the CSV save and
        // the PNG path to the PNG save.
        chosen = dir.filePath(name + "-window.csv");
        overlay->save_csv_action->trigger();
        chosen = dir.filePath(name + "-window.png");
        overlay->save_png_action->trigger();
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(Bytes(dir.filePath(name + "-window.csv")), Bytes(dir.filePath(name + "-tool.csv")));
        EXPECT_EQ(Bytes(dir.filePath(name + "-window.png")), Bytes(dir.filePath(name + "-tool.png")));
        // Bytes returns an empty array for a file it cannot open. Without this check, two missing
        // PNGs would compare equal.
        EXPECT_FALSE(Bytes(dir.filePath(name + "-tool.png")).isEmpty());
        // Undoes the background and the scale in reverse order, so the next case starts from the
        // opening state.
        if (c.invert) form->BhintergrundClick();
        if (c.log) QTest::mouseClick(form->RGlinear->Button(0), Qt::LeftButton, {}, QPoint(4, 8));
    }

    // Cancelling writes nothing; a failure names the file and the reason and leaves nothing.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    chosen.clear();
    overlay->save_csv_action->trigger();
    overlay->save_png_action->trigger();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(asked.empty());

    // The subdirectory "fehlt" is never created, so both saves must fail.
    chosen = dir.filePath(QStringLiteral("fehlt/spektrum.csv"));
    overlay->save_csv_action->trigger();
    chosen = dir.filePath(QStringLiteral("fehlt/bild.png"));
    overlay->save_png_action->trigger();
    // Each failed save must raise exactly one error message, naming the path and the reason.
    ASSERT_EQ(asked.size(), 2u);
    for (const MessageRequest& request : asked) {
        EXPECT_EQ(request.type, TMsgDlgType::mtError);
        EXPECT_TRUE(request.text.contains(QStringLiteral("fehlt/")));
        EXPECT_TRUE(request.text.contains(QStringLiteral("das Verzeichnis gibt es nicht")));
    }
    // Listing all entries shows that neither a file nor the missing subdirectory was created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(PictureOverlayTest, AModalBoxHidesTheOverlayWhileItIsOpen)
{
    Move_to(QPoint(800, 300));
    ASSERT_FALSE(overlay->View().Readout_box().isNull());
    QDialog box;
    // An application-modal box is what the overlay must yield to, even when the mouse moves.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->View().Readout_box().isNull());
    Move_to(QPoint(700, 300));
    EXPECT_TRUE(overlay->View().Readout_box().isNull());
    EXPECT_TRUE(Differences(Screen_of(*form), form->Picture(), Switch()).empty());
    box.close();
    QCoreApplication::processEvents();
    // After the box closes, the next move must show the read-out again.
    Move_to(QPoint(750, 300));
    EXPECT_FALSE(overlay->View().Readout_box().isNull());
}

TEST_F(PictureOverlayTest, CopyPutsThePictureOnTheClipboard)
{
    overlay->copy_action->trigger();
    // Converted to RGB32 so QImage equality compares against the crop of the picture in the same
    // format.
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied, form->Picture().copy(overlay_area));
}

}  // namespace
