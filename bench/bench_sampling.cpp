// SPDX-License-Identifier: GPL-3.0-or-later
// The sampled view in the real form (offscreen) with the 20-point table, T = 0.01 s and a DFT of
// 4096 points: switching it on, and a new T, each with the picture painted; against
// BM_Redraw_all in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include <QAction>
#include <QTest>

#include "app/form/form1.h"
#include "app/picture/picture_widget.h"
#include "app/picture/pulse_sampling.h"
#include "bench/bench_tables.h"

namespace {

struct SampledWindow {
    TForm1 form;
    PictureWidget* picture = nullptr;

    SampledWindow()
    {
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form)) qWarning("The form did not become active.");
        form.Apply_picture_change(Twenty_point_table());
        if (!form.Sampling().Apply({QStringLiteral("0.01"), QStringLiteral("4096")}))
            qWarning("The sampling was refused.");
        picture = form.findChild<PictureWidget*>();
        picture->repaint();
    }
};

// Switching the view on: the samples, U_T on the grid, the exact U, the DFT and u_T computed,
// and the picture painted.
void BM_Sampling_switch_on(benchmark::State& state)
{
    SampledWindow w;
    QAction* show = w.form.Sampling().show_action;
    for (auto _ : state) {
        state.PauseTiming();
        show->setChecked(false);
        w.picture->repaint();
        state.ResumeTiming();
        show->setChecked(true);
        w.picture->repaint();
    }
}
BENCHMARK(BM_Sampling_switch_on)->UseRealTime()->Unit(benchmark::kMillisecond);

// The picture painted with the view on, and off: what the view's painting costs.
void BM_Sampling_paint(benchmark::State& state)
{
    SampledWindow w;
    w.form.Sampling().show_action->setChecked(state.range(0) != 0);
    for (auto _ : state) w.picture->repaint();
}
BENCHMARK(BM_Sampling_paint)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A new T (0.01 s and 0.02 s in turn, N = 4096) with the view on, painted.
void BM_Sampling_new_T(benchmark::State& state)
{
    SampledWindow w;
    bool fine = false;
    for (auto _ : state) {
        fine = !fine;
        w.form.Sampling().Apply({fine ? QStringLiteral("0.01") : QStringLiteral("0.02"), QStringLiteral("4096")});
        w.picture->repaint();
    }
}
BENCHMARK(BM_Sampling_new_T)->UseRealTime()->Unit(benchmark::kMillisecond);

// The numbers alone: samples, U and U_T on the grid, the DFT, u_T at the 346 columns.
void BM_Sample_spectrum(benchmark::State& state)
{
    const SupportTable table = Twenty_point_table();
    std::vector<long double> times(346), rebuilt(346);
    for (std::size_t j = 0; j < times.size(); ++j) times[j] = -1.2L + 2.4L * static_cast<long double>(j) / 345;
    for (auto _ : state) {
        const SampledSpectrum s = Sample_spectrum(table, 1, 4096);
        Sinc_rebuilt(s.samples, times, rebuilt);
        benchmark::DoNotOptimize(rebuilt.data());
    }
}
BENCHMARK(BM_Sample_spectrum)->Unit(benchmark::kMillisecond);

}  // namespace
