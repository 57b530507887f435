// SPDX-License-Identifier: GPL-3.0-or-later
// Exploring the picture with the mouse, driven with Qt Test on the real form: read-outs,
// restoring the screen, the toggles and saving from the window.
#include "app/picture/picture_overlay.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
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
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/dialogs/picture_choice_dialog.h"
#include "app/form/form1.h"
#include "app/form/radio_group.h"
#include "app/form/value_edit.h"
#include "canvas/picture.h"
#include "spectrum/product_areas.h"
#include "spectrum/rebuilt_pulse.h"
#include "spectrum/spectrum_geometry.h"
#include "tests/app/expected_picture.h"
#include "tests/app/open_form.h"
#include "tests/table_of.h"
#include "timeplot/time_geometry.h"

namespace {

QImage Screen_of(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of the picture area (right of the panel, the scale switch left out) where a and b differ.
std::vector<QPoint> Differences(const QImage& a, const QImage& b, const QRect& skip)
{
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
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+(\\.\\d+)?(e[-+]?\\d+)?"));
    std::vector<double> values;
    const QString value_part = line.mid(line.indexOf(QLatin1Char('=')));
    for (const auto& m : number.globalMatch(value_part)) values.push_back(m.captured().toDouble());
    return values;
}

class PictureOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Set_message_answerer([this](const MessageRequest& request) {
            asked.push_back(request);
            return TModalResult::mrOk;
        });
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
        overlay = form->findChild<PictureOverlay*>(QStringLiteral("PictureOverlay"));
        ASSERT_NE(overlay, nullptr);
    }

    void TearDown() override
    {
        form.reset();
        Set_message_answerer({});
        PictureOverlay::Set_file_chooser({});
        PictureOverlay::Set_picture_chooser({});
    }

    void Move_to(QPoint p)
    {
        QTest::mouseMove(form.get(), p);
        QCoreApplication::processEvents();
    }

    // Moves the mouse to p from beside it, where a move to the same place would not reach the
    // picture (after a menu or a redraw under a still mouse).
    void Come_back_to(QPoint p)
    {
        Move_to(p + QPoint(0, 1));
        Move_to(p);
    }

    // Leaves the picture the way the window system reports it.
    void Leave()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&form->Picture_widget(), &leave);
        QCoreApplication::processEvents();
    }

    void Choose_function(int index)
    {
        form->CBwahl->setCurrentIndex(index);
        form->CBchange();
        QCoreApplication::processEvents();
    }

    Spectrum Shown_spectrum() const
    {
        Spectrum s;
        Compute_spectrum(form->Table(), form->Display().linear_scale, s);
        return s;
    }

    QRect Switch() const { return form->RGlinear->geometry(); }

    // Right-clicks at p and chooses action in the picture's menu that opens there.
    void Choose_from_menu(QPoint p, QAction* action)
    {
        bool chosen = false;
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || chosen) return;
            chosen = true;
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
        chooser.start(20);
        QTest::mousePress(form->windowHandle(), Qt::RightButton, {}, p);
        ASSERT_TRUE(QTest::qWaitFor([&] { return chosen && QApplication::activePopupWidget() == nullptr; }, 30000));
        QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, p);
        chooser.stop();
    }

    // Saves the picture from the menu opened at p to path and copies it, both with choice;
    // returns the file's picture and the clipboard's.
    std::pair<QImage, QImage> Save_and_copy(QPoint p, const PictureChoice& choice, const QString& path)
    {
        PictureOverlay::Set_picture_chooser(
            [choice](QWidget*, const QString&, const PictureChoice&, double) { return choice; });
        PictureOverlay::Set_file_chooser(
            [path](QWidget*, const QString&, const QString&, const QString&, const QString&) { return path; });
        // The menu took the mouse: it comes back as the user's would.
        Come_back_to(p);
        Choose_from_menu(p, overlay->save_png_action);
        Come_back_to(p);
        QGuiApplication::clipboard()->clear();
        Choose_from_menu(p, overlay->copy_action);
        return {QImage(path).convertToFormat(QImage::Format_RGB32),
                QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32)};
    }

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
    for (const bool linear : {true, false}) {
        if (!linear) QTest::mouseClick(form->RGlinear->Button(1), Qt::LeftButton, {}, QPoint(4, 8));
        ASSERT_EQ(form->Display().linear_scale, linear);
        const Spectrum s = Shown_spectrum();
        for (const QPoint p : spectrum_points) {
            SCOPED_TRACE(testing::Message() << p.x() << "," << p.y() << " linear " << linear);
            Move_to(p);
            const int k = overlay->View().Pointed_k();
            ASSERT_EQ(k, spectrum_geometry::k_of_x(p.x()));
            const int x = spectrum_geometry::x_of_k(k);

            // The cursor is drawn on the column of k in all four diagrams.
            const QImage screen = Screen_of(*form);
            using namespace spectrum_geometry;
            for (const RowSpan rows : {real_part_rows, imaginary_part_rows, magnitude_rows, phase_rows}) {
                int changed = 0;
                for (int y = rows.first + 1; y < rows.last; ++y) {
                    changed += (screen.pixel(x, y) ^ form->Picture().pixel(x, y)) & 0xFFFFFF ? 1 : 0;
                }
                EXPECT_GT(changed, (rows.last - rows.first) / 2) << rows.first;
            }

            const QStringList lines = overlay->View().Readout_lines();
            ASSERT_EQ(lines.size(), 5);
            const long double f = Omega_of_k(k) / (2 * 3.14159265358979323846L);
            const double magnitude =
                std::hypot(static_cast<double>(s.U_re[k]), static_cast<double>(s.U_im[k]));
            EXPECT_NEAR(Numbers_in(lines[0]).at(0), static_cast<double>(f), 5e-5);
            for (const int part : {1, 2}) {
                const double value = static_cast<double>(part == 1 ? s.U_re[k] : s.U_im[k]);
                EXPECT_NEAR(Numbers_in(lines[part]).at(0), value, 1e-5 * std::fabs(value));
            }
            EXPECT_NEAR(Numbers_in(lines[3]).at(0), magnitude, 1e-5 * magnitude);
            EXPECT_NEAR(Numbers_in(lines[3]).at(1), static_cast<double>(s.U_abs[k]), linear ? 5e-5 : 5e-3);
            EXPECT_EQ(lines[3].contains(QStringLiteral("dB")), !linear);
            EXPECT_NEAR(Numbers_in(lines[4]).at(0), static_cast<double>(s.U_phi[k]), 5e-3);
        }
    }
}

TEST_F(PictureOverlayTest, TimeCursorAndReadoutShowTheSignalAndItsParts)
{
    Choose_function(5);
    const SupportTable& table = form->Table();
    const time_geometry::TimeDiagram& d = time_geometry::signal_diagram;
    for (const QPoint p : {QPoint(210, 0), QPoint(300, 100), QPoint(387, 300), QPoint(560, 500),
                           QPoint(590, 713)}) {
        SCOPED_TRACE(p.x());
        Move_to(p);
        const int x = std::clamp(p.x(), d.plot_left(), d.plot_left() + d.plot_width());
        ASSERT_EQ(overlay->View().Time_column(), x);
        const long double t = d.t_of_x(x);
        const QStringList lines = overlay->View().Readout_lines();
        ASSERT_EQ(lines.size(), 4);
        EXPECT_NEAR(Numbers_in(lines[0]).at(0), static_cast<double>(t), 5e-5);
        const long double u = U_of_t(table, t);
        const long double mirror = U_of_t(table, -t);
        EXPECT_NEAR(Numbers_in(lines[1]).at(0), static_cast<double>(u), 5e-6);
        EXPECT_NEAR(Numbers_in(lines[2]).at(0), static_cast<double>((u + mirror) / 2), 5e-6);
        EXPECT_NEAR(Numbers_in(lines[3]).at(0), static_cast<double>((u - mirror) / 2), 5e-6);
    }
}

TEST_F(PictureOverlayTest, LeavingThePictureRestoresTheScreenPixelForPixel)
{
    const QImage before = Screen_of(*form);
    EXPECT_TRUE(Differences(before, form->Picture(), Switch()).empty());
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
    Choose_function(2);
    EXPECT_TRUE(overlay->View().Readout_box().isNull());
    EXPECT_TRUE(Differences(Screen_of(*form), form->Picture(), Switch()).empty());
}

TEST_F(PictureOverlayTest, ReadoutBoxStaysInsideThePictureNearEveryEdge)
{
    const int xs[] = {210, 211, 230, 400, 575, 590, 600, 602, 700, 990, 1010, 1015};
    const int ys[] = {0, 1, 10, 200, 420, 560, 600, 690, 705, 712, 713};
    for (const bool white : {true, false}) {
        if (!white) form->BhintergrundClick();
        for (const int x : xs) {
            for (const int y : ys) {
                Move_to(QPoint(x, y));
                const QRect box = overlay->View().Readout_box();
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
    EXPECT_TRUE(Differences(form->Picture(), Expected_picture(4, DisplayState{}), {}).empty());

    // The previous spectrum: grey under the new curves, the rest as before.
    overlay->previous_action->setChecked(true);
    Choose_function(6);
    const QImage expected = Expected_picture(6, DisplayState{});
    const std::vector<QPoint> ghost = Differences(form->Picture(), expected, {});
    EXPECT_GT(ghost.size(), 500u);
    for (const QPoint p : ghost) {
        ASSERT_GE(p.x(), spectrum_geometry::frame_left);
        ASSERT_EQ(form->Picture().pixel(p) & 0xFFFFFF,
                  To_rgb(PreviousSpectrum::Ghost_colour(DisplayState{})) & 0xFFFFFF);
    }
    overlay->previous_action->setChecked(false);
    EXPECT_TRUE(Differences(form->Picture(), expected, {}).empty());

    // Explaining shades the part diagrams while a frequency is pointed at, and nothing after.
    overlay->explain_action->setChecked(true);
    Move_to(QPoint(720, 100));
    const int k = overlay->View().Pointed_k();
    const Spectrum s = Shown_spectrum();
    EXPECT_NEAR(static_cast<double>(overlay->View().Shown_re_area() - s.U_re[k]), 0.0, 1e-8);
    EXPECT_NEAR(static_cast<double>(overlay->View().Shown_im_area() - s.U_im[k]), 0.0, 1e-8);
    EXPECT_FALSE(Differences(Screen_of(*form), expected, QRect(210, 420, 390, 300)).empty());
    Leave();
    overlay->explain_action->setChecked(false);
    EXPECT_TRUE(Differences(Screen_of(*form), expected, Switch()).empty());
}

TEST_F(PictureOverlayTest, ShiftF10OpensTheMenuWithoutMovingTheFocus)
{
    form->Et[2]->setFocus();
    QCoreApplication::processEvents();
    QString popup;  // the name of the first popup seen, which is then closed
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&popup] {
        QWidget* shown = QApplication::activePopupWidget();
        if (shown == nullptr || !popup.isNull()) return;
        popup = shown->objectName();
        shown->close();
    });
    closer.start(20);
    QTest::keyClick(form->Et[2], Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&popup] { return !popup.isNull(); }, 30000));
    closer.stop();
    EXPECT_EQ(popup, QStringLiteral("PictureMenu"));
    // The window's focus stayed in the edit. (Whether the application's comes back at once
    // depends on the platform: the offscreen one leaves no window active after a popup that
    // became active before it closed, as it does on a busy machine.)
    EXPECT_EQ(form->focusWidget(), form->Et[2]);
    EXPECT_TRUE(asked.empty());
}

// The files written from the window, byte for byte against the export tool's.
TEST_F(PictureOverlayTest, SavedFilesAreWhatTheExportToolWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString chosen;
    PictureOverlay::Set_file_chooser(
        [&chosen](QWidget*, const QString&, const QString&, const QString&, const QString&) { return chosen; });
    auto Bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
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
    for (const Case c : {Case{1, false, false}, Case{9, true, true}}) {
        SCOPED_TRACE(c.function);
        Choose_function(c.function - 1);
        if (c.log) QTest::mouseClick(form->RGlinear->Button(1), Qt::LeftButton, {}, QPoint(4, 8));
        if (c.invert) form->BhintergrundClick();
        QStringList arguments = {QStringLiteral("--function"), QString::number(c.function)};
        if (c.log) arguments << QStringLiteral("--log");
        if (c.invert) arguments << QStringLiteral("--invert");
        const QString name = QString::number(c.function);
        Export(arguments + QStringList{QStringLiteral("--csv"), dir.filePath(name + "-tool.csv"),
                                       QStringLiteral("--image"), dir.filePath(name + "-tool.png")});

        chosen = dir.filePath(name + "-window.csv");
        overlay->save_csv_action->trigger();
        chosen = dir.filePath(name + "-window.png");
        overlay->save_png_action->trigger();
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(Bytes(dir.filePath(name + "-window.csv")), Bytes(dir.filePath(name + "-tool.csv")));
        EXPECT_EQ(Bytes(dir.filePath(name + "-window.png")), Bytes(dir.filePath(name + "-tool.png")));
        EXPECT_FALSE(Bytes(dir.filePath(name + "-tool.png")).isEmpty());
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

    chosen = dir.filePath(QStringLiteral("fehlt/spektrum.csv"));
    overlay->save_csv_action->trigger();
    chosen = dir.filePath(QStringLiteral("fehlt/bild.png"));
    overlay->save_png_action->trigger();
    ASSERT_EQ(asked.size(), 2u);
    for (const MessageRequest& request : asked) {
        EXPECT_EQ(request.type, TMsgDlgType::mtError);
        EXPECT_TRUE(request.text.contains(QStringLiteral("fehlt/")));
        EXPECT_TRUE(request.text.contains(QStringLiteral("das Verzeichnis gibt es nicht")));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(PictureOverlayTest, AModalBoxHidesTheOverlayWhileItIsOpen)
{
    Move_to(QPoint(800, 300));
    ASSERT_FALSE(overlay->View().Readout_box().isNull());
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->View().Readout_box().isNull());
    Move_to(QPoint(700, 300));
    EXPECT_TRUE(overlay->View().Readout_box().isNull());
    EXPECT_TRUE(Differences(Screen_of(*form), form->Picture(), Switch()).empty());
    box.close();
    QCoreApplication::processEvents();
    Move_to(QPoint(750, 300));
    EXPECT_FALSE(overlay->View().Readout_box().isNull());
}

TEST_F(PictureOverlayTest, CopyPutsThePictureOnTheClipboard)
{
    overlay->copy_action->trigger();
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied, form->Picture().copy(overlay_area));
}

// Saved and copied from the menu, with each choice of content and resolution: the file and the
// clipboard hold the same pixels; the picture alone is the export tool's at that scale.
TEST_F(PictureOverlayTest, EachChoiceGivesTheFileAndTheClipboardTheSamePixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Choose_function(3);
    const QPoint readout(800, 300);
    const struct {
        PictureChoice choice;
        int scale;
    } cases[] = {
        {{false, 1}, 1}, {{false, 2}, 2}, {{false, 3}, 3}, {{false, 0}, 1},
        {{true, 1}, 1},  {{true, 2}, 2},  {{true, 3}, 3},  {{true, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("as shown %1, resolution %2").arg(c.choice.as_shown).arg(c.choice.resolution).toStdString());
        const QString path = dir.filePath(QStringLiteral("fenster-%1-%2.png").arg(c.choice.as_shown).arg(c.choice.resolution));
        const auto [file, copied] = Save_and_copy(readout, c.choice, path);
        EXPECT_EQ(file.size(), QSize(806, 714) * c.scale);
        EXPECT_EQ(file, copied);
        if (c.choice.as_shown) continue;
        const QString tool_path = dir.filePath(QStringLiteral("export-%1.png").arg(c.scale));
        QProcess tool;
        tool.start(QStringLiteral(MIRAFELD_EXPORT_PROGRAM),
                   {QStringLiteral("--function"), QStringLiteral("4"), QStringLiteral("--image"), tool_path,
                    QStringLiteral("--scale"), QString::number(c.scale)});
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        QFile written(path);
        QFile exported(tool_path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly) && exported.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), exported.readAll());
    }
    EXPECT_TRUE(asked.empty());
}

// "As shown" holds what lies over the picture in the window: the read-out and the scale switch,
// whose state says whether the magnitude is in dB. At 1x it is the window's picture pixel for
// pixel; at 2x the same things drawn at that resolution (not enlarged), where they lie.
TEST_F(PictureOverlayTest, AsShownHoldsTheReadoutAndTheScaleSwitch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QPoint readout(700, 100);
    std::array<QImage, 2> switch_at_2x;
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log ? "dB" : "linear");
        QTest::mouseClick(form->RGlinear->Button(log ? 1 : 0), Qt::LeftButton, {}, QPoint(4, 8));
        ASSERT_EQ(form->Display().linear_scale, !log);
        Come_back_to(readout);
        const QRect box = overlay->View().Readout_box();
        ASSERT_FALSE(box.isNull());
        const QRegion covered = overlay->View().Covered() + QRegion(Switch());
        const QImage window = Screen_of(*form).copy(overlay_area);

        const QImage shown_1x = Save_and_copy(readout, {true, 1}, dir.filePath(QStringLiteral("1.png"))).second;
        EXPECT_EQ(shown_1x, window);
        const QImage shown = Save_and_copy(readout, {true, 2}, dir.filePath(QStringLiteral("2.png"))).second;
        const QImage alone = Save_and_copy(readout, {false, 2}, dir.filePath(QStringLiteral("a.png"))).second;
        ASSERT_EQ(shown.size(), alone.size());

        // Device pixels of a client rectangle in the 2x picture, and the 1x picture enlarged.
        const auto at_2x = [](const QRect& r) { return QRect(2 * (r.topLeft() - overlay_area.topLeft()), 2 * r.size()); };
        const QImage enlarged = shown_1x.scaled(shown_1x.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QRegion allowed;
        for (const QRect& r : covered) allowed += at_2x(r.adjusted(-1, -1, 1, 1));
        int outside = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != alone.pixel(x, y) && !allowed.contains(QPoint(x, y))) ++outside;
        EXPECT_EQ(outside, 0) << "painted where the window shows nothing over the picture";
        for (const QRect& r : {box, Switch()}) {
            const QRect device = at_2x(r);
            EXPECT_NE(shown.copy(device), alone.copy(device));
            EXPECT_NE(shown.copy(device), enlarged.copy(device)) << "enlarged, not drawn at 2x";
        }
        switch_at_2x[log] = shown.copy(at_2x(Switch()));
    }
    EXPECT_NE(switch_at_2x[0], switch_at_2x[1]);
    EXPECT_TRUE(asked.empty());
}

// Everything the window shows at once over and in the picture: the previous spectrum, the
// products, the rebuilt pulse and the read-out; "as shown" at 1x is the window's picture.
TEST_F(PictureOverlayTest, AsShownAtOneIsTheWindowWithEverythingOverThePicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    overlay->previous_action->setChecked(true);
    overlay->explain_action->setChecked(true);
    overlay->rebuild_action->setChecked(true);
    Choose_function(5);
    const QPoint readout(650, 60);
    Come_back_to(readout);
    ASSERT_FALSE(overlay->View().Readout_box().isNull());
    ASSERT_TRUE(overlay->Rebuilt().Shown());
    const QImage window = Screen_of(*form).copy(overlay_area);
    const auto [file, copied] = Save_and_copy(readout, {true, 1}, dir.filePath(QStringLiteral("bild.png")));
    EXPECT_EQ(file, window);
    EXPECT_EQ(copied, window);
}

// The choice is asked for from the menu, with the last one (shared by saving and copying) at
// first; cancelling it saves and copies nothing. Triggered without the menu, the entries take
// the last choice without asking.
TEST_F(PictureOverlayTest, ChoiceIsAskedFromTheMenuAndRemembered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bild.png"));
    struct Ask {
        QString title;
        PictureChoice last;
        double screen_scale;
    };
    std::vector<Ask> asks;
    std::optional<PictureChoice> answer = PictureChoice{true, 2};
    PictureOverlay::Set_picture_chooser(
        [&](QWidget*, const QString& title, const PictureChoice& last, double screen_scale) {
            asks.push_back({title, last, screen_scale});
            return answer;
        });
    int files_asked = 0;
    PictureOverlay::Set_file_chooser([&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
        ++files_asked;
        return path;
    });
    const QPoint p(800, 300);
    Move_to(p);
    Choose_from_menu(p, overlay->save_png_action);
    answer = std::nullopt;
    QGuiApplication::clipboard()->clear();
    Choose_from_menu(p, overlay->copy_action);
    Choose_from_menu(p, overlay->save_png_action);
    ASSERT_EQ(asks.size(), 3u);
    EXPECT_EQ(asks[0].title, QStringLiteral("Bild als PNG speichern"));
    EXPECT_EQ(asks[0].last, PictureChoice{});
    EXPECT_EQ(asks[1].title, QStringLiteral("Bild kopieren"));
    for (const Ask& ask : asks) EXPECT_EQ(ask.screen_scale, 1.0);
    for (std::size_t i = 1; i < asks.size(); ++i) EXPECT_EQ(asks[i].last, (PictureChoice{true, 2}));
    EXPECT_EQ(files_asked, 1) << "a cancelled choice asks for no file";
    EXPECT_EQ(QImage(path).size(), QSize(1612, 1428));
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

    overlay->copy_action->trigger();
    EXPECT_EQ(asks.size(), 3u);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(1612, 1428));
    EXPECT_TRUE(asked.empty());
}

// The previous curves of a much larger pulse are cut at the edge of each diagram's scale, not
// flattened along the frame: none of their pixels lies on a frame or over a title.
TEST(PreviousSpectrumCurves, StayInsideThePlotAreaWhenTheOldPulseWasLarger)
{
    using namespace spectrum_geometry;
    SupportTable large;
    Load_signal(large, 0);  // 1 V for 2 s
    const SupportTable small = Table_of({-0.05L, 0.0L, 0.05L}, {0, 0.1L, 0});
    const SpectrumDiagram diagrams[] = {Real_part_diagram(1), Imaginary_part_diagram(1),
                                        Magnitude_diagram(true), Phase_diagram()};
    for (const bool linear : {true, false}) {
        SCOPED_TRACE(linear ? "linear" : "dB");
        DisplayState display;
        display.linear_scale = linear;
        QImage image = New_picture_image(display);
        Canvas canvas(image);
        Paint_background(canvas, display, client_width, client_height);
        PreviousSpectrum previous;
        previous.enabled = true;
        previous.Note_table(large);
        previous.Note_table(small);
        Spectrum now;
        Compute_spectrum(small, linear, now);
        previous.Draw(canvas, now, display);
        const QRgb ghost = To_rgb(PreviousSpectrum::Ghost_colour(display)) & 0xFFFFFF;
        int pixels = 0;
        for (int y = 0; y < client_height; ++y) {
            for (int x = frame_left; x <= frame_left + frame_width; ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) != ghost) continue;
                ++pixels;
                bool inside = false;
                // The pen is 3 px wide: one row either side of the scale.
                for (const SpectrumDiagram& d : diagrams) {
                    inside = inside || (d.top_y() - 1 <= y && y <= d.base_y() + 1);
                }
                ASSERT_TRUE(inside) << x << "," << y;
            }
        }
        EXPECT_GT(pixels, 1000);
    }
}

// The legend of the explanation shows with the products, inside the U(t) diagram and off its
// curve as the picture draws it, and goes with them.
TEST_F(PictureOverlayTest, LegendShowsWithTheProductsOffTheCurve)
{
    const time_geometry::TimeDiagram& d = time_geometry::signal_diagram;
    const QRect interior(QPoint(d.frame_left + 1, d.frame_top + 1),
                         QPoint(d.frame_left + d.frame_width - 1, d.frame_top + d.frame_height - 1));
    for (int function = 0; function < predefined_count; ++function) {
        SCOPED_TRACE(testing::Message() << "function " << function);
        Choose_function(function);
        Move_to(QPoint(700, 300));
        EXPECT_TRUE(overlay->View().Legend_box().isNull());
        overlay->explain_action->setChecked(true);
        const QRect box = overlay->View().Legend_box();
        ASSERT_FALSE(box.isEmpty());
        EXPECT_TRUE(interior.contains(box));
        const QRgb curve = To_rgb(signal_colour) & 0xFFFFFF;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                EXPECT_NE(form->Picture().pixel(x, y) & 0xFFFFFF, curve) << x << "," << y;
        const QImage screen = Screen_of(*form);
        int painted = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                painted += (screen.pixel(x, y) ^ form->Picture().pixel(x, y)) & 0xFFFFFF ? 1 : 0;
        EXPECT_GT(painted, box.width() * box.height() / 20);
        Move_to(QPoint(400, 600));
        EXPECT_TRUE(overlay->View().Legend_box().isNull());
        overlay->explain_action->setChecked(false);
    }
}

// "Aus dem Spektrum aufbauen": u_F over U(t) for the frequency under the mouse, the grid's
// highest elsewhere; the overshoot named for a pulse with jumps only; gone when switched off.
TEST_F(PictureOverlayTest, RebuiltPulseFollowsTheFrequencyUnderTheMouse)
{
    const RebuiltPulseView& rebuilt = overlay->Rebuilt();
    std::array<long double, RebuiltPulseView::sample_count> times{};
    for (int j = 0; j < RebuiltPulseView::sample_count; ++j)
        times[static_cast<std::size_t>(j)] = time_geometry::signal_diagram.t_of_sample(j);
    const auto expect_band = [&](int k) {
        const long double F = std::fabs(Hz_of_omega(Omega_of_k(k)));
        EXPECT_EQ(rebuilt.F(), F);
        std::array<long double, RebuiltPulseView::sample_count> expected{};
        Rebuilt_pulse(form->Table(), F, times, expected);
        EXPECT_TRUE(rebuilt.Samples() == expected);
    };
    const struct {
        int function;
        bool jumps;
    } cases[] = {{0, true}, {9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        Choose_function(c.function);
        Move_to(QPoint(400, 300));
        EXPECT_FALSE(rebuilt.Shown());
        overlay->rebuild_action->setChecked(true);
        ASSERT_TRUE(rebuilt.Shown());
        expect_band(n_omega);
        EXPECT_EQ(rebuilt.Label_lines().front().contains(QStringLiteral("an Sprüngen ≈ 9 % Überschwingen")), c.jumps);
        EXPECT_FALSE(Differences(Screen_of(*form), form->Picture(), QRect()).empty());
        // The line fits in the diagram.
        EXPECT_TRUE(RebuiltPulseView::Area().contains(rebuilt.Label_box())) << rebuilt.Label_box().width();
        for (const int x : {640, 700, 900}) {
            Move_to(QPoint(x, 300));
            expect_band(overlay->View().Pointed_k());
        }
        Move_to(QPoint(400, 600));
        expect_band(n_omega);
        overlay->rebuild_action->setChecked(false);
        EXPECT_FALSE(rebuilt.Shown());
        Move_to(QPoint(100, 300));
        EXPECT_TRUE(Differences(Screen_of(*form), form->Picture(), Switch()).empty());
    }
}

// What prints as 0: the area boxes follow the read-out's rule (the spectrum's zero clamp), so an
// even pulse's imaginary part, and an odd one's real part, read 0 in both.
TEST_F(PictureOverlayTest, AreaBoxesPrintZeroWhereTheReadoutDoes)
{
    overlay->explain_action->setChecked(true);
    for (const int function : {0, 4, 9}) {
        Choose_function(function);
        for (const QPoint p : spectrum_points) {
            SCOPED_TRACE(testing::Message() << "function " << function << " at " << p.x());
            Move_to(p);
            const QStringList lines = overlay->View().Readout_lines();
            ASSERT_EQ(lines.size(), 5);
            for (const bool real : {true, false}) {
                const QString readout = lines[real ? 1 : 2];
                const QString area = overlay->View().Area_box_lines(real).constLast();
                if (readout.endsWith(QStringLiteral("= 0 V·s"))) {
                    EXPECT_TRUE(area.endsWith(QStringLiteral("= 0 V·s"))) << area.toStdString();
                }
            }
        }
    }
}

// A pulse of microvolts reads its parts and areas, not 0: the zero rule is relative to its
// largest magnitude, and the boxes agree with the read-out.
TEST_F(PictureOverlayTest, MicrovoltPulseReadsItsPartsAndAreas)
{
    SupportTable small;
    Load_signal(small, 14);
    for (int i = 1; i <= small.nstuetz; ++i) small.u[i] *= 1e-6L;
    form->Open_table(small);
    QCoreApplication::processEvents();
    overlay->explain_action->setChecked(true);
    const Spectrum s = Shown_spectrum();
    for (const QPoint p : {QPoint(700, 100), QPoint(760, 300), QPoint(900, 100)}) {
        SCOPED_TRACE(testing::Message() << "at " << p.x());
        Move_to(p);
        const int k = overlay->View().Pointed_k();
        ASSERT_NE(s.U_re[k], 0.0L);
        ASSERT_NE(s.U_im[k], 0.0L);
        const QStringList lines = overlay->View().Readout_lines();
        ASSERT_EQ(lines.size(), 5);
        EXPECT_FALSE(lines[1].endsWith(QStringLiteral("= 0 V·s"))) << lines[1].toStdString();
        EXPECT_FALSE(lines[2].endsWith(QStringLiteral("= 0 V·s"))) << lines[2].toStdString();
        EXPECT_NEAR(overlay->View().Shown_re_area(), s.U_re[k], 1e-12L * s.U_abs_max);
        EXPECT_NEAR(overlay->View().Shown_im_area(), s.U_im[k], 1e-12L * s.U_abs_max);
        EXPECT_FALSE(overlay->View().Area_box_lines(true).constLast().endsWith(QStringLiteral("= 0 V·s")));
    }
    overlay->explain_action->setChecked(false);
}

// The level read-out: "≤ -60.00 dB" at the floor, where the true level may lie far below it,
// and no minus sign on a level that rounds to 0.
TEST_F(PictureOverlayTest, LevelReadoutAtTheFloorAndAtTheTop)
{
    QTest::mouseClick(form->RGlinear->Button(1), Qt::LeftButton, {}, QPoint(4, 8));
    ASSERT_FALSE(form->Display().linear_scale);
    int floors = 0;
    int tops = 0;
    for (const int function : {0, 2}) {
        Choose_function(function);
        const Spectrum s = Shown_spectrum();
        for (int x = spectrum_geometry::x_of_k(1); x <= spectrum_geometry::x_of_k(n_omega); ++x) {
            const int k = spectrum_geometry::k_of_x(x);
            const bool floor = s.U_abs[k] == db_floor;
            const bool top = s.U_abs[k] > -0.005L;
            if (!floor && !top) continue;
            Move_to(QPoint(x, 500));
            ASSERT_EQ(overlay->View().Pointed_k(), k);
            const QString line = overlay->View().Readout_lines().at(3);
            SCOPED_TRACE(line.toStdString());
            if (floor) {
                EXPECT_TRUE(line.endsWith(QStringLiteral("(≤ -60.00 dB)")));
            }
            if (top) {
                EXPECT_TRUE(line.endsWith(QStringLiteral("(0.00 dB)")));
            }
            floors += floor ? 1 : 0;
            tops += top ? 1 : 0;
        }
    }
    EXPECT_GT(floors, 0);
    EXPECT_GT(tops, 1);
}

// The area boxes cover neither the part's curve (as the picture draws it) nor the product
// painted under it, and stay inside their diagram.
TEST_F(PictureOverlayTest, AreaBoxesKeepOffTheCurveAndTheProduct)
{
    overlay->explain_action->setChecked(true);
    for (const int function : {0, 1, 4, 9, 12}) {
        Choose_function(function);
        const SupportTable& table = form->Table();
        for (const int x : {610, 680, 700, 760, 850, 1000}) {
            SCOPED_TRACE(testing::Message() << "function " << function << " at " << x);
            Move_to(QPoint(x, 300));
            const long double omega = Omega_of_k(overlay->View().Pointed_k());
            for (const bool real : {true, false}) {
                const time_geometry::TimeDiagram& d =
                    real ? time_geometry::even_diagram : time_geometry::odd_diagram;
                const QRect box = overlay->View().Area_boxes()[real ? 0 : 1];
                ASSERT_FALSE(box.isEmpty());
                EXPECT_TRUE(d.Contains(box.left() - 1, box.top() - 1));
                EXPECT_TRUE(d.Contains(box.right() + 1, box.bottom() + 1));
                const TColor curve = real ? even_colour : odd_colour;
                const QImage& picture = form->Picture();
                for (int px = box.left(); px <= box.right(); ++px) {
                    for (int py = box.top(); py <= box.bottom(); ++py) {
                        const QRgb rgb = To_rgb(curve) & 0xFFFFFF;
                        ASSERT_NE(picture.pixel(px, py) & 0xFFFFFF, rgb) << px << "," << py;
                    }
                    const int j = px - d.plot_left();
                    if (j < 0 || j > d.plot_width()) continue;
                    const long double t = d.t_of_sample(j);
                    const long double product = real ? Even_part(table, t) * std::cos(omega * t)
                                                     : -Odd_part(table, t) * std::sin(omega * t);
                    const int y = d.y_of_u(product);
                    if (y == d.zero_y()) continue;
                    const int from = y < d.zero_y() ? y : d.zero_y() + 1;
                    const int to = y < d.zero_y() ? d.zero_y() - 1 : y;
                    ASSERT_TRUE(to < box.top() || from > box.bottom()) << "product at column " << px;
                }
            }
        }
    }
}

// The read-out box hides what lies under it completely, stays inside the diagram under the
// mouse and keeps off the frequency labels under the spectrum diagrams' axes.
TEST_F(PictureOverlayTest, ReadoutBoxIsOpaqueAndStaysInItsDiagram)
{
    using namespace spectrum_geometry;
    const RowSpan spectrum_rows[] = {real_part_rows, imaginary_part_rows, magnitude_rows, phase_rows};
    const time_geometry::TimeDiagram* time_diagrams[] = {
        &time_geometry::even_diagram, &time_geometry::odd_diagram, &time_geometry::signal_diagram};
    // Rows of the labels "0 Hz" .. "5 Hz" as drawn: under the real and imaginary part's
    // frequency axis, under the magnitude diagram.
    const QRect labels[] = {QRect(QPoint(grid_x(0) - 10, 194), QPoint(grid_x(5) + 30, 207)),
                            QRect(QPoint(grid_x(0) - 10, 404), QPoint(grid_x(5) + 30, 417)),
                            QRect(QPoint(grid_x(1) - 13, 588), QPoint(grid_x(2) + 30, 601))};
    for (const int x : {211, 300, 400, 589, 601, 700, 900, 1014}) {
        for (const int y : {1, 100, 200, 209, 211, 300, 419, 421, 500, 600, 612, 650, 712}) {
            if (Switch().contains(x, y)) continue;
            Move_to(QPoint(x, y));
            const QRect box = overlay->View().Readout_box();
            SCOPED_TRACE(testing::Message() << x << "," << y);
            ASSERT_FALSE(box.isNull());
            QRect diagram;
            if (In_spectrum_columns(x)) {
                for (const RowSpan rows : spectrum_rows) {
                    if (rows.first <= y && y <= rows.last) {
                        diagram = QRect(QPoint(frame_left, rows.first),
                                        QPoint(frame_left + frame_width, rows.last + 1));
                    }
                }
                for (const QRect& label : labels) EXPECT_FALSE(box.intersects(label));
            } else {
                for (const auto* d : time_diagrams) {
                    if (d->frame_top <= y && y < d->frame_top + d->frame_height) {
                        diagram = QRect(d->frame_left, d->frame_top, d->frame_width + 1,
                                        d->frame_height + 1);
                    }
                }
            }
            EXPECT_TRUE(diagram.adjusted(1, 1, -1, -1).contains(box));
        }
    }

    // Painted over a black and over a white picture, the box looks the same.
    Choose_function(2);
    Move_to(QPoint(640, 30));
    const QRect box = overlay->View().Readout_box();
    QImage over_black(form->Picture().size(), QImage::Format_RGB32);
    QImage over_white(form->Picture().size(), QImage::Format_RGB32);
    over_black.fill(Qt::black);
    over_white.fill(Qt::white);
    for (QImage* image : {&over_black, &over_white}) {
        QPainter painter(image);
        overlay->View().Paint(painter);
    }
    EXPECT_EQ(over_black.copy(box), over_white.copy(box));
}

// The shaded products read on both backgrounds: their pixels differ from the background in
// relative luminance by at least 0.15.
TEST_F(PictureOverlayTest, ProductTintsReadOnBothBackgrounds)
{
    const auto Luminance = [](QRgb c) {
        const auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    overlay->explain_action->setChecked(true);
    for (const bool white : {true, false}) {
        SCOPED_TRACE(white ? "white" : "black");
        if (!white) form->BhintergrundClick();
        // Pulse 1 (1 V from -1 s to 1 s) at 0.5 Hz: cos(wt) is positive for |t| < 0.5 s and
        // negative between 0.5 s and 1 s.
        const int k = spectrum_geometry::k_of_x(spectrum_geometry::grid_x(0) +
                                                (spectrum_geometry::grid_x(1) - spectrum_geometry::grid_x(0)) / 2);
        // (A redraw ignores the mouse where it was: come from elsewhere.)
        Move_to(QPoint(700, 100));
        Move_to(QPoint(spectrum_geometry::x_of_k(k), 300));
        const QImage screen = Screen_of(*form);
        const QRgb background = form->Picture().pixel(400, 150);
        const time_geometry::TimeDiagram& d = time_geometry::even_diagram;
        for (const long double t : {0.1L, 0.75L}) {
            const int x = d.x_of_t(t);
            // A row between the zero line and the product, off the dotted grid lines.
            const int y = t < 0.5L ? d.zero_y() - 8 : d.zero_y() + 8;
            SCOPED_TRACE(static_cast<double>(t));
            ASSERT_EQ(form->Picture().pixel(x, y), background);
            EXPECT_GE(std::fabs(Luminance(screen.pixel(x, y)) - Luminance(background)), 0.15);
        }
    }
}

// A name typed with a dot ("Folie_3.1") gets its ending after the file dialog has asked about
// the name as typed: the window asks about the file it writes, and on "Nein" the dialog comes
// back with the name typed and nothing is replaced.
TEST_F(PictureOverlayTest, SavingAsksBeforeReplacingTheFileWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QString> chosen;
    std::vector<QString> starts;
    PictureOverlay::Set_file_chooser([&](QWidget*, const QString&, const QString& start, const QString&, const QString&) {
        starts.push_back(start);
        if (chosen.empty()) return QString();
        const QString name = chosen.front();
        chosen.erase(chosen.begin());
        return name;
    });
    TModalResult reply = TModalResult::mrNo;
    Set_message_answerer([&](const MessageRequest& request) {
        asked.push_back(request);
        return reply;
    });
    const QByteArray old_bytes = "alter Inhalt";
    const struct {
        QAction* action;
        const char* typed;
        const char* written;
        QByteArray starts_with;
    } saves[] = {
        {overlay->save_csv_action, "Spektrum_1.5", "Spektrum_1.5.csv", "# U_abs"},
        {overlay->save_png_action, "Folie_3.1", "Folie_3.1.png", "\x89PNG"},
    };
    for (const auto& save : saves) {
        for (const TModalResult answer : {TModalResult::mrNo, TModalResult::mrYes}) {
            SCOPED_TRACE(testing::Message() << save.typed << " answer " << static_cast<int>(answer));
            const QString written = dir.filePath(QString::fromLatin1(save.written));
            {
                QFile file(written);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(old_bytes);
            }
            asked.clear();
            starts.clear();
            reply = answer;
            chosen = {dir.filePath(QString::fromLatin1(save.typed))};
            save.action->trigger();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].type, TMsgDlgType::mtConfirmation);
            EXPECT_TRUE(asked[0].text.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(save.written))))
                << asked[0].text.toStdString();
            QFile file(written);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            if (answer == TModalResult::mrNo) {
                EXPECT_EQ(bytes, old_bytes);
                ASSERT_EQ(starts.size(), 2u);
                EXPECT_EQ(starts[1], dir.filePath(QString::fromLatin1(save.typed)));
            } else {
                EXPECT_TRUE(bytes.startsWith(save.starts_with)) << bytes.left(8).toStdString();
            }
        }
    }
    // Nothing was written under the names as typed.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Spektrum_1.5"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Folie_3.1"))));
}

// While the shown table fails the plausibility check (an accepted count that leaves it
// implausible, then a display control redrawing it), nothing is saved or copied: the export
// tool would refuse that table.
TEST_F(PictureOverlayTest, NoSavingWhileTheShownTableIsImplausible)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString chosen;
    PictureOverlay::Set_file_chooser(
        [&chosen](QWidget*, const QString&, const QString&, const QString&, const QString&) { return chosen; });
    Choose_function(0);
    form->Enstuetz->setText(QStringLiteral("3"));
    ASSERT_TRUE(form->Check_count(static_cast<ValueEdit*>(form->Enstuetz)));
    form->BhintergrundClick();
    ASSERT_EQ(form->Table().nstuetz, 3);
    EXPECT_NE(Screen_of(*form).pixel(400, 150) & 0xFFFFFF, 0xFFFFFFu) << "redrawn inverted";

    QGuiApplication::clipboard()->clear();
    for (QAction* action : {overlay->save_csv_action, overlay->save_png_action, overlay->copy_action}) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_FALSE(action->isEnabled());
        chosen = dir.filePath(action->objectName());
        action->trigger();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_TRUE(asked.empty());

    // A plausible table again: the commands come back.
    Choose_function(1);
    for (QAction* action : {overlay->save_csv_action, overlay->save_png_action, overlay->copy_action}) {
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    }
}

}  // namespace
