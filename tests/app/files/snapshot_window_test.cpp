// SPDX-License-Identifier: GPL-3.0-or-later
// The "Bitmap " button of the real window on a real X server: the file holds the whole screen
// at its size, with the program's window and its picture on it. The test runs itself again
// under xvfb-run; the inner run does the work.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/form1.h"
#include "tests/app/expected_picture.h"

namespace {

// Runs the one test that filter names again in a child process on a virtual X display (with
// inner_flag set, so that there the test body runs) and checks that it passed.
void Run_under_xvfb(const char* inner_flag, const char* filter)
{
    const QString xvfb_run = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb_run.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(inner_flag), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess inner;
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(xvfb_run, {QStringLiteral("-a"), QStringLiteral("-s"),
                           QStringLiteral("-screen 0 1280x1024x24"),
                           QCoreApplication::applicationFilePath(),
                           QStringLiteral("--gtest_filter=") + QString::fromLatin1(filter)});
    ASSERT_TRUE(inner.waitForFinished(120000)) << "xvfb-run did not finish";
    const QString output = QString::fromLocal8Bit(inner.readAll());
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(SnapshotOfTheWindow, BitmapButtonSavesTheScreenWithThePicture)
{
    const char* const inner_flag = "MIRAFELD_WINDOW_SNAPSHOT_UNDER_X";
    if (qEnvironmentVariableIsEmpty(inner_flag)) {
        Run_under_xvfb(inner_flag, "SnapshotOfTheWindow.*");
        return;
    }

    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    std::vector<QString> boxes;
    Set_message_answerer([&](const MessageRequest& request) {
        boxes.push_back(request.text);
        return request.buttons == TMsgDlgButtons::mbYesNo ? TModalResult::mrYes : TModalResult::mrOk;
    });

    TForm1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 30000));
    const QPoint origin = form.mapToGlobal(QPoint(0, 0));
    const QImage expected = Expected_picture(0, DisplayState{});
    const QRgb fuchsia = To_rgb(signal_colour) & 0xFFFFFF;
    // Wait until the first picture has reached the screen.
    QElapsedTimer waited;
    waited.start();
    const QPoint probe(244, 500);  // on the U(t) curve's left edge
    ASSERT_EQ(expected.pixel(probe) & 0xFFFFFF, fuchsia);
    while (waited.elapsed() < 5000) {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if ((screen.pixel(origin + probe) & 0xFFFFFF) == fuchsia) break;
        QTest::qWait(50);
    }

    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                      form.Bdruck->mapTo(&form, form.Bdruck->rect().center()));

    Set_message_answerer({});
    QDir::setCurrent(previous);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].contains(QStringLiteral(">>MIRAFELD01.BMP<<"))) << boxes[1].toStdString();

    const QImage shot(dir.filePath(QStringLiteral("MIRAFELD01.BMP")), "BMP");
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(1280, 1024));
    // Every fuchsia pixel of the U(t) curve lies on the file at the window's place.
    int curve = 0;
    int found = 0;
    for (int y = 420; y < client_height; ++y) {
        for (int x = 210; x < 600; ++x) {
            if ((expected.pixel(x, y) & 0xFFFFFF) != fuchsia) continue;
            ++curve;
            if ((shot.pixel(origin + QPoint(x, y)) & 0xFFFFFF) == fuchsia) ++found;
        }
    }
    EXPECT_GT(curve, 100);
    EXPECT_EQ(found, curve);
}

// Answers every real box that opens with its default button ("&Ja", "OK") a moment after it
// shows, as a user would.
class BoxCloser : public QObject {
public:
    BoxCloser() { qApp->installEventFilter(this); }
    ~BoxCloser() override { qApp->removeEventFilter(this); }
    int closed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            QTimer::singleShot(300, box, [this, box] {
                ++closed;
                box->defaultButton()->click();
            });
        }
        return false;
    }
};

// With real boxes: the question box has gone from the screen before the grab, so the saved
// picture area is the window's picture (without a window manager the box's pixels stay on the
// screen until the window repaints).
TEST(SnapshotWithRealBoxes, TheQuestionBoxIsNotOnTheSavedScreen)
{
    const char* const inner_flag = "MIRAFELD_WINDOW_SNAPSHOT_BOXES_UNDER_X";
    if (qEnvironmentVariableIsEmpty(inner_flag)) {
        Run_under_xvfb(inner_flag, "SnapshotWithRealBoxes.*");
        return;
    }

    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    TForm1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 30000));
    const QPoint origin = form.mapToGlobal(QPoint(0, 0));
    const QRect picture_area(210, 0, 806, 714);
    // Wait until the first picture has reached the screen.
    const QImage window = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto on_screen = [&] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return screen.copy(picture_area.translated(origin)).convertToFormat(QImage::Format_RGB32);
    };
    QElapsedTimer waited;
    waited.start();
    while (on_screen() != window.copy(picture_area) && waited.elapsed() < 5000) QTest::qWait(50);
    ASSERT_EQ(on_screen(), window.copy(picture_area));

    BoxCloser closer;
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                      form.Bdruck->mapTo(&form, form.Bdruck->rect().center()));
    QDir::setCurrent(previous);
    ASSERT_EQ(closer.closed, 2);  // the question and the report

    const QImage shot(dir.filePath(QStringLiteral("MIRAFELD01.BMP")), "BMP");
    ASSERT_FALSE(shot.isNull());
    const QImage saved = shot.copy(picture_area.translated(origin)).convertToFormat(QImage::Format_RGB32);
    const QImage expected = window.copy(picture_area);
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) differing += saved.pixel(x, y) != expected.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
