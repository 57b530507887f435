// SPDX-License-Identifier: GPL-3.0-or-later
// The window zoomed for a projector: the steps against the export tool's scaled picture, the
// controls back exactly at zoom 1, the mouse at zoom, full screen, and a screen too small for
// the window at the platform's scale. The screen is chosen by MIRAFELD_TEST_SCREEN (WxH, or
// WxH@scale for a platform scale); each suite runs on its own screen.
#include "app/form/window_zoom.h"

#include <clocale>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/form1.h"
#include "app/form/radio_group.h"
#include "app/files/pulse_files_menu.h"
#include "app/picture/picture_overlay.h"
#include "app/picture/point_drag.h"
#include "app/picture/pulse_operations.h"
#include "canvas/picture.h"
#include "files/picture_file.h"
#include "tests/app/open_form.h"
#include "tests/flush_events.h"
#include "tests/offscreen_screen.h"
#include "tests/table_of.h"
#include "timeplot/time_geometry.h"

namespace {

bool On_screen(const char* size) { return qgetenv("MIRAFELD_TEST_SCREEN") == size; }

QSize Zoomed_client(double zoom)
{
    return {static_cast<int>(std::lround(client_width * zoom)), static_cast<int>(std::lround(client_height * zoom))};
}

// The picture of the start-up pulse (function 1) as mirafeld-export writes it at scale.
QImage Exported_picture(double scale)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bild.png"));
    QProcess tool;
    tool.start(QStringLiteral(MIRAFELD_EXPORT_PROGRAM), {QStringLiteral("--function"), QStringLiteral("1"),
                                                         QStringLiteral("--image"), path, QStringLiteral("--scale"),
                                                         QString::number(scale)});
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QImage Picture_area(const QImage& image, double scale)
{
    QImage area = image.copy(Picture_area_at(scale)).convertToFormat(QImage::Format_RGB32);
    area.setDevicePixelRatio(1.0);
    return area;
}

struct ControlState {
    QRect geometry;
    QFont font;
};

std::map<QWidget*, ControlState> Controls(TForm1& form)
{
    std::map<QWidget*, ControlState> controls;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isWindow()) controls[w] = {w->geometry(), w->font()};
    }
    return controls;
}

class WindowZoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!On_screen("3840x2400")) GTEST_SKIP() << "runs on a 3840 x 2400 screen";
        Set_message_answerer([this](const MessageRequest& request) {
            boxes.push_back(request.text);
            return TModalResult::mrOk;
        });
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
        zoom = form->findChild<WindowZoom*>();
        ASSERT_NE(zoom, nullptr);
    }
    void TearDown() override
    {
        form.reset();
        Set_message_answerer({});
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(form.get(), key, modifiers);
    }

    std::unique_ptr<TForm1> form;
    WindowZoom* zoom = nullptr;
    std::vector<QString> boxes;
};

// Each step up shows the window larger by the step and its picture equal to the export tool's
// at that scale, drawn at full resolution on the screen; the last step holds, and Ctrl+0 puts
// every control back where and as it was.
TEST_F(WindowZoomTest, StepsMatchTheExportedPictureAndZoomOneRestoresEverything)
{
    const std::map<QWidget*, ControlState> before = Controls(*form);
    const QImage picture_before = form->Picture();
    const int label_width = form->Label3->width();
    const int mark = QApplication::style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth);
    for (const double z : {1.5, 2.0, 2.5, 3.0}) {
        SCOPED_TRACE(z);
        Key(Qt::Key_Plus);
        ASSERT_EQ(zoom->Zoom(), z);
        EXPECT_EQ(form->size(), Zoomed_client(z));
        const QImage shown = Picture_area(form->Picture(), z);
        EXPECT_EQ(shown, Exported_picture(z));
        // On the screen one image pixel on each pixel: the strip above the scale switch.
        const QRect strip(Picture_area_at(z).topLeft(), QSize(Picture_area_at(z).width(), static_cast<int>(500 * z)));
        EXPECT_EQ(form->Picture_widget().grab(strip).toImage().convertToFormat(QImage::Format_RGB32),
                  form->Picture().copy(strip).convertToFormat(QImage::Format_RGB32));
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(form->frameGeometry()));
    }
    // Controls and fonts at 3: every edge three times as far, the panel's fonts three times as
    // large.
    EXPECT_EQ(form->Bstuetzende->geometry(), QRect(330, 1950, 285, 75));
    EXPECT_EQ(form->PStuetz->geometry(), QRect(0, 0, 630, 2142));
    EXPECT_EQ(QFontInfo(form->Bstuetzende->font()).pixelSize(), 36);
    EXPECT_EQ(QFontInfo(form->Label3->font()).pixelSize(), 39);
    EXPECT_GE(form->Label3->width(), 3 * label_width - 3);
    // The scale switch's round marks too, which the style draws at its own size.
    QRadioButton* linear = form->RGlinear->Button(0);
    EXPECT_EQ(linear->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, linear), 3 * mark);

    // Past the last step, on to the largest zoom that fits the screen (2396 / 734 rounded down
    // to a whole percent), then no further; Ctrl+= as on keyboards where + needs the shift key.
    Key(Qt::Key_Equal);
    EXPECT_EQ(zoom->Zoom(), 3.26);
    EXPECT_EQ(Picture_area(form->Picture(), 3.26), Exported_picture(3.26));
    Key(Qt::Key_Plus);
    EXPECT_EQ(zoom->Zoom(), 3.26);
    Key(Qt::Key_Minus);
    EXPECT_EQ(zoom->Zoom(), 3.0);
    Key(Qt::Key_Minus);
    EXPECT_EQ(zoom->Zoom(), 2.5);
    Key(Qt::Key_0);
    EXPECT_EQ(zoom->Zoom(), 1.0);
    EXPECT_EQ(form->size(), QSize(client_width, client_height));
    const std::map<QWidget*, ControlState> after = Controls(*form);
    for (const auto& [widget, state] : before) {
        SCOPED_TRACE(widget->objectName().toStdString());
        ASSERT_TRUE(after.count(widget));
        EXPECT_EQ(after.at(widget).geometry, state.geometry);
        EXPECT_EQ(after.at(widget).font, state.font);
    }
    EXPECT_EQ(form->Picture(), picture_before);
    EXPECT_EQ(linear->style(), QApplication::style());
    // Below 1 only to fit a small screen.
    Key(Qt::Key_Minus);
    EXPECT_EQ(zoom->Zoom(), 1.0);
    EXPECT_TRUE(boxes.empty());
}

// A point dragged on the zoomed picture lands where the same drag lands at zoom 1: the mouse
// is read in the picture's own coordinates.
TEST_F(WindowZoomTest, DragAtZoomMovesThePointAsAtZoomOne)
{
    auto* drag = form->findChild<PointDrag*>();
    ASSERT_NE(drag, nullptr);
    const auto drag_point_2 = [&](double z) {
        const auto marker = time_geometry::Support_marker(form->Table(), 2);
        const QPoint from(static_cast<int>(std::lround(marker.x * z)), static_cast<int>(std::lround(marker.y * z)));
        const QPoint by(static_cast<int>(std::lround(20 * z)), static_cast<int>(std::lround(30 * z)));
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, from);
        EXPECT_TRUE(drag->Dragging());
        for (int s = 1; s <= 4; ++s) {
            QTest::mouseMove(form->windowHandle(), from + by * s / 4);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !drag->Frame_pending(); }, 30000));
        }
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, from + by);
        EXPECT_TRUE(Flush_events());
        return form->Table();
    };
    const SupportTable start = form->Table();
    const SupportTable at_one = drag_point_2(1.0);
    ASSERT_FALSE(Same_table(at_one, start));
    form->Undo();
    ASSERT_TRUE(Same_table(form->Table(), start));
    Key(Qt::Key_Plus);
    Key(Qt::Key_Plus);
    ASSERT_EQ(zoom->Zoom(), 2.0);
    EXPECT_TRUE(Same_table(drag_point_2(2.0), at_one));
    QImage expected = Picture_image(form->Table(), form->Display(), 2.0).convertToFormat(QImage::Format_RGB32);
    expected.setDevicePixelRatio(1.0);
    EXPECT_EQ(Picture_area(form->Picture(), 2.0), expected);
}

// F11: the whole screen, the picture at the largest zoom that fits, centred on the background;
// F11 again: the window as it was.
TEST_F(WindowZoomTest, FullScreenCentresTheLargestZoomThatFits)
{
    Key(Qt::Key_Plus);
    ASSERT_EQ(zoom->Zoom(), 1.5);
    Key(Qt::Key_F11, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isFullScreen() && form->size() == QSize(3840, 2400); }, 30000));
    EXPECT_EQ(zoom->Zoom(), 3.27);
    const QPoint offset((3840 - 3332) / 2, 0);
    EXPECT_EQ(form->Picture_widget().geometry(), QRect(0, 0, 3840, 2400));
    EXPECT_EQ(form->PStuetz->geometry(), QRect(offset, QSize(687, 2335)));
    const QImage screen = form->grab().toImage();
    const QRgb background = form->Picture().pixel(0, 0);
    EXPECT_EQ(screen.pixel(5, 5), background);
    EXPECT_EQ(screen.pixel(3835, 2395), background);
    const QRect strip(offset + Picture_area_at(3.27).topLeft(), QSize(Picture_area_at(3.27).width(), 1500));
    EXPECT_EQ(screen.copy(strip).convertToFormat(QImage::Format_RGB32),
              form->Picture().copy(strip.translated(-offset)).convertToFormat(QImage::Format_RGB32));

    Key(Qt::Key_F11, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isFullScreen() && form->size() == Zoomed_client(1.5); }, 30000));
    EXPECT_EQ(zoom->Zoom(), 1.5);
    EXPECT_EQ(form->PStuetz->geometry(), QRect(0, 0, 315, 1071));
}

// On a 1024 x 768 projector at a platform scale of 1.5 the window at its normal size would be
// cut off on every side: it is shown at the largest zoom that fits, one picture pixel on each
// screen pixel, wholly on the screen, and a box says so once.
TEST(SmallScreen, WindowFitsAtTheLargestZoomAndSaysSoOnce)
{
    if (!On_screen("1024x768@1.5")) GTEST_SKIP() << "runs on a 1024 x 768 screen at scale 1.5";
    std::vector<MessageRequest> boxes;
    Set_message_answerer([&](const MessageRequest& request) {
        boxes.push_back(request);
        return TModalResult::mrOk;
    });
    std::unique_ptr<TForm1> form;
    ASSERT_NO_FATAL_FAILURE(Open_form(form));
    auto* zoom = form->findChild<WindowZoom*>();
    ASSERT_NE(zoom, nullptr);
    ASSERT_EQ(form->devicePixelRatioF(), 1.5);
    EXPECT_NEAR(zoom->Zoom(), 2.0 / 3, 1e-12);
    EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
    // The picture is the unscaled one, pixel for pixel.
    EXPECT_EQ(form->Picture().size(), QSize(client_width, client_height));
    EXPECT_EQ(Picture_area(form->Picture(), 1.0), Exported_picture(1.0));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Das Fenster passt bei dieser\rBildschirmskalierung ( 150 % )\rnicht ganz auf den "
                             "Bildschirm.\r\rEs wird deshalb verkleinert\rauf 67 % gezeigt."));
    // Nothing larger fits; the box is not shown again.
    const QSize size = form->size();
    QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(form->size(), size);
    form->activateWindow();
    EXPECT_TRUE(Flush_events());
    EXPECT_EQ(boxes.size(), 1U);
    form.reset();
    Set_message_answerer({});
}

// The screens of the lecture halls: each runs the tests below on its own screen.
bool On_hall_screen()
{
    for (const char* screen : {"1024x768", "1024x768@1.5", "1280x800", "1366x768", "1920x1080", "3200x2400"}) {
        if (On_screen(screen)) return true;
    }
    return false;
}

class FitToScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!On_hall_screen()) GTEST_SKIP() << "runs on the screens of the lecture halls";
        Set_message_answerer([](const MessageRequest&) { return TModalResult::mrOk; });
        // Before the window may have zoomed the application to fit.
        font_px = QFontInfo(QApplication::font()).pixelSize();
        mark_px = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
        zoom = form->findChild<WindowZoom*>();
        ASSERT_NE(zoom, nullptr);
        room = form->screen()->availableGeometry();
        ratio = form->devicePixelRatioF();
    }
    void TearDown() override
    {
        form.reset();
        Set_message_answerer({});
    }

    // Screen pixels per picture pixel at the zoom: a whole percentage, as --scale takes it.
    double Screen_scale() const { return std::round(zoom->Zoom() * ratio * 100) / 100; }

    // The window (or in full screen its zoomed content) fills the room in one direction to
    // within 3 % and lies wholly in it, and the picture is the export's at the screen's scale.
    void Expect_fills(const QRect& shown, const QRect& in) const
    {
        EXPECT_TRUE(in.contains(shown)) << shown.width() << "x" << shown.height();
        const double filled = std::max(static_cast<double>(shown.width()) / in.width(),
                                       static_cast<double>(shown.height()) / in.height());
        EXPECT_GE(filled, 0.97) << shown.width() << "x" << shown.height() << " in " << in.width() << "x"
                                << in.height();
        const double scale = Screen_scale();
        EXPECT_NEAR(zoom->Zoom() * ratio, scale, 1e-9);
        EXPECT_EQ(Picture_area(form->Picture(), scale), Exported_picture(scale));
    }

    std::unique_ptr<TForm1> form;
    WindowZoom* zoom = nullptr;
    QRect room;
    double ratio = 1.0;
    int font_px = 0;  // the application's font and the style's check marks, unzoomed
    int mark_px = 0;
};

// "An Bildschirm anpassen" (Ctrl+Shift+0), Ctrl++ where the next step does not fit, and F11
// show the window as large as the screen allows, the picture at that resolution.
TEST_F(FitToScreenTest, FitFillsTheScreenWithTheExportedPicture)
{
    QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    const double fit = zoom->Zoom();
    SCOPED_TRACE(fit);
    Expect_fills(form->frameGeometry(), room);
    // Up in steps from the normal size: the last step is the fit.
    QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier);
    double before = 0;
    while (zoom->Zoom() != before) {
        before = zoom->Zoom();
        QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
    }
    EXPECT_EQ(zoom->Zoom(), fit);

    QTest::keyClick(form.get(), Qt::Key_F11);
    const QRect screen = form->screen()->geometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isFullScreen() && form->size() == screen.size(); }, 30000));
    const QRect content(form->PStuetz->geometry().topLeft(), Zoomed_client(zoom->Zoom()));
    Expect_fills(content, QRect(QPoint(), screen.size()));
    QTest::keyClick(form.get(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isFullScreen(); }, 30000));
}

// What a menu, box or dialog shows: at the zoom's sizes, wholly in the room, nothing cut.
void Expect_zoomed_and_whole(QWidget& shown, double zoom, const QRect& room, int font_px, int mark_px,
                             std::map<QString, double>& menu_widths)
{
    SCOPED_TRACE(shown.objectName().isEmpty() ? shown.metaObject()->className() : shown.objectName().toStdString());
    EXPECT_TRUE(room.contains(shown.frameGeometry()))
        << shown.frameGeometry().width() << "x" << shown.frameGeometry().height() << "+" << shown.frameGeometry().x()
        << "+" << shown.frameGeometry().y();
    EXPECT_NEAR(QFontInfo(shown.font()).pixelSize(), font_px * zoom, 1.0);
    EXPECT_EQ(shown.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &shown), std::lround(mark_px * zoom));
    if (auto* menu = qobject_cast<QMenu*>(&shown)) {
        // The menu at 1 magnified, margins and marks with the text, so that no entry's text is
        // shortened: its width per zoom as at the first zoom seen, within 2 % (a few percent
        // wider where the font's fractional size is laid out wider).
        const double per_zoom = menu->width() / zoom;
        const double first = menu_widths.emplace(menu->objectName(), per_zoom).first->second;
        EXPECT_GE(per_zoom, 0.98 * first);
        EXPECT_LE(per_zoom, 1.05 * first);
        return;
    }
    // Every text in it as large as it needs.
    for (QWidget* part : shown.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(part);
        const auto* button = qobject_cast<QAbstractButton*>(part);
        const QString text = label != nullptr ? label->text() : button != nullptr ? button->text()
                                                                                  : QString();
        if (!part->isVisibleTo(&shown) || text.isEmpty()) continue;
        SCOPED_TRACE(part->metaObject()->className());
        const QSize least = part->minimumSizeHint();
        EXPECT_GE(part->width(), least.width()) << qPrintable(part->objectName());
        EXPECT_GE(part->height(), part->hasHeightForWidth() ? part->heightForWidth(part->width()) : least.height())
            << qPrintable(part->objectName());
    }
}

// At every zoom the window reaches, each menu of the picture and each box and dialog it opens
// (the keys, a message, a file dialog, the pictures' choice, a theorem's amount) is drawn at
// that zoom and fits the screen.
TEST_F(FitToScreenTest, EveryMenuAndBoxIsZoomedAndFitsTheScreen)
{
    Set_message_answerer({});
    auto* overlay = form->findChild<PictureOverlay*>();
    auto* operations = form->findChild<PulseOperations*>();
    auto* files = form->findChild<PulseFilesMenu*>();
    ASSERT_TRUE(overlay != nullptr && operations != nullptr && files != nullptr);
    std::map<QString, double> menu_widths;
    const auto check_what_opens = [&](const std::function<void()>& open) {
        bool seen = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* shown = QApplication::activePopupWidget();
            if (shown == nullptr) shown = QApplication::activeModalWidget();
            if (shown == nullptr || seen || !shown->isVisible()) return;
            seen = true;
            Expect_zoomed_and_whole(*shown, zoom->Zoom(), room, font_px, mark_px, menu_widths);
            shown->close();
        });
        closer.start(50);
        open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr &&
                                                QApplication::activeModalWidget() == nullptr; },
                                    30000));
    };
    double before = 0;
    while (zoom->Zoom() != before) {
        before = zoom->Zoom();
        SCOPED_TRACE(before);
        const QPoint inside = form->mapToGlobal(QPoint(form->width() / 2, form->height() / 2));
        // The boxes may leave no window active, which the keys need.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The list's drop-down arrow grows with the list.
        QStyleOptionComboBox list;
        list.initFrom(form->CBwahl);
        list.subControls = QStyle::SC_All;
        const double arrow = form->CBwahl->style()
                                 ->subControlRect(QStyle::CC_ComboBox, &list, QStyle::SC_ComboBoxArrow, form->CBwahl)
                                 .width() /
                             zoom->Zoom();
        const double first_arrow = menu_widths.emplace(QStringLiteral("CBwahl"), arrow).first->second;
        EXPECT_NEAR(arrow, first_arrow, 2.0);
        check_what_opens([&] { QTest::keyClick(form.get(), Qt::Key_Menu); });
        for (QMenu* menu : {zoom->menu, operations->menu}) {
            check_what_opens([&] { menu->popup(inside); });
        }
        check_what_opens([&] { overlay->key_help_action->trigger(); });
        check_what_opens([&] {
            MessageDlg(form.get(), QStringLiteral("Die Zeiten müssen aufsteigend eingegeben werden !"),
                       TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        });
        check_what_opens([&] { files->open_action->trigger(); });
        check_what_opens([&] { overlay->save_png_action->trigger(); });
        check_what_opens([&] { operations->shift_action->trigger(); });
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
    }
    // The steps went up to the largest zoom that fits.
    QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(zoom->Zoom(), before);
}

}  // namespace

int main(int argc, char** argv)
{
    const QByteArray screen = qgetenv("MIRAFELD_TEST_SCREEN");
    const qsizetype x = screen.indexOf('x');
    const qsizetype at = screen.indexOf('@');
    if (at > 0) qputenv("QT_SCALE_FACTOR", screen.mid(at + 1));
    // A scaled screen without a frame, as a projector on a display without a window manager.
    if (x > 0)
        Use_offscreen_screen(screen.left(x).toInt(), screen.mid(x + 1, at > 0 ? at - x - 1 : -1).toInt(), at < 0);
    else
        Use_offscreen_screen(1280, 1024);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
