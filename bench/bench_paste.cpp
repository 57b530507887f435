// SPDX-License-Identifier: GPL-3.0-or-later
// A paste of 100000 digits into the time edit of the real form (offscreen), then Tab: the time
// from the key to the closed error box, the text judged and the box laid out and shown.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/form/form1.h"
#include "app/dialogs/message_box.h"

namespace {

void BM_Huge_paste(benchmark::State& state)
{
    Set_message_answerer({});
    TForm1 form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) qWarning("The form did not become active.");
    // The box is the real one; it is closed as soon as it shows.
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        ++boxes;
        box->buttons().first()->click();
    });
    closer.start(0);
    const QString pasted(100000, QLatin1Char('9'));
    for (auto _ : state) {
        state.PauseTiming();
        form.Et[2]->setFocus(Qt::OtherFocusReason);
        form.Et[2]->selectAll();
        form.Et[2]->insert(pasted);
        state.ResumeTiming();
        QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
        if (!QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 60000))
            state.SkipWithError("the form did not become active again");
    }
    state.counters["boxes"] = boxes;
}
BENCHMARK(BM_Huge_paste)->Unit(benchmark::kMillisecond);

}  // namespace
