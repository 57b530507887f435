// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the real program on a virtual X display (xvfb-run, 1280 x 1024) and checks the window
// on the screen: its size and place, and the first picture. Skipped where xvfb-run or
// xwininfo is missing.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/app/expected_picture.h"

namespace {

// The name of a tool these tests need that is not installed, or nullptr.
const char* Missing_x_tool()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) return "xvfb-run";
    if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) {
        return "xwininfo (x11-utils)";
    }
    return nullptr;
}

// Starts the start probe on the program under a fresh virtual X display, with the probe's
// options; runtime_dir is the program's XDG_RUNTIME_DIR.
void Start_probe(QProcess& run, const QString& runtime_dir, const QStringList& options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_dir);
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("xvfb-run"),
              QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                          QStringLiteral("-screen 0 1280x1024x24"),
                          QStringLiteral(START_PROBE_PROGRAM), QStringLiteral(MIRAFELD_PROGRAM)} +
                  options);
}

TEST(StartOnXDisplay, WindowIsCentredAndShowsTheFirstPicture)
{
    if (const char* missing = Missing_x_tool()) GTEST_SKIP() << missing << " is not installed";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shot = dir.filePath(QStringLiteral("screen.png"));

    QProcess run;
    Start_probe(run, dir.path(), {QStringLiteral("--shot"), shot});
    ASSERT_TRUE(run.waitForFinished(90000)) << "the probe did not finish";
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    SCOPED_TRACE(out.toStdString() + err.toStdString());
    EXPECT_EQ(run.exitCode(), 0);

    // The probe compares the whole picture area with the picture drawn for function 1.
    const auto report = QRegularExpression(QStringLiteral("run 1: picture=(\\w+) .* window=(\\S+)")).match(out);
    ASSERT_TRUE(report.hasMatch());
    EXPECT_EQ(report.captured(1).toStdString(), "match");
    // No window manager: no frame, so the client area is the outer size, centred as
    // ((1280 - 1019) / 2, (1024 - 28 - 734) / 2).
    EXPECT_EQ(report.captured(2).toStdString(), "1019x734+130+131");

    // A few pixels of the screen itself.
    QImage screen(shot);
    ASSERT_FALSE(screen.isNull());
    screen = screen.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), QSize(1280, 1024));
    const QPoint client(130, 131);
    auto at = [&](int x, int y) { return screen.pixel(client.x() + x, client.y() + y) & 0xFFFFFF; };

    const QRgb white = 0xFFFFFF;
    EXPECT_EQ(screen.pixel(10, 10) & 0xFFFFFF, 0u) << "outside the window the screen stays black";
    EXPECT_EQ(at(400, 300), white) << "picture background";
    const QRgb panel = at(205, 300);
    EXPECT_NE(panel, white) << "the panel has its own grey";
    EXPECT_NE(panel, 0u);

    // Every pixel of the U(t) curve drawn here in fuchsia is fuchsia on the screen too.
    const QImage expected = Expected_picture(0, DisplayState{});
    const QRgb fuchsia = To_rgb(signal_colour) & 0xFFFFFF;
    int curve = 0;
    int curve_on_screen = 0;
    for (int y = 0; y < client_height; ++y)
        for (int x = 210; x < 600; ++x)
            if ((expected.pixel(x, y) & 0xFFFFFF) == fuchsia) {
                ++curve;
                if (at(x, y) == fuchsia) ++curve_on_screen;
            }
    EXPECT_GT(curve, 100);
    EXPECT_EQ(curve_on_screen, curve);

    // The scale switch shows its item texts (dark pixels on the white background).
    int dark = 0;
    for (int y = 587; y < 617; ++y)
        for (int x = 743; x < 993; ++x)
            if (qGray(at(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 50);
}

// Another X client destroys the main window (XDestroyWindow): the program ends instead of
// running on with no window.
TEST(StartOnXDisplay, ProgramEndsWhenItsWindowIsDestroyed)
{
    if (const char* missing = Missing_x_tool()) GTEST_SKIP() << missing << " is not installed";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess run;
    Start_probe(run, dir.path(), {QStringLiteral("--destroy"), QStringLiteral("1")});
    ASSERT_TRUE(run.waitForFinished(120000)) << "the probe did not finish";
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    SCOPED_TRACE(out.toStdString() + run.readAllStandardError().toStdString());
    const auto report =
        QRegularExpression(QStringLiteral("run 1: destroyed=(\\w+) ended=(\\w+)")).match(out);
    ASSERT_TRUE(report.hasMatch());
    if (report.captured(1) == QLatin1String("unsupported"))
        GTEST_SKIP() << "the probe was built without the X protocol library";
    EXPECT_EQ(report.captured(1).toStdString(), "yes");
    EXPECT_EQ(report.captured(2).toStdString(), "yes");
}

}  // namespace
