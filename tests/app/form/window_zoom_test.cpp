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
#include <QFrame>
#include <QLabel>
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
#include "app/picture/point_drag.h"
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
    // Ctrl+= as on keyboards where + needs the shift key.
    Key(Qt::Key_Equal);
    EXPECT_EQ(zoom->Zoom(), 3.0);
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

// F11: the whole screen, the picture at the largest step that fits, centred on the background;
// F11 again: the window as it was.
TEST_F(WindowZoomTest, FullScreenCentresTheLargestStepThatFits)
{
    Key(Qt::Key_Plus);
    ASSERT_EQ(zoom->Zoom(), 1.5);
    Key(Qt::Key_F11, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isFullScreen() && form->size() == QSize(3840, 2400); }, 30000));
    EXPECT_EQ(zoom->Zoom(), 3.0);
    const QPoint offset((3840 - 3057) / 2, (2400 - 2202) / 2);
    EXPECT_EQ(form->Picture_widget().geometry(), QRect(0, 0, 3840, 2400));
    EXPECT_EQ(form->PStuetz->geometry(), QRect(offset, QSize(630, 2142)));
    const QImage screen = form->grab().toImage();
    const QRgb background = form->Picture().pixel(0, 0);
    EXPECT_EQ(screen.pixel(5, 5), background);
    EXPECT_EQ(screen.pixel(3835, 2395), background);
    const QRect strip(offset + Picture_area_at(3.0).topLeft(), QSize(Picture_area_at(3.0).width(), 1500));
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
              QStringLiteral("Das Fenster passt bei dieser\rBildschirm- Skalierung ( 150 % )\rnicht ganz auf den "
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
