// SPDX-License-Identifier: GPL-3.0-or-later
// A drag of 300 moves replayed through the real form (offscreen) on the 20-point table: the
// time from each move event to the picture that shows it (or a newer position), median and
// 99th percentile. Moves come once per displayed frame (16.7 ms, a move per frame) and from a
// fast mouse (every 4 ms, several moves per frame, drawn as one). BM_Redraw_all, one whole
// redraw cycle of the same form, is the reference measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "app/form/form1.h"
#include "app/picture/point_drag.h"
#include "app/picture/pulse_sampling.h"
#include "bench/bench_tables.h"
#include "tests/offscreen_screen.h"
#include "timeplot/time_geometry.h"

namespace {

constexpr int moves = 300;
constexpr int dragged = 10;  // the point at (0 s, 1 V), between -0.1 s and 0.05 s

struct Window {
    TForm1 form;
    PointDrag* drag = nullptr;

    Window()
    {
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form)) qWarning("The form did not become active.");
        drag = form.findChild<PointDrag*>(QStringLiteral("PointDrag"));
        form.Apply_picture_change(Twenty_point_table());
    }
};

// Position of move k: up and down over most of the voltage range, 3 px a move, with a small
// sideways swing inside the neighbours' times, so every move lands on a new snapped place.
QPoint Path(QPoint start, int k)
{
    const int sweep = 180;
    const int phase = (3 * k) % (2 * sweep);
    const int dy = phase < sweep ? phase : 2 * sweep - phase;
    const int dx = static_cast<int>(std::lround(8 * std::sin(k / 7.0)));
    return start + QPoint(dx - 4, dy + 10);
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// sampled: with the sampled view on (T = 0.01 s, N = 4096), which follows every frame.
void Drag_replay(benchmark::State& state, bool sampled)
{
    const qint64 interval_ns = state.range(0) * 1000;
    std::vector<double> latencies_ms;
    int frames_total = 0;
    for (auto _ : state) {
        Window w;
        if (sampled) w.form.Sampling().Apply({QStringLiteral("0.01"), QStringLiteral("4096")});
        QWindow* window = w.form.windowHandle();
        const auto marker = time_geometry::Support_marker(w.form.Table(), dragged);
        const QPoint start(marker.x, marker.y);

        QElapsedTimer clock;
        std::vector<qint64> sent(moves, -1);
        int next_unanswered = 0;
        int next_send = 0;
        QObject::connect(w.drag, &PointDrag::Frame_drawn, [&] {
            ++frames_total;
            const qint64 now = clock.nsecsElapsed();
            // Every move sent so far is shown: the frame drew the newest position.
            for (; next_unanswered < next_send; ++next_unanswered) {
                latencies_ms.push_back((now - sent[static_cast<std::size_t>(next_unanswered)]) / 1e6);
            }
        });
        QEventLoop loop;
        QObject::connect(w.drag, &PointDrag::Frame_drawn, &loop, [&] {
            if (next_unanswered == moves) loop.quit();
        });
        // Each move is sent at its time on the clock from an idle event loop, as the window
        // system would deliver it.
        QTimer sender;
        sender.setSingleShot(true);
        sender.setTimerType(Qt::PreciseTimer);
        QObject::connect(&sender, &QTimer::timeout, [&] {
            sent[static_cast<std::size_t>(next_send)] = clock.nsecsElapsed();
            const QPoint p = Path(start, next_send);
            ++next_send;
            QTest::mouseMove(window, p);
            if (next_send < moves) {
                const qint64 wait_ns = next_send * interval_ns - clock.nsecsElapsed();
                sender.start(static_cast<int>(std::max<qint64>(0, wait_ns / 1'000'000)));
            }
        });
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        clock.start();
        sender.start(0);
        if (next_unanswered < moves) loop.exec();
        QTest::mouseRelease(window, Qt::LeftButton, {}, Path(start, moves - 1));
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    state.counters["median_ms"] = Percentile(latencies_ms, 0.5);
    state.counters["p99_ms"] = Percentile(latencies_ms, 0.99);
    state.counters["max_ms"] = Percentile(latencies_ms, 1.0);
    state.counters["frames"] = static_cast<double>(frames_total) / static_cast<double>(state.iterations());
}
void BM_Drag_replay(benchmark::State& state) { Drag_replay(state, false); }
void BM_Drag_replay_sampled(benchmark::State& state) { Drag_replay(state, true); }
// Argument: microseconds between moves.
BENCHMARK(BM_Drag_replay_sampled)->Arg(16667)->Arg(4000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drag_replay)->Arg(16667)->Arg(4000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One redraw cycle of the form with the 20-point table: what each drag frame costs at least.
void BM_Redraw_all(benchmark::State& state)
{
    Window w;
    for (auto _ : state) w.form.Redraw_all();
}
BENCHMARK(BM_Redraw_all)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same redraw after the program has been idle as long as between two moves a frame apart:
// what the first redraw after a pause costs on this machine, against the warm one above.
void BM_Redraw_all_after_pause(benchmark::State& state)
{
    Window w;
    QElapsedTimer clock;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        clock.start();
        w.form.Redraw_all();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_Redraw_all_after_pause)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // A screen of a desktop's size: on the platform's own 800 x 600 the window would be shown
    // shrunk, after a box saying so.
    Use_offscreen_screen(1280, 1024);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
