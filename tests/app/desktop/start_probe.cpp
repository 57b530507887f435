// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program on the X display it is given, waits until the first complete picture is
// on the screen and reports how long that took, the peak memory, and where the window is.
//
//   start_probe PROGRAM [--runs N] [--shot FILE] [--destroy 1]
//
// The window is expected at its centred place on a display without a window manager (no
// frame). A run counts as complete when the whole picture area right of the panel, except the
// scale switch, matches the picture drawn here for predefined function 1, pixel for pixel.
// Prints one line per run and a summary; exits non-zero when a run timed out. With --destroy,
// each run then destroys the window as another X client would (XDestroyWindow) and reports
// whether the program ended within 15 s.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#ifdef PROBE_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include "app/form/window_position.h"
#include "tests/app/expected_picture.h"

namespace {

constexpr int panel_width = 210;
const QRect scale_switch(743, 587, 250, 30);
constexpr qint64 timeout_ms = 10000;

// Compares the picture area of grab (client-sized) with expected.
bool Picture_matches(const QImage& grab, const QImage& expected)
{
    if (grab.size() != expected.size()) return false;
    for (int y = 0; y < expected.height(); ++y) {
        const auto* g = reinterpret_cast<const QRgb*>(grab.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = panel_width; x < expected.width(); ++x) {
            if (scale_switch.contains(x, y)) continue;
            if ((g[x] & 0xFFFFFF) != (e[x] & 0xFFFFFF)) return false;
        }
    }
    return true;
}

// Pixels of expected that differ from the blank picture, one from each of 16 bands across
// the picture area: cheap to poll one by one before the whole area is compared.
std::vector<QPoint> Sample_points(const QImage& expected)
{
    std::vector<QPoint> points;
    const QRgb blank = expected.pixel(panel_width, 0) & 0xFFFFFF;
    const int band = (expected.width() - panel_width) / 16;
    for (int b = 0; b < 16; ++b) {
        bool found = false;
        for (int y = 0; y < expected.height() && !found; ++y)
            for (int x = panel_width + b * band; x < panel_width + (b + 1) * band && !found; ++x)
                if ((expected.pixel(x, y) & 0xFFFFFF) != blank && !scale_switch.contains(x, y)) {
                    points.emplace_back(x, y);
                    found = true;
                }
    }
    return points;
}

// Peak resident memory of process pid in kB (VmHWM), -1 when unknown.
long Peak_rss_kb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const auto match = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// The xwininfo line of the top-level window whose name holds MIRAFELD (empty: none).
QString Window_line()
{
    QProcess xwininfo;
    // The caption is UTF-8; under the C locale xwininfo could not print it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    xwininfo.setProcessEnvironment(env);
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!xwininfo.waitForFinished(5000)) return {};
    const QString out = QString::fromUtf8(xwininfo.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("MIRAFELD"))) return line;
    }
    return {};
}

// Geometry "WxH+X+Y" of that window.
QString Window_geometry()
{
    const auto match =
        QRegularExpression(QStringLiteral("(\\d+x\\d+[+-]\\d+[+-]\\d+)")).match(Window_line());
    return match.hasMatch() ? match.captured(1) : QStringLiteral("unknown");
}

#ifdef PROBE_HAVE_XCB
// Destroys that window from this client's X connection; false when there is none.
bool Destroy_window()
{
    const auto match = QRegularExpression(QStringLiteral("^\\s*(0x[0-9a-fA-F]+)")).match(Window_line());
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!match.hasMatch() || x11 == nullptr) return false;
    bool ok = false;
    const auto id = static_cast<xcb_window_t>(match.captured(1).toUInt(&ok, 16));
    if (!ok) return false;
    xcb_destroy_window(x11->connection(), id);
    xcb_flush(x11->connection());
    return true;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: start_probe PROGRAM [--runs N] [--shot FILE]\n");
        return 2;
    }
    const QString program = args[1];
    int runs = 1;
    QString shot;
    bool destroy = false;
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs")) runs = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--shot")) shot = args[i + 1];
        if (args[i] == QLatin1String("--destroy")) destroy = args[i + 1] == QLatin1String("1");
    }

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect display = screen->geometry();
    const WindowPosition at =
        Centred_position(display.width(), display.height(), client_width, client_height);
    const QImage expected = Expected_picture(0, DisplayState{});
    const std::vector<QPoint> samples = Sample_points(expected);

    std::vector<double> times;
    long peak_kb = 0;
    bool all_matched = true;
    for (int run = 1; run <= runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        clock.start();
        child.start(program, {});
        bool matched = false;
        double ms = 0;
        while (clock.elapsed() < timeout_ms && child.state() != QProcess::NotRunning) {
            // One X round trip per sample, stopping at the first that is not there yet.
            const bool samples_there = std::all_of(samples.begin(), samples.end(), [&](QPoint p) {
                const QImage pixel = screen->grabWindow(0, at.left + p.x(), at.top + p.y(), 1, 1).toImage();
                return (pixel.pixel(0, 0) & 0xFFFFFF) == (expected.pixel(p) & 0xFFFFFF);
            });
            if (samples_there) {
                const double seen_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                const QImage grab = screen->grabWindow(0, at.left, at.top, client_width, client_height)
                                        .toImage()
                                        .convertToFormat(QImage::Format_RGB32);
                if (Picture_matches(grab, expected)) {
                    ms = seen_ms;
                    matched = true;
                    break;
                }
            }
            QThread::msleep(1);
        }
        long rss = -1;
        QString geometry = QStringLiteral("unknown");
        if (matched) {
            // Let it settle, so the peak covers the first idle moment after the picture too.
            QThread::msleep(300);
            rss = Peak_rss_kb(child.processId());
            geometry = Window_geometry();
            times.push_back(ms);
            peak_kb = std::max(peak_kb, rss);
        } else {
            all_matched = false;
        }
        // The first run's screen, matched or not, for a person to look at.
        if (!shot.isEmpty() && run == 1) screen->grabWindow(0).save(shot);
        std::printf("run %d: picture=%s first_picture_ms=%.1f peak_rss_kb=%ld window=%s\n", run,
                    matched ? "match" : "timeout", ms, rss, qPrintable(geometry));
        std::fflush(stdout);
        if (destroy && matched) {
#ifdef PROBE_HAVE_XCB
            const bool destroyed = Destroy_window();
            const bool ended = destroyed && child.waitForFinished(15000);
            std::printf("run %d: destroyed=%s ended=%s\n", run, destroyed ? "yes" : "no",
                        ended ? "yes" : "no");
#else
            std::printf("run %d: destroyed=unsupported ended=no\n", run);
#endif
            std::fflush(stdout);
        }
        child.terminate();
        if (!child.waitForFinished(5000)) {
            child.kill();
            child.waitForFinished(5000);
        }
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        std::printf("summary: runs=%zu median_first_picture_ms=%.1f min=%.1f max=%.1f "
                    "max_peak_rss_kb=%ld\n",
                    n, median, times.front(), times.back(), peak_kb);
    }
    return all_matched ? 0 : 1;
}
